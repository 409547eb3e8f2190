/*
 * Tests the tray icon: the order of its menu's entries and the signal each one emits, its
 * visibility under the show-tray setting, and how its icon swaps between two logos while the
 * program runs. A stub process plays the desktop's appearance setting. It is started once before
 * all the tests, and the program starts only after the stub prints "ready", so that the program
 * starts under the stub's light setting. The stub then takes "set N" lines on its input.
 */
#include "app/cmain.h"
#include "app/csystemtrayicon.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/app/runningapp.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Draws the icon at a fixed 22x22 size in one pixel format, so that two icons compare by their
// pixels and not by QIcon identity.
QImage Rendered(const QIcon& icon)
{
    return icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestSystemTrayIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void entriesInOrderReachTheirSignals();
    void shownAsTheSettingSays();
    void iconFollowsTheDesktopWithoutRestart();

private:
    QProcess m_portal;
    RunningApp m_app;
};

void TestSystemTrayIcon::initTestCase()
{
    // The desktop's appearance setting: light ("2") at start.
    m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The argument is the initial appearance value, "2" (light).
    m_portal.start(TEST_PROGRAM_DIR "/portalstub", {"2"});
    QVERIFY(m_portal.waitForReadyRead(10000));
    QCOMPARE(m_portal.readLine().trimmed(), QByteArray("ready"));
    QVERIFY(m_app.Start());
}

void TestSystemTrayIcon::cleanupTestCase()
{
    // The stub is expected to end once its input closes; if it has not ended within five seconds,
    // the test fails.
    m_portal.closeWriteChannel();
    QVERIFY(m_portal.waitForFinished(5000));
}

void TestSystemTrayIcon::entriesInOrderReachTheirSignals()
{
    CSystemTrayIcon tray;
    CQmlHelper* hub = &CSingleton<CQmlHelper>::Instance();
    QCOMPARE(tray.toolTip(), QString("Varnekit"));
    const QList<QAction*> actions = tray.contextMenu()->actions();
    // There are nine actions: seven entries and two separators (at 2 and 7), matching the table
    // below.
    QCOMPARE(actions.size(), 9);
    QVERIFY(actions.at(2)->isSeparator());
    QVERIFY(actions.at(7)->isSeparator());
    // Each row pairs an entry's text with a spy on the one signal it should emit; separators have
    // empty text and no spy.
    const QList<std::pair<QString, QSignalSpy*>> entries = {
        {"Show clipboard", new QSignalSpy(&tray, &CSystemTrayIcon::SigShowClipboard)},
        {"Show quick paste", new QSignalSpy(&tray, &CSystemTrayIcon::SigShowQuickpaste)},
        {"", nullptr},
        {"Preferences", new QSignalSpy(hub, &CQmlHelper::sigMacMenuPreference)},
        {"Connection", new QSignalSpy(hub, &CQmlHelper::sigMacMenuConnect)},
        {"Report a bug...", new QSignalSpy(hub, &CQmlHelper::sigMacMenuReport)},
        {"About", new QSignalSpy(hub, &CQmlHelper::sigMacMenuAbout)},
        {"", nullptr},
        {"Quit", new QSignalSpy(&tray, &CSystemTrayIcon::SigQuit)},
    };
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(actions.at(i)->text(), entries.at(i).first);
        if (QSignalSpy* spy = entries.at(i).second) {
            QVERIFY(actions.at(i)->shortcut().isEmpty());
            actions.at(i)->trigger();
            QCOMPARE(spy->count(), 1);
            // Each entry reaches its own signal only.
            for (const auto& other : entries) {
                // Entries before i have each fired once and later ones not yet. At i = 4
                // ("Connection"), the spies of rows 0, 1 and 3 show 1, and those of rows 5, 6 and
                // 8 show 0.
                if (other.second && other.second != spy)
                    QCOMPARE(other.second->count(), i > entries.indexOf(other) ? 1 : 0);
            }
        }
    }
    for (const auto& entry : entries)
        delete entry.second;
}

void TestSystemTrayIcon::shownAsTheSettingSays()
{
    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    settings.setIni(SettingsKey::app_show_tray, false);
    // A new tray is made after each write, so each one is built under the setting just stored.
    QVERIFY(!CSystemTrayIcon().isVisible());
    settings.setIni(SettingsKey::app_show_tray, true);
    QVERIFY(CSystemTrayIcon().isVisible());
}

// The running program's icon changes with the desktop's appearance.
void TestSystemTrayIcon::iconFollowsTheDesktopWithoutRestart()
{
    CSystemTrayIcon& tray = m_app.Main().TrayIcon();
    const QImage black = Rendered(QIcon(":/logo/black.png"));
    const QImage white = Rendered(QIcon(":/logo/white.png"));
    QVERIFY(black != white);
    QCOMPARE(Rendered(tray.icon()), black);
    // QTest::ignoreMessage hides the watcher's debug line, and the test fails if that line never
    // comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(CMain::kLogThemeWatcher) + " true"));
    // "1" makes the icon white, and "2" turns it back to black.
    m_portal.write("set 1\n");
    QTRY_COMPARE(Rendered(tray.icon()), white);
    m_portal.write("set 2\n");
    QTRY_COMPARE(Rendered(tray.icon()), black);
}

QTEST_MAIN(TestSystemTrayIcon)
#include "foundation/settingskeys.h"
#include "tst_csystemtrayicon.moc"
