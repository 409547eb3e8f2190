#include "programwindow.h"
#include "support/app/runningapp.h"
#include "support/app/testdesktop.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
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

} // namespace

// A desktop without a tray host, as GNOME's and several others are: the window
// manager alone. The program is still reached by its hot key, and its window's
// menu is the way out.
class TestNoTrayJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void quitFromTheWindowsMenu();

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
    home.SetSetting("app_version", "1.5.1");
    home.SetSetting("connect/connect_port", QString::number(RunningApp::FreePort()));
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    const auto copy = StartXclip("copied on a desktop without a tray");
    QVERIFY(copy);

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    const QString window = ProgramWindow::WaitShown(program.Pid(), "NORMAL", TestDesktop::kFirstShowTimeoutMs);
    QVERIFY(!window.isEmpty());
    // Drawn: the empty preview shows the light theme's background.
    QVERIFY(ProgramWindow::WaitColour(window, QPoint(600, 400), kBackground, TestDesktop::kFirstShowTimeoutMs));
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

QTEST_MAIN(TestNoTrayJourney)
#include "tst_notray_journey.moc"
