// A user's quick pastes on the real program: Varnekit on this test's X server
// with openbox and trayer, a private HOME, copies made in other programs with
// xclip, keys typed with xdotool, and a line edit of another process
// (tests/support/programs/pastetarget) as the program pasted into; also a
// shell reading a line in xterm and a Tk entry.
#include "quickpastedriver.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QProcess>

#include <memory>

namespace {

// A copy in another program: xclip owns the clipboard until the next copy.
class XclipCopy
{
public:
    explicit XclipCopy(const QByteArray& text)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("xclip", {"-verbose", "-selection", "clipboard", "-i"});
        m_process.write(text);
        m_process.closeWriteChannel();
    }
    ~XclipCopy()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    XclipCopy(const XclipCopy&) = delete;
    XclipCopy& operator=(const XclipCopy&) = delete;

    // True once another program (the clipboard manager) has fetched the text.
    bool WaitFetched()
    {
        return QTest::qWaitFor(
            [this] {
                m_output += m_process.readAll();
                return m_output.contains("request number 2");
            },
            15000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The quick-paste window is 500 x 600.
const QSize kQuickPasteSize(500, 600);

QByteArray PrimaryText()
{
    return ToolOutput("xclip", {"-o", "-selection", "primary"});
}

QString ActiveWindow()
{
    return QString::fromUtf8(ToolOutput("xdotool", {"getactivewindow"})).trimmed();
}

bool Keys(const QStringList& keys)
{
    return QProcess::execute("xdotool", QStringList{"key", "--delay", "30"} + keys) == 0;
}

} // namespace

class TestQuickPasteJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void digitPastesTheThirdNewest();
    void searchAndReturnPasteTheFirstMatch();
    void functionKeyAfterALongSearch();
    void digitPastesIntoTerminalsAndToolkits_data();
    void digitPastesIntoTerminalsAndToolkits();
    void longHistoryFromTheFirstShow();

private:
    // Ends the running program; its log holds no warning of the views.
    void StopProgram();
    // Focuses the target and presses the hot key; the window shown and active.
    void OpenFrom(const PasteTargetProcess& target);
    // The target receives text, the window hides, then the clipboard holds the newest text again.
    void ExpectLanded(const QString& text);

    TestDesktop m_desktop;
    ProgramHome m_home;
    ProgramHome m_long_home;
    // The home of the program running now.
    const ProgramHome* m_running_home = &m_home;
    std::unique_ptr<VarnekitProcess> m_program;
    PasteTargetProcess m_target;
    QString m_window;
    // Newest first, as the program lists them.
    QStringList m_copies;
    std::unique_ptr<XclipCopy> m_newest_copy;
};

void TestQuickPasteJourney::initTestCase()
{
    QVERIFY(m_desktop.Start());
    m_home.SkipFirstStart();
    m_home.SetSetting("app_autoupdate", false);
    m_program = std::make_unique<VarnekitProcess>(m_home);
    QVERIFY(m_program->WaitReady());
    QVERIFY(m_target.Start(TEST_PROGRAM_DIR "/pastetarget"));

    // Twelve copies, as a user makes them in other programs; the program of
    // the newest stays open, so the clipboard holds it.
    for (int i = 1; i <= 12; ++i) {
        const QString text = QString("note %1 %2").arg(i, 2, 10, QChar('0')).arg(i % 3 ? "plain" : "starred");
        auto copy = std::make_unique<XclipCopy>(text.toUtf8());
        QVERIFY2(copy->WaitFetched(), qPrintable(text));
        m_newest_copy = std::move(copy);
        m_copies.prepend(text);
    }
}

void TestQuickPasteJourney::cleanupTestCase()
{
    StopProgram();
}

void TestQuickPasteJourney::StopProgram()
{
    if (!m_program)
        return;
    const int exit_code = m_program->Terminate();
    m_program.reset();
    QCOMPARE(exit_code, 0);
    const QString log = QString::fromUtf8(ReadFile(m_running_home->Log()));
    QVERIFY2(!log.contains("qrc:/qml/"), qPrintable(log));
}

void TestQuickPasteJourney::OpenFrom(const PasteTargetProcess& target)
{
    // Left open by a step that failed: the hot key hides it.
    if (!TestDesktop::VisibleWindowOfSize(m_program->Pid(), kQuickPasteSize).isEmpty()) {
        QVERIFY(Keys({"ctrl+shift+v"}));
        QTRY_VERIFY(TestDesktop::VisibleWindowOfSize(m_program->Pid(), kQuickPasteSize).isEmpty());
    }
    QVERIFY(target.Activate());
    QTRY_COMPARE(ActiveWindow(), QString::number(target.Window()));
    QVERIFY(Keys({"ctrl+shift+v"}));
    QTRY_VERIFY_WITH_TIMEOUT(
        !(m_window = TestDesktop::VisibleWindowOfSize(m_program->Pid(), kQuickPasteSize)).isEmpty(),
        TestDesktop::kFirstShowTimeoutMs);
    // Keys typed now go to the window.
    QTRY_COMPARE(ActiveWindow(), m_window);
}

void TestQuickPasteJourney::ExpectLanded(const QString& text)
{
    QVERIFY2(m_target.Receives(text), qPrintable(m_target.Text()));
    QTRY_VERIFY(TestDesktop::VisibleWindowOfSize(m_program->Pid(), kQuickPasteSize).isEmpty());
    QTRY_COMPARE(QuickPasteDriver::XclipText(), m_copies.first());
}

void TestQuickPasteJourney::digitPastesTheThirdNewest()
{
    OpenFrom(m_target);
    // A tool window above the others (task bars leave out a utility window that
    // belongs to another), without the window manager's frame, in the middle of the screen.
    QVERIFY(TestDesktop::WindowProperty(m_window, "_NET_WM_WINDOW_TYPE").startsWith("_NET_WM_WINDOW_TYPE_UTILITY"));
    QVERIFY(ToolOutput("xprop", {"-id", m_window, "WM_TRANSIENT_FOR"}).contains("window id #"));
    QVERIFY(TestDesktop::WindowProperty(m_window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    QCOMPARE(TestDesktop::WindowProperty(m_window, "_NET_FRAME_EXTENTS"), QString("0, 0, 0, 0"));
    const QString info = QString::fromUtf8(ToolOutput("xwininfo", {"-id", m_window}));
    QVERIFY2(info.contains("Absolute upper-left X:  390") && info.contains("Absolute upper-left Y:  212"),
             qPrintable(info));

    QVERIFY(Keys({"3"}));
    ExpectLanded(m_copies.at(2));
}

void TestQuickPasteJourney::searchAndReturnPasteTheFirstMatch()
{
    OpenFrom(m_target);
    QVERIFY(Keys({"ctrl+f"}));
    QVERIFY(QProcess::execute("xdotool", {"type", "--delay", "30", "starred"}) == 0);
    QVERIFY(Keys({"Return"}));
    ExpectLanded("note 12 starred");
}

// "note" leaves all twelve: rows 10 .. 12 carry F1 .. F3.
void TestQuickPasteJourney::functionKeyAfterALongSearch()
{
    OpenFrom(m_target);
    QVERIFY(Keys({"Tab"}));
    QVERIFY(QProcess::execute("xdotool", {"type", "--delay", "30", "note"}) == 0);
    QVERIFY(Keys({"F2"}));
    ExpectLanded(m_copies.at(10));
}

void TestQuickPasteJourney::digitPastesIntoTerminalsAndToolkits_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("xterm, read -r line") << "xterm"
                                         << QStringList{"-l", "-lf",  "-",
                                                        "-e", "bash", TEST_SOURCE_DIR "/support/programs/readline.sh"};
    QTest::newRow("Tk entry") << "wish"
                              << QStringList{TEST_SOURCE_DIR "/support/programs/tkpastetarget.tcl", "paste target"};
    QTest::newRow("Qt line edit") << TEST_PROGRAM_DIR "/pastetarget" << QStringList{"paste target"};
}

// Terminals take Ctrl+V as "literal next" and paste the PRIMARY selection: the
// paste reaches them as it reaches the toolkits' line edits, and the user's own
// selection is given back after it.
void TestQuickPasteJourney::digitPastesIntoTerminalsAndToolkits()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    PasteTargetProcess target;
    QVERIFY(target.Start(program, arguments));
    // Text the user selected elsewhere: PRIMARY carries the item for the paste only.
    const auto selection = StartXclip("selected by the user", QString(), "primary");
    QVERIFY(selection);
    QTRY_COMPARE(PrimaryText(), QByteArray("selected by the user"));
    OpenFrom(target);
    QVERIFY(Keys({"1"}));
    QVERIFY2(target.Shows(m_copies.first()), qPrintable(target.Text()));
    QTRY_COMPARE(PrimaryText(), QByteArray("selected by the user"));
    // A shell's read takes the line with Return; a line edit keeps its text. The
    // key goes to the window in front, which the paste made the target again.
    QTRY_COMPARE(ActiveWindow(), QString::number(target.Window()));
    QVERIFY(Keys({"Return"}));
    QTRY_COMPARE(target.Text(), m_copies.first());
    QTRY_VERIFY(TestDesktop::VisibleWindowOfSize(m_program->Pid(), kQuickPasteSize).isEmpty());
}

// A history of 10,000 items, as a history file or a peer can bring it (the
// settings offer no more than 300), from the program's start: F1 .. F8 work at
// the first show, a search finds a row deep in the list, a cleared search shows
// every row again, End and Home reach both ends, and a digit pastes.
void TestQuickPasteJourney::longHistoryFromTheFirstShow()
{
    StopProgram();
    // The last copy's program ends: the new start finds the clipboard empty and fills it.
    m_newest_copy.reset();
    m_long_home.SkipFirstStart();
    m_long_home.SetSetting("app_autoupdate", false);
    m_long_home.SetSetting("stack/stack_max_item_count", 20000);
    m_copies.clear();
    for (int i = 0; i < 10000; ++i)
        m_copies << QString("history item %1:").arg(i);
    WriteListFile(m_long_home.HistoryFile(), TextRows(m_copies));
    m_running_home = &m_long_home;
    m_program = std::make_unique<VarnekitProcess>(m_long_home);
    QVERIFY(m_program->WaitReady());
    QTRY_COMPARE(QuickPasteDriver::XclipText(), m_copies.first());

    // Row 9 carries F1 from the start.
    OpenFrom(m_target);
    QVERIFY(Keys({"F1"}));
    ExpectLanded(m_copies.at(9));

    OpenFrom(m_target);
    QVERIFY(Keys({"Tab"}));
    QVERIFY(QProcess::execute("xdotool", {"type", "--delay", "30", "item 9876:"}) == 0);
    QVERIFY(Keys({"Return"}));
    ExpectLanded(m_copies.at(9876));

    // The search typed and cleared again, back in the list: End, then Home.
    OpenFrom(m_target);
    QVERIFY(Keys({"Tab"}));
    QVERIFY(QProcess::execute("xdotool", {"type", "--delay", "30", "item 9876:"}) == 0);
    QVERIFY(Keys({"ctrl+a", "BackSpace", "Tab", "End", "Return"}));
    ExpectLanded(m_copies.last());
    OpenFrom(m_target);
    QVERIFY(Keys({"End", "Home", "Down", "Return"}));
    ExpectLanded(m_copies.at(1));

    OpenFrom(m_target);
    QVERIFY(Keys({"3"}));
    ExpectLanded(m_copies.at(2));
    StopProgram();
}

QTEST_MAIN(TestQuickPasteJourney)
#include "tst_quickpaste_journey.moc"
