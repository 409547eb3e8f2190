#include "app/cmain.h"
#include "app/cupdaterhelper.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"
#include "qmlbridge/cquickpasteview.h"
#include "support/app/runningapp.h"
#include "support/logtext.h"
#include "support/x11/x11events.h"
#include "support/xclip.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

CSettingsHelper& Settings()
{
    return CSingleton<CSettingsHelper>::Instance();
}

CClipboardManager& Manager()
{
    return CSingleton<CClipboardManager>::Instance();
}

CQmlHelper& Hub()
{
    return CSingleton<CQmlHelper>::Instance();
}

// Evaluates a QML expression in the context an object of a view sees.
QString Evaluate(QObject* object, const QString& expression)
{
    QQmlExpression e(qmlContext(object), object, expression);
    const QVariant value = e.evaluate();
    return e.hasError() ? "error: " + e.error().toString() : value.toString();
}

QAction* TrayEntry(CMain& main, const QString& text)
{
    for (QAction* action : main.TrayIcon().contextMenu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The first item of that name in an item's visual tree (a list's rows hang there).
QQuickItem* ItemNamed(QQuickItem* root, const QString& name)
{
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = ItemNamed(child, name))
            return found;
    }
    return nullptr;
}

bool PressKeys(const QString& keys)
{
    return QProcess::execute("xdotool", {"key", keys}) == 0;
}

// Counts the connections an update check makes, and answers none of them.
class FeedServer : public QTcpServer
{
public:
    FeedServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                ++requests;
            }
        });
    }
    QString Url() const { return QString("http://127.0.0.1:%1/appcast.xml").arg(serverPort()); }
    int requests = 0;
};

} // namespace

// The controller as the program runs it, in this process: the real compiled
// views in the real engines and contexts. Each test starts it afresh.
class TestCMain : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void mainWindowLoadsHiddenAndRestoresTheLists();
    void mainWindowIsDrawnOnceWhileHidden();
    void requestsBeforeTheMainWindowLoads_data();
    void requestsBeforeTheMainWindowLoads();
    void portTakenAtStartIsShown();
    void viewsReadTheContext();
    void quickPasteWindowFromTrayAndHotKeys();
    void quickPasteWindowMadeAheadShowsTheRowsOfItsShow();
    void shortcutsReleasedAndReadAgain();
    void badPortFallsBackToTheDefault_data();
    void badPortFallsBackToTheDefault();
    void versionCheck_data();
    void versionCheck();
    void usageTextNamesTheShortcutsAsSet_data();
    void usageTextNamesTheShortcutsAsSet();
    void emptyClipboardAtStartGetsTheNewestItem();
    void updateCheckAfterStart_data();
    void updateCheckAfterStart();
    void hubRequests();

private:
    bool Start(const std::function<void(CSettingsHelper&)>& settings = {},
               const std::function<void(CMain&)>& before_init = {});

    std::unique_ptr<RunningApp> m_app;
};

bool TestCMain::Start(const std::function<void(CSettingsHelper&)>& settings,
                      const std::function<void(CMain&)>& before_init)
{
    m_app = std::make_unique<RunningApp>();
    return m_app->Start(settings, before_init);
}

void TestCMain::cleanup()
{
    if (m_app && !QTest::currentTestFailed())
        QVERIFY2(m_app->Warnings().isEmpty(), qPrintable(m_app->Warnings().join('\n')));
    // The windows go first, then what they show.
    m_app.reset();
}

void TestCMain::mainWindowLoadsHiddenAndRestoresTheLists()
{
    QVERIFY(Start([](CSettingsHelper&) {
        RunningApp::WriteTextHistory({"newest", "older"});
        RunningApp::WriteTextHistory({"pinned"}, true);
    }));
    QQuickWindow* window = m_app->Window();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QString("main_wnd"));
    QVERIFY(!window->isVisible());
    QCOMPARE(Manager().m_model.rowCount(), 2);
    QCOMPARE(Manager().m_model.getPlain(0), QString("newest"));
    QCOMPARE(Manager().m_model_pin.rowCount(), 1);
    QCOMPARE(Manager().m_model_pin.getPlain(0), QString("pinned"));
}

// A while after the start the hidden main window has its platform window and
// its rows, drawn once: its first show only maps it.
void TestCMain::mainWindowIsDrawnOnceWhileHidden()
{
    QVERIFY(Start([](CSettingsHelper&) { RunningApp::WriteTextHistory({"newest", "older"}); }));
    QQuickWindow* window = m_app->Window();
    QTRY_VERIFY_WITH_TIMEOUT(window->handle(), 10000);
    QVERIFY(!window->isVisible());
    QCOMPARE(Evaluate(window, "lists_container.getLocalMainList().itemAtIndex(1).item.text"), QString("older"));
}

// The main window loads after the history; what asks for it earlier, on the
// event loop's first pass, loads it then and is answered.
void TestCMain::requestsBeforeTheMainWindowLoads_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("tray: show clipboard") << "Show clipboard"
                                          << "";
    QTest::newRow("tray: about") << "About"
                                 << "loader_about";
    QTest::newRow("tray: preferences") << "Preferences"
                                       << "loader_settings";
    QTest::newRow("a later start") << ""
                                   << "";
}

void TestCMain::requestsBeforeTheMainWindowLoads()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialog);
    bool loaded_before = true;
    bool restored_before = true;
    QVERIFY(Start(
        [](CSettingsHelper&) {
            RunningApp::WriteTextHistory({"newest", "older"});
        },
        [&](CMain& main) {
            QTimer::singleShot(0, &main, [&] {
                loaded_before = main.MainWindow() != nullptr;
                restored_before = !Manager().IsRestoring();
                if (entry.isEmpty())
                    main.ShowMainWindow();
                else
                    TrayEntry(main, entry)->trigger();
            });
        }));
    QVERIFY(!loaded_before);
    QVERIFY(!restored_before);
    QQuickWindow* window = m_app->Window();
    QTRY_VERIFY(window->isVisible());
    if (!dialog.isEmpty())
        QCOMPARE(Evaluate(window, dialog + ".active"), QString("true"));
    QCOMPARE(Evaluate(window, "lists_container.getLocalMainList().count"), QString("2"));
}

// The data-sync server starts once the main window can say that it could not.
void TestCMain::portTakenAtStartIsShown()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::Any));
    QVERIFY(Start([&taken](CSettingsHelper& settings) {
        settings.setIni(SettingsKey::connect_port, QString::number(taken.serverPort()));
    }));
    QQuickWindow* window = m_app->Window();
    QTRY_VERIFY(window->isVisible());
    QTRY_COMPARE(Evaluate(window, "loader_msg.active"), QString("true"));
    QVERIFY(Evaluate(window, "loader_msg.item.info").startsWith("Failed to accept remote connection."));
}

void TestCMain::viewsReadTheContext()
{
    QVERIFY(Start([](CSettingsHelper&) { RunningApp::WriteTextHistory({"one", "two"}); }));
    QCOMPARE(Evaluate(m_app->Window(),
                      "[m_const.app_name, m_const.app_ver, m_model.rowCount(), m_ini.getIni('connect_port'),"
                      " typeof m_utilities, typeof m_cb, typeof m_model_pin, typeof m_updater,"
                      " typeof m_connector, typeof m_tray].join(' ')"),
             QString("Varnekit 1.5.1 2 %1 object object object object object object").arg(m_app->Port()));
}

// The tray entry and the hot key open the same window of one controller; its
// context has the shared objects but none of the main window's own.
void TestCMain::quickPasteWindowFromTrayAndHotKeys()
{
    QVERIFY(
        Start([](CSettingsHelper& settings) { settings.setIni(SettingsKey::key_show_quick_paste_pin, "Ctrl+Alt+P"); }));
    CMain& main = m_app->Main();
    QVERIFY(!main.QuickPaste());
    QAction* entry = TrayEntry(main, "Show quick paste");
    QVERIFY(entry);
    entry->trigger();
    CQuickPasteView* controller = main.QuickPaste();
    QVERIFY(controller);
    QQuickWindow* window = controller->Window();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(Evaluate(window,
                      "[typeof m_const, typeof m_cb, typeof m_model, typeof m_model_pin, typeof m_utilities,"
                      " typeof m_ini, typeof m_drag, typeof m_updater, typeof m_connector, typeof m_tray].join(' ')"),
             QString("object object object object object object undefined undefined undefined undefined"));

    QVERIFY(PressKeys("ctrl+shift+v"));
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(PressKeys("ctrl+alt+p"));
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(main.QuickPaste(), controller);
    QCOMPARE(controller->Window(), window);
}

// After the main window's hidden draw the quick-paste window is made and drawn
// once, hidden, without a word on the screen; the hot key then shows it with
// the rows of that moment, a copy made since on top, numbered from 1.
void TestCMain::quickPasteWindowMadeAheadShowsTheRowsOfItsShow()
{
    QVERIFY(Start([](CSettingsHelper&) { RunningApp::WriteTextHistory({"newest", "older"}); }));
    CMain& main = m_app->Main();
    QTRY_VERIFY_WITH_TIMEOUT(main.QuickPaste() && main.QuickPaste()->Window() && main.QuickPaste()->Window()->handle(),
                             10000);
    QQuickWindow* window = main.QuickPaste()->Window();
    QVERIFY(m_app->Window()->handle());
    QVERIFY(!window->isVisible());
    QVERIFY(!window->isExposed());
    QVERIFY(!m_app->Window()->isVisible());

    const auto copy = StartXclip("copied later");
    QVERIFY(copy);
    QTRY_COMPARE(Manager().m_model.rowCount(), 3);
    QVERIFY(PressKeys("ctrl+shift+v"));
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(main.QuickPaste()->Window(), window);
    QCOMPARE(Evaluate(window, "view.count"), QString("3"));
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = ItemNamed(window->contentItem(), "qp_row_0")));
    QQuickItem* head = ItemNamed(row, "details_text_head");
    QVERIFY(head);
    QCOMPARE(head->property("text").toString(), QString("copied later"));
    QQuickItem* label = ItemNamed(row, "qp_row_label_text");
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->property("text").toString(), Evaluate(label, "FV.getFontCode(0)"));
}

void TestCMain::shortcutsReleasedAndReadAgain()
{
    QVERIFY(Start([](CSettingsHelper& settings) { settings.setIni(SettingsKey::key_show_quick_paste_pin, ""); }));
    CMain& main = m_app->Main();
    const QKeySequence mainKey = main.ShortcutMain().shortcut();
    QCOMPARE(mainKey, QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(main.ShortcutQuickPaste().shortcut(), QKeySequence("Ctrl+Shift+V"));
    QVERIFY(main.ShortcutQuickPastePin().shortcut().isEmpty());

    emit Hub().sigSetGlobalShortcutEnable(false);
    for (QxtGlobalShortcut* shortcut :
         {&main.ShortcutMain(), &main.ShortcutQuickPaste(), &main.ShortcutQuickPastePin()})
        QVERIFY(shortcut->shortcut().isEmpty());
    QSignalSpy shown(&Hub(), &CQmlHelper::sigShowMainWnd);
    QVERIFY(PressKeys("ctrl+shift+c"));
    TakeX11Events();
    QCOMPARE(shown.count(), 0);

    // Recorded while they were off; the settings write the platform's text.
    Settings().setIni(SettingsKey::key_show_quick_paste, "Ctrl+Alt+Q");
    Settings().setIni(SettingsKey::key_show_quick_paste_pin, "Ctrl+Alt+P");
    emit Hub().sigSetGlobalShortcutEnable(true);
    QCOMPARE(main.ShortcutMain().shortcut(), mainKey);
    QCOMPARE(main.ShortcutQuickPaste().shortcut(), QKeySequence("Ctrl+Alt+Q"));
    QCOMPARE(main.ShortcutQuickPastePin().shortcut(), QKeySequence("Ctrl+Alt+P"));
    QVERIFY(PressKeys("ctrl+shift+c"));
    QTRY_COMPARE(shown.count(), 1);
    QVERIFY(PressKeys("ctrl+alt+q"));
    QTRY_VERIFY(main.QuickPaste() && main.QuickPaste()->Window() && main.QuickPaste()->Window()->isVisible());
    // The old combination is free again.
    QSignalSpy quickPaste(&main.ShortcutQuickPaste(), &QxtGlobalShortcut::activated);
    QVERIFY(PressKeys("ctrl+shift+v"));
    TakeX11Events();
    QCOMPARE(quickPaste.count(), 0);
    QVERIFY(main.QuickPaste()->Window()->isVisible());

    Settings().setIni(SettingsKey::key_show_quick_paste, "Ctrl+Shift+V");
    Settings().setIni(SettingsKey::key_show_quick_paste_pin, "");
}

void TestCMain::badPortFallsBackToTheDefault_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("warned");
    QTest::newRow("default") << QVariant() << 3859 << false;
    QTest::newRow("a port") << QVariant("8121") << 8121 << false;
    QTest::newRow("highest") << QVariant("65535") << 65535 << false;
    QTest::newRow("wraps to 4464 when cut to 16 bits") << QVariant("70000") << 3859 << true;
    QTest::newRow("letters") << QVariant("abc") << 3859 << true;
    QTest::newRow("zero") << QVariant("0") << 3859 << true;
    QTest::newRow("negative") << QVariant("-1") << 3859 << true;
    QTest::newRow("empty") << QVariant("") << 3859 << true;
    QTest::newRow("not whole") << QVariant("3859.5") << 3859 << true;
}

void TestCMain::badPortFallsBackToTheDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(int, port);
    QFETCH(bool, warned);
    QVERIFY(Start());
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Varnekit").remove("connect/connect_port");
    if (stored.isValid())
        Settings().setIni(SettingsKey::connect_port, stored);
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(CMain::kLogBadPort)));
    QCOMPARE(int(CMain::ConfiguredPort()), port);
}

void TestCMain::versionCheck_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: never written
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("first start") << QVariant() << true;
    QTest::newRow("letters only") << QVariant("abc") << true;
    QTest::newRow("same version") << QVariant("1.5.1") << false;
    QTest::newRow("older") << QVariant("1.4.0") << false;
    QTest::newRow("newer") << QVariant("2.0") << false;
}

void TestCMain::versionCheck()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, firstRun);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QVERIFY(Start([](CSettingsHelper&) { RunningApp::WriteTextHistory({"older item"}); }));
    const int rows = Manager().m_model.rowCount();
    if (stored.isValid())
        Settings().setIni(SettingsKey::app_version, stored);
    else
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Varnekit").remove("app_version");

    m_app->Main().CheckVersion();
    QCOMPARE(Settings().getIni(SettingsKey::app_version).toString(), QString("1.5.1"));
    const QMimeData* mime = clipboard->mimeData();
    if (!firstRun) {
        // The usage text would be on the clipboard now: the check writes it before it returns.
        QVERIFY(!mime->hasHtml());
        QCOMPARE(Manager().m_model.rowCount(), rows);
        return;
    }
    QVERIFY(mime->html().startsWith("<h1>Usage:</h1><h3>Clipboard View</h3><p>Try pressing"));
    QVERIFY(mime->html().endsWith("<b>You can find me in \"About\" page.</b><br/><b>Enjoy!</b><br/><b>(^-^*)</b>"));
    QVERIFY(mime->text().startsWith("Usage:\nClipboard View\n"));
    // Recorded as a copy: the first row of the history.
    QTRY_COMPARE(Manager().m_model.rowCount(), rows + 1);
    QVERIFY(Manager().m_model.getPlain(0).startsWith("Usage:"));
}

void TestCMain::usageTextNamesTheShortcutsAsSet_data()
{
    QTest::addColumn<QString>("main"); // stored as the settings keep it
    QTest::addColumn<QString>("quickPaste");
    QTest::addColumn<QString>("mainSentence"); // empty: left out
    QTest::addColumn<QString>("quickPasteSentence");
    QTest::newRow("defaults") << "Ctrl+Shift+C"
                              << "Ctrl+Shift+V"
                              << "<p>Try pressing \"Ctrl+Shift+C\" to activate main window.</p>"
                              << "<p>Quick paste window can be activated by pressing \"Ctrl+Shift+V\" by default</p>";
    QTest::newRow("changed") << "Meta+Alt+K"
                             << "F9"
                             << "<p>Try pressing \"Meta+Alt+K\" to activate main window.</p>"
                             << "<p>Quick paste window can be activated by pressing \"F9\" by default</p>";
    QTest::newRow("a key that is markup")
        << "Ctrl+<"
        << "Ctrl+&"
        << "<p>Try pressing \"Ctrl+&lt;\" to activate main window.</p>"
        << "<p>Quick paste window can be activated by pressing \"Ctrl+&amp;\" by default</p>";
    QTest::newRow("no main-window shortcut")
        << ""
        << "Ctrl+Shift+V" << QString()
        << "<p>Quick paste window can be activated by pressing \"Ctrl+Shift+V\" by default</p>";
}

// The first-run text names the global shortcuts the user has, not fixed keys
// that may do nothing; a sentence about a shortcut the user has none for goes.
void TestCMain::usageTextNamesTheShortcutsAsSet()
{
    QFETCH(QString, main);
    QFETCH(QString, quickPaste);
    QFETCH(QString, mainSentence);
    QFETCH(QString, quickPasteSentence);
    // The later tests find the defaults again.
    const auto restore = qScopeGuard([] {
        Settings().setIni(SettingsKey::key_show_clipboard, "Ctrl+Shift+C");
        Settings().setIni(SettingsKey::key_show_quick_paste, "Ctrl+Shift+V");
    });
    QVERIFY(Start([&](CSettingsHelper& settings) {
        settings.setIni(SettingsKey::key_show_clipboard, main);
        settings.setIni(SettingsKey::key_show_quick_paste, quickPaste);
    }));
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Varnekit").remove("app_version");
    m_app->Main().CheckVersion();

    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    QVERIFY(html.startsWith("<h1>Usage:</h1><h3>Clipboard View</h3>"));
    QCOMPARE(html.contains("activate main window"), !mainSentence.isEmpty());
    if (!mainSentence.isEmpty())
        QVERIFY2(html.contains(mainSentence), qPrintable(html));
    QVERIFY2(html.contains(quickPasteSentence), qPrintable(html));
}

void TestCMain::emptyClipboardAtStartGetsTheNewestItem()
{
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
    QTest::ignoreMessage(QtDebugMsg, CMain::kLogSyncModel2Clipboard);
    QVERIFY(Start([](CSettingsHelper&) { RunningApp::WriteTextHistory({"newest item", "older item"}); }));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("newest item"));
    // Put back, not recorded again. The program hears of its own write on a later pass
    // of the event loop; the wait proves that no row comes of it.
    QTest::qWait(500);
    QCOMPARE(Manager().m_model.rowCount(), 2);
}

void TestCMain::updateCheckAfterStart_data()
{
    QTest::addColumn<bool>("autoupdate");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// One silent check, three seconds after the start, when the setting asks for it.
void TestCMain::updateCheckAfterStart()
{
    QFETCH(bool, autoupdate);
    FeedServer feed;
    QElapsedTimer since;
    qint64 askedAtMs = -1;
    connect(&feed, &QTcpServer::newConnection, this, [&] {
        if (askedAtMs < 0)
            askedAtMs = since.elapsed();
    });
    QVERIFY(Start([autoupdate](CSettingsHelper& settings) { settings.setIni(SettingsKey::app_autoupdate, autoupdate); },
                  [&feed, &since](CMain& main) {
                      main.Updater().SetFeedUrl(feed.Url());
                      main.Updater().SetDownloadTimeout(500);
                      since.start();
                  }));
    QSignalSpy checks(&m_app->Main().Updater(), &CUpdaterHelper::is_updatingChanged);
    if (autoupdate) {
        // The feed never answers: the check ends once its download gives up.
        QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 2, 10000);
        // A timer of three seconds may fire up to 5 % early (a coarse timer).
        QVERIFY2(askedAtMs >= 2850, qPrintable(QString::number(askedAtMs)));
        QCOMPARE(feed.requests, 1);
    } else {
        // No check comes: this waits out the three seconds, and a second more.
        QTest::qWait(4000 - int(since.elapsed()));
        QCOMPARE(checks.count(), 0);
        QCOMPARE(feed.requests, 0);
    }
}

void TestCMain::hubRequests()
{
    QVERIFY(Start([](CSettingsHelper&) { RunningApp::WriteTextHistory({"a", "b", "c", "d"}); }));
    CMain& main = m_app->Main();

    // The list-length setting cuts the history at once.
    emit Hub().sigUpdateModelMaxCount(2);
    QCOMPARE(Manager().m_model.rowCount(), 2);

    Settings().setIni(SettingsKey::app_show_tray, false);
    emit Hub().sigUpdateTrayIconStatus();
    QVERIFY(!main.TrayIcon().isVisible());
    Settings().setIni(SettingsKey::app_show_tray, true);
    emit Hub().sigUpdateTrayIconStatus();
    QVERIFY(main.TrayIcon().isVisible());

    QSignalSpy toggled(&Hub(), &CQmlHelper::sigShowMainWnd);
    TrayEntry(main, "Show clipboard")->trigger();
    QCOMPARE(toggled.count(), 1);

    // A restart is marked; the quit is posted for after the request (and taken
    // back here: this test's process goes on).
    emit Hub().sigRestart();
    QCOMPARE(qApp->property(kRestartNeededProperty).toBool(), true);
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    qApp->setProperty(kRestartNeededProperty, false);
}

QTEST_MAIN(TestCMain)
#include "foundation/settingskeys.h"
#include "tst_cmain.moc"
