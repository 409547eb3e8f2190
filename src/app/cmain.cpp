/*
 * Sets up and runs the application shell: global shortcuts, the tray, the peer connector, the
 * updater, and the QML main and quick-paste windows. It works through three singletons: the
 * settings, the hub that QML talks to, and the clipboard manager. Startup is staged. Init cleans
 * the temporary folder, wires signals and starts restoring the history. DelayInit runs on the
 * first event-loop pass, and FinishStartWhenReady waits for both that pass and the restore before
 * scheduling FinishStart. FinishStart then loads the main window, starts the server, and after set
 * delays draws the window once hidden and prepares the quick-paste view. Both windows are built
 * lazily, at most once each.
 */
#include "app/cmain.h"

#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/cconstants.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/logger.h"
#include "foundation/settingskeys.h"
#include "platform/cosabstract.h"
#include "qmlbridge/cdraghelper.h"
#include "qmlbridge/clocalonlynetwork.h"
#include "qmlbridge/cqmlhelper.h"
#include "qmlbridge/cqmltypes.h"
#include "qmlbridge/cquickimageprovider.h"
#include "qmlbridge/cquickpasteview.h"
#include "qmlbridge/scenegraphbackend.h"

#include <QApplication>
#include <QDebug>
#include <QKeySequence>
#include <QMimeData>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSysInfo>
#include <QTimer>
#include <QVersionNumber>

#include <utility>

namespace {

// The version written to settings. CheckVersion compares it with the stored one to detect a first
// run.
const QVersionNumber kBuiltInVersion(1, 5, 1);

// The first-run usage document: pairs of a tag and a text to translate, and raw
// fragments between them. The texts are the translation's keys, letter for letter.
// A text that names a global shortcut carries the settings key it comes from
// third: "%1" becomes the shortcut as the user has it.
const QVariantList kUsage = {
    QStringList{"h1", QT_TRANSLATE_NOOP("Usage", "Usage:")},
    QStringList{"h3", QT_TRANSLATE_NOOP("Usage", "Clipboard View")},
    QStringList{"p", QT_TRANSLATE_NOOP("Usage", "Try pressing \"%1\" to activate main window."),
                SettingsKey::key_show_clipboard},
    "<ul>",
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "Varnekit will monitor all your clipboard data")},
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "List item can be dragged out to other application")},
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "Once you pinned a item, it will stay in Pin view")},
    QStringList{"li",
                QT_TRANSLATE_NOOP("Usage",
                                  "By pressing the \"Left\"/\"Right\" arrow keys you can switch "
                                  "between Clipboard and Pin view")},
    QStringList{"li",
                QT_TRANSLATE_NOOP("Usage",
                                  "Anything you change in the Preview Panel, e.g. text selection and "
                                  "image rotation, will be saved")},
    "</ul>",
    "<br/>",
    "<br/>",
    QStringList{"h3", QT_TRANSLATE_NOOP("Usage", "Quick paste View")},
    QStringList{"p", QT_TRANSLATE_NOOP("Usage", "Quick paste window can be activated by pressing \"%1\" by default"),
                SettingsKey::key_show_quick_paste},
    "<ul>",
    QStringList{"li",
                QT_TRANSLATE_NOOP("Usage",
                                  "Pressing \"Enter\" (or double click) can paste the selected item "
                                  "to the active window")},
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "Pressing \"Ctrl+F\" or \"Tab\" can switch focus to search input")},
    "</ul>",
    "<br/>",
    "<br/>",
    QStringList{"h3", QT_TRANSLATE_NOOP("Usage", "Connection")},
    QStringList{"p", QT_TRANSLATE_NOOP("Usage", "Varnekit can communicate with remote computer")},
    QStringList{"p", QT_TRANSLATE_NOOP("Usage", "Local")},
    "<ol>",
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "Send your ip address to your remote computers")},
    QStringList{"li",
                QT_TRANSLATE_NOOP("Usage",
                                  "If your IP address requires a password you will need to enter "
                                  "that as well")},
    "</ol>",
    QStringList{"p", QT_TRANSLATE_NOOP("Usage", "Remote")},
    "<ol>",
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "Setup the ip address and password")},
    QStringList{"li", QT_TRANSLATE_NOOP("Usage", "Click \"Connect\" which was displayed as a \"Paper Plane\"")},
    "</ol>",
    "<hr/>",
    "<hr/>",
    QStringList{"b", QT_TRANSLATE_NOOP("Usage", "You can find me in \"About\" page.")},
    "<br/>",
    "<b>Enjoy!</b>",
    "<br/>",
    "<b>(^-^*)</b>",
};

CSettingsHelper& Settings()
{
    return CSingleton<CSettingsHelper>::Instance();
}

CQmlHelper& Hub()
{
    return CSingleton<CQmlHelper>::Instance();
}

CClipboardManager& Manager()
{
    return CSingleton<CClipboardManager>::Instance();
}

// The setting holds the shortcut as native text; an empty or unparsable value gives an empty
// sequence.
QKeySequence ShortcutOf(const QString& key)
{
    return QKeySequence(Settings().getIni(key).toString(), QKeySequence::NativeText);
}

// One entry of the usage document as HTML; empty for a sentence about a global
// shortcut the user has none for.
QString UsageHtml(const QVariant& entry)
{
    // Raw fragments such as "<ul>" pass through unchanged; only tag and text lists are translated.
    if (entry.userType() != QMetaType::QStringList)
        return entry.toString();
    const QStringList parts = entry.toStringList();
    QString text = QCoreApplication::translate("Usage", parts.at(1).toUtf8().constData());
    if (parts.size() > 2) {
        const QString shortcut = ShortcutOf(parts.at(2)).toString(QKeySequence::NativeText);
        if (shortcut.isEmpty())
            return QString();
        text = text.arg(shortcut.toHtmlEscaped());
    }
    // For example, {"li", "Local"} becomes "<li>Local</li>", using the translated text.
    return QString("<%1>%2</%1>").arg(parts.first(), text);
}

} // namespace

CMain::CMain(QObject* parent)
    : QObject(parent)
{
    // The connector made the clipboard manager; its notices reach the views through the hub.
    ConnectHubSignals(Manager(), Hub());
    // An address counts as a known peer when the connector has a host index for it.
    Hub().SetPeerCheck([this](const QString& ip) { return m_connector.getHostsIndex(ip) >= 0; });
}

CMain::~CMain()
{
    // The quick-paste view and the QML roots are destroyed while the engine and the singletons
    // still exist.
    delete m_quick_paste;
    m_quick_paste = nullptr;
    if (m_engine)
        qDeleteAll(m_engine->rootObjects());
    // The watcher's callback captures this, and the singletons outlive CMain, so the callback, the
    // peer check and the signal connections are all removed here.
    OSServices()->setDarkModeWatcher(nullptr);
    Hub().SetPeerCheck(nullptr);
    disconnect(m_max_count_connection);
    disconnect(&Manager(), nullptr, &Hub(), nullptr);
}

void CMain::Init(COpenGLProbe* probe)
{
    m_probe = probe;
    // The temporary folder is emptied before anything else starts writing into it.
    StartClean();
    ConnectShell();
    // The lists are read on a worker and fill once the event loop runs; what is
    // copied meanwhile goes on top of them then.
    connect(&Manager(), &CClipboardManager::sigHistoryRestored, this, &CMain::FinishStartWhenReady);
    // The handler is connected first, so a restore that finishes quickly still triggers the final
    // start step.
    Manager().restoreFromFile();
    QTimer::singleShot(0, this, &CMain::DelayInit);
}

QQmlApplicationEngine& CMain::MainEngine()
{
    // The engine is created on first use; nothing builds it until a window is needed.
    if (!m_engine)
        m_engine = std::make_unique<QQmlApplicationEngine>();
    return *m_engine;
}

void CMain::StartClean()
{
    // Without a private temporary folder there is nothing of ours to empty.
    const QString temp = GetAppTempFolderPath();
    if (!temp.isEmpty())
        RemoveFolderRecursively(temp);
    qDebug() << "sys info" << QSysInfo::productType() << QSysInfo::productVersion();
    qDebug() << "clipboard data path" << HistoryFilePath(false) << HistoryFilePath(true);
    qDebug() << "App temp path" << GetAppTempFolderPath();
}

void CMain::ConnectShell()
{
    CQmlHelper& hub = Hub();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CMain::OnAboutToQuit);
    // The handle is kept so the destructor can cut this connection from the hub singleton to the
    // model.
    m_max_count_connection = connect(&hub, &CQmlHelper::sigUpdateModelMaxCount, &Manager().m_model,
                                     &CCilpboardListModel::UpdateMaxItemCount);
    connect(&hub, &CQmlHelper::sigShowQuickPaste, this, &CMain::ShowQuickWnd);
    connect(&hub, &CQmlHelper::SigSetupContextFromMain, this, &CMain::InitContext4Engine);
    connect(&hub, &CQmlHelper::sigShowTextViaTray, this, &CMain::ShowMsg);
    connect(&hub, &CQmlHelper::sigRestart, this, &CMain::OnRestart);
    connect(&hub, &CQmlHelper::sigUpdateTrayIconStatus, &m_tray, [this] { OnUpdateTrayIconStatus(); });
    connect(&hub, &CQmlHelper::sigSetGlobalShortcutEnable, this, &CMain::OnSetGlobalShortcutEnable);

    bool registered = m_shortcut_main.setShortcut(ShortcutOf(SettingsKey::key_show_clipboard));
    qDebug() << kLogShortcutMain << m_shortcut_main.shortcut() << registered;
    registered = m_shortcut_quick_paste.setShortcut(ShortcutOf(SettingsKey::key_show_quick_paste));
    qDebug() << kLogShortcutQuickPaste << m_shortcut_quick_paste.shortcut() << registered;
    connect(&m_shortcut_quick_paste, &QxtGlobalShortcut::activated, this, &CMain::ShowQuickWnd);
    connect(&m_shortcut_main, &QxtGlobalShortcut::activated, &hub, &CQmlHelper::sigShowMainWnd);
    registered = m_shortcut_quick_paste_pin.setShortcut(ShortcutOf(SettingsKey::key_show_quick_paste_pin));
    qDebug() << kLogShortcutQuickPastePin << m_shortcut_quick_paste_pin.shortcut() << registered;
    connect(&m_shortcut_quick_paste_pin, &QxtGlobalShortcut::activated, this, &CMain::ShowQuickWndPin);
    connect(&m_tray, &CSystemTrayIcon::SigShowClipboard, &hub, &CQmlHelper::sigShowMainWnd);
    connect(&m_tray, &CSystemTrayIcon::SigShowQuickpaste, &hub, &CQmlHelper::sigShowQuickPaste);
    connect(&m_tray, &CSystemTrayIcon::SigQuit, qApp, &QCoreApplication::quit);
    // Each of these requests loads the main window the first time it arrives. After that,
    // LoadMainWindowFor returns at once and only the QML's own connections respond.
    for (auto request : {&CQmlHelper::sigShowMainWnd, &CQmlHelper::sigMacMenuConnect, &CQmlHelper::sigMacMenuPreference,
                         &CQmlHelper::sigMacMenuAbout, &CQmlHelper::sigMacMenuReport})
        connect(&hub, request, this, [this, request] { LoadMainWindowFor(request); });
}

// Connections made while a signal is emitted see only its next emission.
void CMain::LoadMainWindowFor(void (CQmlHelper::*request)())
{
    if (m_main_window_loaded)
        return;
    LoadMainWindow();
    // The same request is sent again, now that the newly loaded QML is listening, so its first
    // occurrence is not lost.
    emit(Hub().*request)();
}

void CMain::ChooseSceneGraphBackendOnce()
{
    // The backend is chosen by whichever window is built first; clearing the probe makes every
    // later call do nothing.
    if (!m_probe)
        return;
    ChooseSceneGraphBackend(*m_probe);
    m_probe = nullptr;
}

void CMain::LoadMainWindow()
{
    if (m_main_window_loaded)
        return;
    // The flag is set before loading, so a call made while the QML loads returns instead of
    // loading twice.
    m_main_window_loaded = true;
    ChooseSceneGraphBackendOnce();
    QQmlContext* context = MainEngine().rootContext();
    InitContext4Engine(context);
    context->setContextProperty("m_drag", new CDragHelper(this));
    context->setContextProperty("m_updater", &m_updater);
    context->setContextProperty("m_connector", &m_connector);
    context->setContextProperty("m_tray", &m_tray);
    RegisterQmlTypes();
    // Every context property and QML type is set before loading, so main.qml can find them when it
    // is created.
    m_engine->load(QUrl("qrc:/qml/main.qml"));
    if (QQuickWindow* window = MainWindow()) {
        OSServices()->InitMainWnd(window, context);
        KeepRipplesInPlace(window);
    } else
        qWarning() << __LINE__ << Q_FUNC_INFO << "qrc:/qml/main.qml made no window";
}

void CMain::InitContext4Engine(QQmlContext* cxt)
{
    CClipboardManager& manager = Manager();
    cxt->setContextProperty("m_const", &CSingleton<CConstants>::Instance());
    cxt->setContextProperty("m_cb", &manager);
    cxt->setContextProperty("m_model", &manager.m_model);
    cxt->setContextProperty("m_model_pin", &manager.m_model_pin);
    cxt->setContextProperty("m_utilities", &Hub());
    cxt->setContextProperty("m_ini", &Settings());
    cxt->engine()->addImageProvider(
        "img", new CQuickImageProvider(QQmlImageProviderBase::Image, QQmlImageProviderBase::Flags()));
    cxt->engine()->setNetworkAccessManagerFactory(&CLocalOnlyNetwork::Instance());
}

QQuickWindow* CMain::MainWindow() const
{
    if (!m_engine)
        return nullptr;
    const QList<QObject*> roots = m_engine->rootObjects();
    // The first root object is taken as the main window; the result is null if loading produced no
    // window.
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void CMain::DelayInit()
{
    // The watcher is installed only now, once the event loop runs; the destructor removes it.
    OSServices()->setDarkModeWatcher([this](bool dark) { ThemeWather(dark); });
    CheckVersion();

    // A clipboard without data counts as empty.
    const QMimeData* mime = OSServices()->GetClipboard()->mimeData();
    const QStringList formats = mime ? mime->formats() : QStringList();
    qDebug() << kLogStartupMime << formats;
    if (formats.isEmpty()) {
        // This is called only when the clipboard holds no formats at startup.
        Manager().syncModel2Clipboard();
        qDebug() << kLogSyncModel2Clipboard;
    }
    m_delay_init_done = true;
    FinishStartWhenReady();
}

void CMain::FinishStartWhenReady()
{
    // Both DelayInit and the end of the history restore call here, and only the later of the two
    // gets past the checks. m_start_finishing makes sure FinishStart is scheduled only once.
    if (m_start_finishing || !m_delay_init_done || Manager().IsRestoring())
        return;
    m_start_finishing = true;
    // On the next pass: the history's rows and the copies made meanwhile are in first.
    QTimer::singleShot(0, this, &CMain::FinishStart);
}

// Data sync and the update check tell the user what they find through the main
// window, so they start once it is there.
void CMain::FinishStart()
{
    LoadMainWindow();
    m_connector.StartServer(ConfiguredPort());
    // The silent update check runs 3 s later, and only outside UWP and only when the user has
    // turned auto-update on.
    if (!CSingleton<CConstants>::Instance().isUWP() && Settings().getIni(SettingsKey::app_autoupdate).toBool())
        QTimer::singleShot(3000, &m_updater, &CUpdaterHelper::updateSilently);
    // Startup continues in a chain: after kPrepareMainWindowMs the main window is drawn hidden,
    // and after kPrepareQuickPasteMs more the quick-paste view is prepared.
    QTimer::singleShot(kPrepareMainWindowMs, this, &CMain::PrepareMainWindow);
}

void CMain::PrepareMainWindow()
{
    if (QQuickWindow* window = MainWindow())
        DrawOnceHidden(window);
    QTimer::singleShot(kPrepareQuickPasteMs, this, &CMain::PrepareQuickPaste);
}

// The paste target is remembered as the window shows, and its rows are laid out
// then: made ahead, it shows what a window made at the hot key would.
void CMain::PrepareQuickPaste()
{
    // If a hot key has already built the view, there is nothing to prepare.
    if (!m_quick_paste)
        QuickPasteController().Prepare();
}

quint16 CMain::ConfiguredPort()
{
    const QString text = Settings().getIni(SettingsKey::connect_port).toString();
    bool ok = false;
    const int port = text.toInt(&ok);
    // A port that isn't an integer from 1 to 65535 falls back to kDefaultPort with a warning.
    // "8080" gives 8080, while "0", "70000" and "abc" give the default.
    if (!ok || port < 1 || port > 65535) {
        qWarning() << __LINE__ << Q_FUNC_INFO << kLogBadPort << text << kDefaultPort;
        return kDefaultPort;
    }
    return quint16(port);
}

void CMain::CheckVersion()
{
    const QVersionNumber stored = QVersionNumber::fromString(Settings().getIni(SettingsKey::app_version).toString());
    qDebug() << "version" << stored << kBuiltInVersion;
    // A missing or unparsable stored version has no segments, which marks a first run. The usage
    // document is then put on the clipboard as HTML, with any sentence about an unset shortcut
    // left out, and the version is recorded.
    if (stored.segmentCount() == 0) {
        QString html;
        for (const QVariant& entry : kUsage)
            html += UsageHtml(entry);
        OSServices()->GetClipboard()->setHtml(html, false);
        Settings().setIni(SettingsKey::app_version, kBuiltInVersion.toString());
    } else if (QVersionNumber::compare(stored, kBuiltInVersion) != 0) {
        Settings().setIni(SettingsKey::app_version, kBuiltInVersion.toString());
    }
}

void CMain::ThemeWather(bool dark)
{
    qDebug() << kLogMarker << kLogThemeWatcher << dark;
    m_tray.updateIcon();
}

void CMain::ShowMsg(QString msg)
{
    m_tray.showMessage("Varnekit", msg, QSystemTrayIcon::Information, 10000);
}

void CMain::ShowAtStart(bool started_by_user)
{
    QTimer::singleShot(0, this, [this, started_by_user] {
        // The deferred check shows the window only when the user started the program and the tray
        // can't show it: either the tray icon is hidden or no system tray exists.
        const bool show = started_by_user && (!m_tray.isVisible() || !QSystemTrayIcon::isSystemTrayAvailable());
        qDebug() << kLogShowAtStart << show;
        if (show)
            ShowMainWindow();
    });
}

void CMain::ShowMainWindow()
{
    LoadMainWindow();
    if (QQuickWindow* window = MainWindow())
        QMetaObject::invokeMethod(window, "ensureVisible");
}

void CMain::ShowQuickWnd()
{
    ShowQuickPasteWnd(false);
}

void CMain::ShowQuickWndPin()
{
    ShowQuickPasteWnd(true);
}

void CMain::ShowQuickPasteWnd(bool to_pin)
{
    QuickPasteController().ShowQuickPaste(to_pin);
}

CQuickPasteView& CMain::QuickPasteController()
{
    if (!m_quick_paste) {
        ChooseSceneGraphBackendOnce();
        // The view is built on the first hot key or preparation, after the scene graph backend has
        // been chosen.
        m_quick_paste = new CQuickPasteView(this);
    }
    return *m_quick_paste;
}

void CMain::OnAboutToQuit()
{
    m_tray.setVisible(false);
    m_connector.Shutdown();
    // The history is saved last, after the tray is hidden and the connector has shut down.
    Manager().save2File();
}

void CMain::OnRestart()
{
    qApp->setProperty(kRestartNeededProperty, true);
    // The property is set before quitting, and the quit runs on the next pass, after the current
    // handler has returned.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void CMain::OnUpdateTrayIconStatus()
{
    const bool show = Settings().getIni(SettingsKey::app_show_tray).toBool();
    // The tray's visibility is only changed when it differs from the setting.
    if (m_tray.isVisible() != show)
        m_tray.setVisible(show);
}

// A shortcut another program holds would otherwise be lost without a word: the
// user just chose it in the settings, so the main window says which one.
void CMain::OnSetGlobalShortcutEnable(bool enable)
{
    const std::pair<QxtGlobalShortcut*, const char*> shortcuts[] = {
        {&m_shortcut_main, SettingsKey::key_show_clipboard},
        {&m_shortcut_quick_paste, SettingsKey::key_show_quick_paste},
        {&m_shortcut_quick_paste_pin, SettingsKey::key_show_quick_paste_pin},
    };
    for (const auto& [shortcut, key] : shortcuts) {
        // Turning shortcuts off registers an empty sequence; turning them on rereads each one from
        // settings.
        const QKeySequence sequence = enable ? ShortcutOf(key) : QKeySequence();
        // Every shortcut that fails is reported separately, both in the log and as a toast in the
        // main window.
        if (!shortcut->setShortcut(sequence)) {
            const QString text = sequence.toString(QKeySequence::NativeText);
            qWarning() << __LINE__ << Q_FUNC_INFO << kLogShortcutTaken << text;
            emit Hub().sigShowToast4Main(QCoreApplication::translate("Global", kShortcutTaken).arg(text));
        }
    }
}
