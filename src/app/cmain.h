#pragma once

#include "app/csystemtrayicon.h"
#include "app/cupdaterhelper.h"
#include "dataSync/cconnector.h"
#include "platform/qxtglobalshortcut.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QString>

#include <memory>

class COpenGLProbe;
class CQmlHelper;
class CQuickPasteView;
class QQmlContext;
class QQuickWindow;

// Ties the parts of the program together for the run of the event loop: owns
// the main window's engine, the tray icon, the quick-paste window, the global
// shortcuts, data sync and the update check, publishes the core to the views
// and finishes the start once the event loop runs. The history and the
// recording need the lists, not the views: the main window loads once the
// history is in, or earlier when it is asked for.
class CMain : public QObject
{
    Q_OBJECT
public:
    // The data-sync port used when the stored one is not a port.
    static constexpr quint16 kDefaultPort = 3859;
    // How long after the start's last step the main window is drawn once,
    // hidden: by then the start has settled (the tray icon is embedded) and the
    // program is idle.
    static constexpr int kPrepareMainWindowMs = 500;
    // How long after that the quick-paste window is made and drawn, hidden: a
    // step of its own, so that what came in meanwhile is served between the two.
    static constexpr int kPrepareQuickPasteMs = 100;
    // The toast naming a shortcut that could not be registered (context "Global").
    static constexpr char kShortcutTaken[] = QT_TRANSLATE_NOOP("Global",
                                                               "The shortcut %1 is taken by another program.");

    explicit CMain(QObject* parent = nullptr);
    // The windows go first: no binding of theirs may run against the objects
    // they show once those are gone.
    ~CMain() override;

    // The start, in three steps, then DelayInit once the event loop runs. The
    // probe, when given, names the renderer the first window draws with: it is
    // asked no earlier than that window is made.
    void Init(COpenGLProbe* probe = nullptr);
    // The shared context properties and an "img" provider of its own on cxt's engine.
    void InitContext4Engine(QQmlContext* cxt);
    // At first start the usage text goes to the clipboard; the stored version follows the program's.
    void CheckVersion();
    void ThemeWather(bool dark);

    // The objects tests reach; the views know them only as context properties.
    // Made on first use.
    QQmlApplicationEngine& MainEngine();
    // The main window, or null while it is not loaded or when main.qml made none.
    QQuickWindow* MainWindow() const;
    CSystemTrayIcon& TrayIcon() { return m_tray; }
    // The quick-paste controller, null until it is made ahead a while after the
    // start or, when that comes first, by the first quick-paste request.
    CQuickPasteView* QuickPaste() const { return m_quick_paste; }
    CConnector& Connector() { return m_connector; }
    CUpdaterHelper& Updater() { return m_updater; }
    QxtGlobalShortcut& ShortcutMain() { return m_shortcut_main; }
    QxtGlobalShortcut& ShortcutQuickPaste() { return m_shortcut_quick_paste; }
    QxtGlobalShortcut& ShortcutQuickPastePin() { return m_shortcut_quick_paste_pin; }

    // The data-sync port of the settings: a whole number from 1 to 65535, else the default.
    static quint16 ConfiguredPort();

    // Once the start is done, the main window shows for a start by the user (not by
    // the login item) when there is no tray icon to find the program by.
    void ShowAtStart(bool started_by_user);

public slots:
    void ShowMsg(QString msg);
    // Shows the main window, raised and active, whatever its state (a later start asks so).
    void ShowMainWindow();

private slots:
    void DelayInit();
    // The rest of the start once the history is in: the main window, data sync, the update check.
    void FinishStart();
    // Draws the main window once, hidden, a while after the start (see DrawOnceHidden).
    void PrepareMainWindow();
    // Makes the quick-paste window and draws it once, hidden, unless a request made it already.
    void PrepareQuickPaste();
    void ShowQuickWnd();
    void ShowQuickWndPin();

private:
    // Empties the program's temporary folder and logs where its data lives.
    void StartClean();
    // Connects the hub, the global shortcuts and the tray to their handlers, and
    // registers the shortcuts from the settings.
    void ConnectShell();
    // Publishes the core to the main window's context and loads the window, hidden; once.
    void LoadMainWindow();
    // What the main window does for the tray and the main hot key, asked before it
    // is loaded, loads it first: its handlers connect as it loads.
    void LoadMainWindowFor(void (CQmlHelper::*request)());
    // FinishStart goes next once DelayInit has run and the history is in.
    void FinishStartWhenReady();
    // Before the first window is made, the scene graph's backend is chosen.
    void ChooseSceneGraphBackendOnce();
    void OnAboutToQuit();
    void OnRestart();
    void OnUpdateTrayIconStatus();
    void OnSetGlobalShortcutEnable(bool enable);
    void ShowQuickPasteWnd(bool to_pin);
    CQuickPasteView& QuickPasteController();

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    CSystemTrayIcon m_tray;
    CQuickPasteView* m_quick_paste = nullptr;
    QxtGlobalShortcut m_shortcut_main;
    QxtGlobalShortcut m_shortcut_quick_paste;
    QxtGlobalShortcut m_shortcut_quick_paste_pin;
    CConnector m_connector;
    CUpdaterHelper m_updater;
    QMetaObject::Connection m_max_count_connection;
    COpenGLProbe* m_probe = nullptr;
    bool m_main_window_loaded = false;
    bool m_delay_init_done = false;
    bool m_start_finishing = false;

public:
    // Log texts (tests look for them).
    static constexpr char kLogShortcutMain[] = "global shortcut main";
    static constexpr char kLogShortcutQuickPaste[] = "global shortcut qp";
    static constexpr char kLogShortcutQuickPastePin[] = "global shortcut qp_pin";
    static constexpr char kLogStartupMime[] = "startup mime data type";
    static constexpr char kLogSyncModel2Clipboard[] = "syncModel2Clipboard";
    static constexpr char kLogThemeWatcher[] = "ThemeWather";
    // Then whether the main window shows at start.
    static constexpr char kLogShowAtStart[] = "main window at start";
    // Then the stored text and the port used instead (kDefaultPort).
    static constexpr char kLogBadPort[] = "connect_port is not a port from 1 to 65535:";
    // Then the shortcut's text.
    static constexpr char kLogShortcutTaken[] = "global shortcut not registered";
};
