#include "programwindow.h"
#include "support/app/testdesktop.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QImage>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The current row's marker: Material's pink, the light theme's accent.
const QColor kAccent("#e91e63");

// The xclip owns the clipboard until the next copy, ended with the test's hold on it.
// The next copy comes once the program has read this one, as a user's copies come.
std::unique_ptr<XclipOwner> CopyWithXclip(const QString& text)
{
    auto xclip = StartXclip(text.toUtf8());
    if (!xclip || !xclip->WaitRead())
        QTest::qFail(qPrintable("the program did not read the copy " + text), __FILE__, __LINE__);
    return xclip;
}

QString Clipboard()
{
    return QString::fromUtf8(ToolOutput("xclip", {"-selection", "clipboard", "-o"}));
}

// The program's main window while it is shown, or "".
QString ShownMainWindow(qint64 pid)
{
    for (const QString& window : TestDesktop::VisibleWindowsOf(pid)) {
        if (TestDesktop::WindowProperty(window, "WM_NAME").contains("Varnekit")
            && TestDesktop::WindowProperty(window, "_NET_WM_WINDOW_TYPE").contains("NORMAL"))
            return window;
    }
    return QString();
}

// Whether the given list row carries the current row's marker, the accent bar at its left edge.
// The accent's pink under whatever shade lies over the row: a ripple fading
// out after a click darkens the marker with the row for a while.
bool MarkedIn(const QImage& shown, int row)
{
    const int y = 52 + 48 * row + 24;
    if (shown.isNull() || y >= shown.height())
        return false;
    const QColor seen = shown.pixelColor(1, y);
    return seen.red() > 160 && seen.green() < 80 && seen.blue() > 60 && seen.blue() < 140;
}

bool RowIsCurrent(const QString& window, int row)
{
    return MarkedIn(ProgramWindow::Grab(window), row);
}

// What a failed wait for a marker saw: which list is shown and which rows carry the marker.
QString ListSeen(const QString& window)
{
    const QImage shown = ProgramWindow::Grab(window);
    if (shown.isNull())
        return "no grab of the window";
    QStringList marked;
    for (int row = 0; row < 6; ++row) {
        if (MarkedIn(shown, row))
            marked << QString::number(row);
    }
    return QString("%1 shown, marker on rows [%2]")
        .arg(ProgramWindow::Near(shown.pixelColor(ProgramWindow::kPinSwitch), kAccent) ? "pins" : "history",
             marked.join(", "));
}

// The hot key shows the main window with the newest item current.
void ShowByHotKey(qint64 pid, QString* window)
{
    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    QTRY_VERIFY_WITH_TIMEOUT(!(*window = ShownMainWindow(pid)).isEmpty(), TestDesktop::kFirstShowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(*window, 0), 15000);
}

// The tray icon's window inside the tray host.
QString TrayIconWindow()
{
    for (const QString& tray :
         QString::fromUtf8(ToolOutput("xdotool", {"search", "--class", "trayer"})).split('\n', Qt::SkipEmptyParts)) {
        const QStringList lines = QString::fromUtf8(ToolOutput("xwininfo", {"-tree", "-id", tray})).split('\n');
        for (const QString& line : lines) {
            if (line.contains("(\"Varnekit\" \"Varnekit\")"))
                return line.trimmed().section(' ', 0, 0);
        }
    }
    return QString();
}

} // namespace

// The main window as a user meets it: the real program under openbox and a
// tray host, copies made in another program, the hot key, the keyboard and
// the tray menu.
class TestMainWindowJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void searchChooseHideAndShowAgain();
    void copiesAndPinsSurviveAKill();
    void longHistorySearchClearHomeAndEnd();
    void clickUnderAToastReachesTheRow();

private:
    TestDesktop m_desktop;
};

void TestMainWindowJourney::initTestCase()
{
    QVERIFY(m_desktop.Start());
}

void TestMainWindowJourney::searchChooseHideAndShowAgain()
{
    ProgramHome home;
    home.SkipFirstStart();
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(TestDesktop::IsEmbeddedInTray(), 10000);

    std::vector<std::unique_ptr<XclipOwner>> copies;
    for (const QString text : {"alpha note", "beta recipe", "gamma note", "delta recipe", "epsilon list"})
        copies.push_back(CopyWithXclip(text));
    QTRY_COMPARE(Clipboard(), QString("epsilon list"));

    // The hot key shows the window with the newest item current.
    QVERIFY(ShownMainWindow(program.Pid()).isEmpty());
    QString window;
    ShowByHotKey(program.Pid(), &window);
    if (QTest::currentTestFailed())
        return;

    // Search, go down to the first match, over to the list and take it.
    QVERIFY(ProgramWindow::Xdotool({"key", "--clearmodifiers", "ctrl+f"}));
    QVERIFY(ProgramWindow::Xdotool({"type", "--delay", "40", "recipe"}));
    // The search field has the focus: the list shows no marker.
    QTRY_VERIFY_WITH_TIMEOUT(!RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Xdotool({"key", "Down"}));
    QVERIFY(ProgramWindow::Xdotool({"key", "Tab"}));
    // Rows that do not match take no room: the first match is drawn in the first place.
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Xdotool({"key", "space"}));
    QTRY_COMPARE_WITH_TIMEOUT(Clipboard(), QString("delta recipe"), 15000);

    // Esc hides it; the tray menu's "Show clipboard" brings it back, on the newest item.
    QVERIFY(ProgramWindow::Xdotool({"key", "Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(ShownMainWindow(program.Pid()).isEmpty(), 15000);
    const QString icon = TrayIconWindow();
    QVERIFY(!icon.isEmpty());
    const int shown = TestDesktop::VisibleWindowsOf(program.Pid()).size();
    QVERIFY(ProgramWindow::Xdotool({"mousemove", "--window", icon, "4", "4", "click", "3"}));
    QTRY_VERIFY_WITH_TIMEOUT(TestDesktop::VisibleWindowsOf(program.Pid()).size() > shown, 15000);
    QVERIFY(ProgramWindow::Xdotool({"key", "Down", "Return"}));
    QTRY_VERIFY_WITH_TIMEOUT(!(window = ShownMainWindow(program.Pid())).isEmpty(), TestDesktop::kFirstShowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(window, 0), 15000);

    // The chosen item is at the top of the history the program keeps.
    copies.clear();
    QCOMPARE(program.Terminate(), 0);
    QCOMPARE(HistoryTexts(home.HistoryFile()),
             (QStringList{"delta recipe", "epsilon list", "gamma note", "beta recipe", "alpha note"}));
}

// A crash or a power cut once the last copy is saved: the next start has every
// copy in its place, the pin made in the window and the favourites from before.
void TestMainWindowJourney::copiesAndPinsSurviveAKill()
{
    ProgramHome home;
    home.SkipFirstStart();
    WriteListFile(home.HistoryFile(), TextRows({"fav one", "fav two", "plain pin", "older copy"}));
    WriteListFile(home.HistoryFile(true), TextRows({"fav one", "fav two", "plain pin"}, true, 2), true);
    auto program = std::make_unique<VarnekitProcess>(home);
    QVERIFY2(program->WaitReady(), program->StandardError().constData());

    std::vector<std::unique_ptr<XclipOwner>> copies;
    for (const QString text : {"first copy", "second copy"})
        copies.push_back(CopyWithXclip(text));
    QTRY_COMPARE(Clipboard(), QString("second copy"));
    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = ShownMainWindow(program->Pid())).isEmpty(), TestDesktop::kFirstShowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Xdotool({"key", "Return"}));
    QTRY_VERIFY_WITH_TIMEOUT(PinTexts(home.HistoryFile(true)).contains("second copy"), 15000);

    copies.push_back(StartXclip("third copy"));
    // The change is saved on its own a while later; then the power goes.
    QTRY_COMPARE_WITH_TIMEOUT(HistoryTexts(home.HistoryFile()).value(0), QString("third copy"), 15000);
    program->Kill();

    program = std::make_unique<VarnekitProcess>(home);
    QVERIFY2(program->WaitReady(), program->StandardError().constData());
    QCOMPARE(program->Terminate(), 0);
    QCOMPARE(HistoryTexts(home.HistoryFile()),
             (QStringList{"third copy", "second copy", "first copy", "fav one", "fav two", "plain pin", "older copy"}));
    QCOMPARE(PinTexts(home.HistoryFile(true)), (QStringList{"fav one #1", "fav two #2", "second copy", "plain pin"}));
}

// A history of 10,000 items, as a history file or a peer can bring it (the
// settings offer no more than 300): a search finds a row deep in it, clearing
// the search brings every row back, and End and Home reach both ends.
void TestMainWindowJourney::longHistorySearchClearHomeAndEnd()
{
    ProgramHome home;
    home.SkipFirstStart();
    home.SetSetting("stack/stack_max_item_count", 20000);
    QStringList texts;
    for (int i = 0; i < 10000; ++i)
        texts << QString("history item %1:").arg(i);
    WriteListFile(home.HistoryFile(), TextRows(texts));
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    QTRY_COMPARE(Clipboard(), texts.first());

    QString window;
    ShowByHotKey(program.Pid(), &window);
    if (QTest::currentTestFailed())
        return;

    // The one match is drawn in the first place; Space puts it on the clipboard (and on top).
    // The search field has the focus while the list shows no marker.
    QVERIFY(ProgramWindow::Keys(window, {"ctrl+f"}));
    QTRY_VERIFY_WITH_TIMEOUT(!RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Type(window, "item 9876:"));
    QVERIFY(ProgramWindow::Keys(window, {"Down", "Tab"}));
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Keys(window, {"space"}));
    QTRY_COMPARE_WITH_TIMEOUT(Clipboard(), QString("history item 9876:"), 15000);

    // Cleared, the search shows every row again: End reaches the last one, Home the first.
    QVERIFY(ProgramWindow::Keys(window, {"ctrl+f"}));
    QTRY_VERIFY_WITH_TIMEOUT(!RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Keys(window, {"ctrl+a", "BackSpace", "Tab"}));
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(window, 0), 15000);
    QVERIFY(ProgramWindow::Keys(window, {"End", "space"}));
    QTRY_COMPARE_WITH_TIMEOUT(Clipboard(), QString("history item 9999:"), 15000);
    QVERIFY(ProgramWindow::Keys(window, {"End", "Home", "Down", "space"}));
    QTRY_COMPARE_WITH_TIMEOUT(Clipboard(), QString("history item 9876:"), 15000);

    QCOMPARE(program.Terminate(), 0);
    const QStringList kept = HistoryTexts(home.HistoryFile());
    QCOMPARE(kept.size(), 10000);
    QCOMPARE(kept.mid(0, 3), (QStringList{"history item 9876:", "history item 9999:", "history item 0:"}));
    const QString log = QString::fromUtf8(ReadFile(home.Log()));
    QVERIFY2(!log.contains("qrc:/qml/"), qPrintable(log));
}

// A toast lies over the top of the lists for a few seconds: a click there still
// reaches the row under it.
void TestMainWindowJourney::clickUnderAToastReachesTheRow()
{
    ProgramHome home;
    home.SkipFirstStart();
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    std::vector<std::unique_ptr<XclipOwner>> copies;
    for (const QString text : {"first copy", "second copy", "third copy"})
        copies.push_back(CopyWithXclip(text));
    QTRY_COMPARE(Clipboard(), QString("third copy"));
    QString window;
    ShowByHotKey(program.Pid(), &window);
    if (QTest::currentTestFailed())
        return;

    // The empty pin list says so in a toast; back on the history, the second row is current.
    const QPoint on_first_row(200, 52 + 24);
    const QColor row_colour = ProgramWindow::Grab(window).pixelColor(on_first_row);
    // Left is ignored while the pins slide in: the switch lights as they start, and
    // a quiet window after that means they are in place (a loaded machine may be
    // quiet for a while before it starts).
    QVERIFY(ProgramWindow::Xdotool({"key", "Right"}));
    QVERIFY(ProgramWindow::WaitColour(window, ProgramWindow::kPinSwitch, kAccent));
    QVERIFY(ProgramWindow::WaitSettled(window, 1000));
    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+d"}));
    QVERIFY(ProgramWindow::Xdotool({"key", "Left"}));
    QVERIFY(ProgramWindow::Xdotool({"key", "Down"}));
    QTRY_VERIFY2_WITH_TIMEOUT(RowIsCurrent(window, 1), qPrintable(ListSeen(window)), 15000);
    QTRY_VERIFY(!ProgramWindow::Near(ProgramWindow::Grab(window).pixelColor(on_first_row), row_colour));

    QVERIFY(ProgramWindow::Click(window, on_first_row));
    // The pointer leaves the row, whose hover mark would shade its marker.
    QVERIFY(ProgramWindow::MoveTo(window, QPoint(600, 400)));
    QTRY_VERIFY_WITH_TIMEOUT(RowIsCurrent(window, 0), 15000);
    // The toast was still there.
    QVERIFY(!ProgramWindow::Near(ProgramWindow::Grab(window).pixelColor(on_first_row), row_colour));
    QCOMPARE(program.Terminate(), 0);
}

QTEST_MAIN(TestMainWindowJourney)
#include "tst_mainwindow_journey.moc"
