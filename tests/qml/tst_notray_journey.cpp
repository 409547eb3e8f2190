#include "app/cmain.h"
#include "app/entry.h"
#include "foundation/logger.h"
#include "platform/x11/cxdgautostart.h"
#include "programwindow.h"
#include "support/app/testdesktop.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
#include "support/logtext.h"
#include "support/pastetargetprocess.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Where the window's menu is, from the window's top right corner: its button
// in the title row, and the fifth of its rows (Quit) once it is open.
const QPoint kMenuButtonFromRight(26, 26);
const QPoint kQuitRowFromRight(120, 268);
const QColor kBackground("#fafafa");

QPoint FromRight(const QString& window, const QPoint& offset)
{
    return QPoint(ProgramWindow::Grab(window).width() - offset.x(), offset.y());
}

QString ActiveWindow()
{
    return QString::fromLatin1(ToolOutput("xdotool", {"getactivewindow"}).trimmed());
}

bool WaitHidden(qint64 pid)
{
    return QTest::qWaitFor([pid] { return ProgramWindow::Find(pid).isEmpty(); }, 10000);
}

// Waits until the program has logged whether its window shows at start.
bool WaitShowDecision(const ProgramHome& home, bool shown)
{
    return QTest::qWaitFor(
        [&] {
            return ReadFile(home.Log()).contains(LogText({CMain::kLogShowAtStart, shown ? "true" : "false"}).toUtf8());
        },
        10000);
}

} // namespace

// A desktop without a tray host, as GNOME's and several others are: the window
// manager alone. A start from the menu shows the main window, a start at login
// shows nothing; the program is still reached by its hot key and by starting it
// again, and its window's menu is the way out.
class TestNoTrayJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void quitFromTheWindowsMenu();
    void startAtLoginShowsNothing();

private:
    TestDesktop m_desktop;
};

void TestNoTrayJourney::initTestCase()
{
    QVERIFY(m_desktop.StartWindowManager());
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
}

void TestNoTrayJourney::quitFromTheWindowsMenu()
{
    ProgramHome home;
    home.SkipFirstStart();
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    const auto copy = StartXclip("copied on a desktop without a tray");
    QVERIFY(copy);

    // Nothing else would show that it runs: the start shows the window.
    QString window = ProgramWindow::WaitShown(program.Pid(), "NORMAL", TestDesktop::kFirstShowTimeoutMs);
    QVERIFY(!window.isEmpty());
    QVERIFY(ProgramWindow::WaitColour(window, QPoint(600, 400), kBackground, TestDesktop::kFirstShowTimeoutMs));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Keys(window, {"Escape"}));
    QVERIFY(WaitHidden(program.Pid()));

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    window = ProgramWindow::WaitShown(program.Pid(), "NORMAL", TestDesktop::kFirstShowTimeoutMs);
    QVERIFY(!window.isEmpty());
    // Drawn: the empty preview shows the light theme's background.
    QVERIFY(ProgramWindow::WaitColour(window, QPoint(600, 400), kBackground, TestDesktop::kFirstShowTimeoutMs));
    QVERIFY(ProgramWindow::WaitSettled(window));

    // Started again from the menu while another program is in front: the running
    // one comes forward, and the new start ends quietly, leaving nothing in its log.
    PasteTargetProcess other;
    QVERIFY(other.Start(TEST_PROGRAM_DIR "/pastetarget"));
    QVERIFY(other.Activate());
    QTRY_COMPARE(ActiveWindow(), QString::number(other.Window()));
    const int log_size = ReadFile(home.Log()).size();
    VarnekitProcess again(home);
    QCOMPARE(again.WaitForExit(), 0);
    QTRY_COMPARE(ActiveWindow(), window);
    QCOMPARE(ProgramWindow::Find(program.Pid()), window);
    const QByteArray later = ReadFile(home.Log()).mid(log_size);
    QVERIFY2(!later.contains(kLogOpened) && !later.contains(QByteArray(kLogExit) + ' '), later.constData());
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, FromRight(window, kMenuButtonFromRight)));
    // The menu's Quit row is drawn where nothing is while the menu is shut.
    const QPoint quit = FromRight(window, kQuitRowFromRight);
    QVERIFY(ProgramWindow::WaitDrawn(window, QRect(quit - QPoint(60, 12), QSize(60, 24)), kBackground));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, quit));

    // A clean end, with the copy kept.
    QVERIFY2(program.WaitForExit() == 0, program.StandardError().right(3000).constData());
    QCOMPARE(HistoryTexts(home.HistoryFile()).value(0), QString("copied on a desktop without a tray"));
}

// The session starts it (the login item's argument): it runs unseen, and a
// start from the menu then shows its window.
void TestNoTrayJourney::startAtLoginShowsNothing()
{
    ProgramHome home;
    home.SkipFirstStart();
    VarnekitProcess program(home, {}, VarnekitProcess::kBuiltProgram, {CXdgAutostart::kLoginArgument});
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    QVERIFY(WaitShowDecision(home, false));
    QVERIFY(ProgramWindow::Find(program.Pid()).isEmpty());

    // A second start at login leaves it as it is.
    VarnekitProcess at_login(home, {}, VarnekitProcess::kBuiltProgram, {CXdgAutostart::kLoginArgument});
    QCOMPARE(at_login.WaitForExit(), 0);
    VarnekitProcess from_menu(home);
    QCOMPARE(from_menu.WaitForExit(), 0);
    QVERIFY(!ProgramWindow::WaitShown(program.Pid(), "NORMAL", TestDesktop::kFirstShowTimeoutMs).isEmpty());
    QCOMPARE(program.Terminate(), 0);
}

QTEST_MAIN(TestNoTrayJourney)
#include "tst_notray_journey.moc"
