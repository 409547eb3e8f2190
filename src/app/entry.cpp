#include "app/entry.h"

#include "app/cmain.h"
#include "app/csingleinstance.h"
#include "app/translation_ini.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/logger.h"
#include "foundation/settingskeys.h"
#include "platform/cosabstract.h"
#include "platform/x11/cosmac.h"
#include "platform/x11/cxdgautostart.h"
#include "qmlbridge/scenegraphbackend.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QSocketNotifier>
#include <QTranslator>
#include <QVersionNumber>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    Q_UNUSED(written)
}

void SetTerminationHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// A session's end arrives as SIGTERM (Ctrl+C in a terminal as SIGINT): both end
// the event loop as the tray's Quit does, so whatever quitting saves is saved.
// The handler only writes a byte; the event loop does the rest.
void QuitOnTerminationSignals(QObject* context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "no signal pipe";
        return;
    }
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char bytes[16];
        const ssize_t got = ::read(g_signalPipe[0], bytes, sizeof bytes);
        Q_UNUSED(got)
        QCoreApplication::quit();
    });
    SetTerminationHandler(OnTerminationSignal);
}

// After the event loop nobody reads the pipe: a further signal ends the process.
void RestoreTerminationSignals()
{
    SetTerminationHandler(SIG_DFL);
}

// The running instance did not answer: this one says so in the user's language,
// without storing a language choice, and ends.
void TellAlreadyRunning()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load("://qm/" + Translation_Ini::GetCurTranslation() + ".qm"))
        QCoreApplication::installTranslator(translator);
    const QString message = QCoreApplication::translate("Global", "Varnekit is already running.");
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A helper program found from the program's folder by its relative path.
QString BesideProgram(const QString& programPath, const QString& relative)
{
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() + "/" + relative);
}

} // namespace

void InitApp()
{
    InitAppBeforeLog();
    StartLog();
}

void StartLog()
{
    const QString log = CacheFilePath(QCoreApplication::applicationName() + ".log");
    // Qt keeps the views it compiles in the cache folder too, unless told not to.
    if (log.isEmpty())
        qputenv("QML_DISABLE_DISK_CACHE", "1");
    initLogger(log);
}

void InitAppBeforeLog()
{
    OSServices()->InitApp();

    QCoreApplication::setOrganizationName("Tesmar");
    QCoreApplication::setOrganizationDomain("https://varnekit.app");
    QCoreApplication::setApplicationName("Varnekit");
    QGuiApplication::setApplicationDisplayName("Varnekit");
    QCoreApplication::setApplicationVersion(QVersionNumber(1, 5, 1).toString());

    QApplication::setEffectEnabled(Qt::UI_FadeMenu, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateToolBox, true);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qApp->setProperty(kRestartNeededProperty, false);

    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    settings.SetAutostartAccess([](bool on) { OSServices()->StartupSetup(on); },
                                [] { return OSServices()->IsAutoStartup(); });
    if (settings.getIni(SettingsKey::app_version).toString().isEmpty()) {
        qDebug() << kLogFirstStartup;
        settings.setIni(SettingsKey::app_theme_color, !OSServices()->isSysDarkMode());
    }
}

bool Exec(int argc, char** argv, int& ret)
{
    // Asked first, the display's OpenGL renderer is named while the rest starts.
    COpenGLProbe probe(OpenGLProbePath(OwnProgramPath(argv[0])));
    QApplication app(argc, argv);
    QuitOnTerminationSignals(&app);
    QApplication::setWindowIcon(QIcon(":/logo/256.png"));
    // The program runs on the desktop's own services; the core only knows their interface.
    SetOSServices(&CSingleton<COSMac>::Instance());
    InitAppBeforeLog();

    // Two instances would each save over the other's history. A later start hands
    // over to the running one before it writes a word into that one's log.
    const bool at_login = QCoreApplication::arguments().contains(CXdgAutostart::kLoginArgument);
    CSingleInstance instance(CacheFilePath(QCoreApplication::applicationName() + ".lock"));
    const CSingleInstance::Claim claim = instance.Take(!at_login);
    if (claim == CSingleInstance::Claim::HandedOver || claim == CSingleInstance::Claim::Unreachable) {
        if (claim == CSingleInstance::Claim::Unreachable)
            TellAlreadyRunning();
        ret = claim == CSingleInstance::Claim::Unreachable ? 1 : 0;
        return false;
    }
    StartLog();

    const bool translated = Translation_Ini::UpdateTranslation();
    bool restart = false;
    {
        CMain controller(nullptr);
        // The probe runs on until the first window is made.
        controller.Init(&probe);
        // Its temporary folder emptied, the program can answer later starts.
        instance.Listen();
        QObject::connect(&instance, &CSingleInstance::sigShowRequested, &controller, &CMain::ShowMainWindow);
        controller.ShowAtStart(!at_login);
        if (!translated) {
            qWarning() << __LINE__ << "bool Exec(int, char **, int &)";
            controller.ShowMsg(QCoreApplication::translate("Global", "Update translation failed"));
        }
        ret = QApplication::exec();
        RestoreTerminationSignals();
        restart = qApp->property(kRestartNeededProperty).toBool();
    }
    // Whatever quitting changed must be on disk before a new instance reads it.
    CSingleton<CSettingsHelper>::Instance().sync();
    return restart;
}

void PreferX11Platform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QString OwnProgramPath(const char* argv0)
{
    const QString self = QFileInfo("/proc/self/exe").symLinkTarget();
    return self.isEmpty() ? QString::fromLocal8Bit(argv0) : self;
}

bool StartCompanion(const QString& programPath)
{
    // An argument list, never a command line: the folder may hold blanks.
    return QProcess::startDetached(BesideProgram(programPath, VARNEKIT_COMPANION_FROM_PROGRAM),
                                   {QString::number(QCoreApplication::applicationPid())});
}

QString OpenGLProbePath(const QString& programPath)
{
    return BesideProgram(programPath, VARNEKIT_PROBE_FROM_PROGRAM);
}
