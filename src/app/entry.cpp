#include "app/entry.h"

#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/logger.h"
#include "platform/cosabstract.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QVersionNumber>

#include <csignal>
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

} // namespace

void QuitOnTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        Q_UNUSED(got)
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void InitApp()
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
    qApp->setProperty("_internal_is_app_restart_needed_", false);

    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    if (settings.getIni("app_version").toString().isEmpty()) {
        qDebug() << "---------first startup------------";
        settings.setIni("app_theme_color", !OSServices()->isSysDarkMode());
    }

    initLogger(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/"
               + QCoreApplication::applicationName() + ".log");
}

bool Exec(int argc, char** argv, int& ret)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(":/logo/256.png"));
    InitApp();
    QuitOnTerminationSignals();

    ret = QApplication::exec();
    const bool restart = qApp->property("_internal_is_app_restart_needed_").toBool();
    // Whatever quitting changed must be on disk before a new instance reads it.
    CSingleton<CSettingsHelper>::Instance().sync();
    return restart;
}

bool StartCompanion(const char* argv0)
{
    QDir dir(QString::fromLocal8Bit(argv0));
    dir.cdUp();
    dir.cdUp();
    dir.cd("PlugIns");
    // The path is handed over as the program itself, never as a command line.
    return QProcess::startDetached(dir.absoluteFilePath("VarnekitHelper"), QStringList());
}
