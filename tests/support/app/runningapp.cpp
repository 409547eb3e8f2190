#include "support/app/runningapp.h"

#include "app/cmain.h"
#include "app/entry.h"
#include "clipboard/cbdata.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"
#include "platform/x11/cosmac.h"
#include "qmlbridge/scenegraphbackend.h"
#include "support/app/textrows.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

RunningApp::RunningApp() = default;

RunningApp::~RunningApp()
{
    if (!m_main)
        return;
    delete m_main;
    // The lists outlive the controller (they are the process's): the changes still on
    // their way are let through (a burst of row changes is told, and may start a save, on
    // two passes of the event loop) and the lists saved, as at the program's quit, so that
    // no save of theirs lands over the files the next start writes.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    CSingleton<CClipboardManager>::Instance().save2File();
}

bool RunningApp::Start(const std::function<void(CSettingsHelper&)>& settings,
                       const std::function<void(CMain&)>& before_init)
{
    // The style is the process's, chosen once before any view loads.
    static const bool styled = (QQuickStyle::setStyle("Material"), true);
    Q_UNUSED(styled)
    // The windows draw with the scene graph the program would choose here, chosen the same way.
    static const bool chosen = [] {
        COpenGLProbe probe(OpenGLProbePath(VARNEKIT_BUNDLE_DIR "/bin/Varnekit"));
        ChooseSceneGraphBackend(probe);
        return true;
    }();
    Q_UNUSED(chosen)
    SetOSServices(&CSingleton<COSMac>::Instance());
    InitAppBeforeLog();
    // Each start begins on an empty clipboard, as a fresh session does: what an
    // earlier start in this process left there (and any check of it still
    // queued) is not this start's to record.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // X11 gives the selection up through the server: wait until it reads empty.
    const bool emptied = QTest::qWaitFor(
        [clipboard] {
            const QMimeData* mime = clipboard->mimeData();
            return !mime || mime->formats().isEmpty();
        },
        5000);
    if (!emptied)
        return false;
    QCoreApplication::processEvents();

    CSettingsHelper& ini = CSingleton<CSettingsHelper>::Instance();
    ini.setIni(SettingsKey::app_version, "1.5.1");
    ini.setIni(SettingsKey::app_autoupdate, false);
    m_port = FreePort();
    ini.setIni(SettingsKey::connect_port, QString::number(m_port));
    if (settings)
        settings(ini);

    m_main = new CMain;
    QObject::connect(&m_main->MainEngine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            m_warnings << warning.toString();
    });
    if (before_init)
        before_init(*m_main);
    m_main->Init();
    // The deferred step was posted by Init: a call posted now runs after it.
    bool started = false;
    QMetaObject::invokeMethod(
        qApp, [&started] { started = true; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([&started] { return started; }, 10000))
        return false;
    // The lists fill on the event loop once their files are read.
    const CClipboardManager& manager = CSingleton<CClipboardManager>::Instance();
    if (!QTest::qWaitFor([&manager] { return !manager.IsRestoring(); }, 10000))
        return false;
    // Then the main window loads, on a pass of its own.
    return QTest::qWaitFor([this] { return Window() != nullptr; }, 10000);
}

QQuickWindow* RunningApp::Window() const
{
    return m_main ? m_main->MainWindow() : nullptr;
}

QQmlContext* RunningApp::Context() const
{
    return m_main ? m_main->MainEngine().rootContext() : nullptr;
}

void RunningApp::WriteTextHistory(const QStringList& texts, bool pin)
{
    WriteListFile(HistoryFilePath(pin), TextRows(texts, pin), pin);
}

quint16 RunningApp::FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
