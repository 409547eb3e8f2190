#include "programwindow.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
#include "support/pastetargetprocess.h"
#include "support/xclip.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// A copy in another program, once the program has read it; null when nobody did.
std::unique_ptr<XclipOwner> Copy(const QByteArray& text)
{
    auto xclip = StartXclip(text);
    return xclip && xclip->WaitRead() ? std::move(xclip) : nullptr;
}

// Whether another program can take the key combination now: nobody holds it.
// The question never keeps the combination from the program, which may take it
// back while it is asked.
bool KeyIsFree(const QString& keys)
{
    QProcess holder;
    holder.start(TEST_PROGRAM_DIR "/keyholder", {"--probe", keys});
    return holder.waitForFinished(10000) && holder.readAll().startsWith("held");
}

} // namespace

// Settings on the real program: Dark and OK restart it through its companion,
// and it comes back dark, with its history; a stray click on the history's
// slider costs no rows unasked.
class TestSettingsJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void darkThemeAfterRestart_data();
    void darkThemeAfterRestart();
    void lowerCountAsksAndCancelKeepsRows();
    void hotKeysWorkWithSettingsBehindAnotherWindow();

private:
    TestDesktop m_desktop;
};

void TestSettingsJourney::initTestCase()
{
    QVERIFY(m_desktop.Start());
}

void TestSettingsJourney::darkThemeAfterRestart_data()
{
    QTest::addColumn<int>("earlier"); // rows kept from earlier runs
    QTest::addColumn<int>("maximum"); // the largest history stored in the settings (0: default)
    QTest::newRow("a new history") << 0 << 0;
    // More than the slider reaches: the history is trimmed only when the user asks.
    QTest::newRow("a history of 9,999 rows") << 9996 << 10000;
}

void TestSettingsJourney::darkThemeAfterRestart()
{
    QFETCH(int, earlier);
    QFETCH(int, maximum);
    ProgramHome home;
    home.SkipFirstStart();
    home.SetSetting("app_theme_color", true);
    if (maximum)
        home.SetSetting("stack/stack_max_item_count", maximum);
    QStringList texts{"third copy", "second copy", "first copy"};
    for (int i = 0; i < earlier; ++i)
        texts << QString("earlier copy %1").arg(i);
    WriteListFile(home.HistoryFile(), TextRows(texts.mid(3)));
    auto first = std::make_unique<VarnekitProcess>(home);
    QVERIFY2(first->WaitReady(), first->StandardError().constData());
    std::vector<std::unique_ptr<XclipOwner>> copies;
    for (const QByteArray text : {"first copy", "second copy", "third copy"}) {
        copies.push_back(Copy(text));
        QVERIFY(copies.back());
    }

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    QString window = ProgramWindow::WaitShown(first->Pid());
    QVERIFY(!window.isEmpty());
    const QPoint blank(600, 400);
    QVERIFY(ProgramWindow::WaitColour(window, blank, QColor("#fafafa")));

    const QPoint dialog = ProgramWindow::Settings::Open(window);
    QVERIFY(!dialog.isNull());
    QVERIFY(ProgramWindow::Settings::ClickAndSettle(window, dialog, ProgramWindow::Settings::kDarkRadio));
    QVERIFY(ProgramWindow::Click(window, dialog + ProgramWindow::Settings::kOkButton));

    // The program quits and its companion starts it again once it has gone.
    QVERIFY2(first->WaitForExit() == 0, first->StandardError().right(3000).constData());
    RestartedInstance second;
    QVERIFY(second.WaitReady(home, first->Pid(), 2));
    QCOMPARE(home.Setting("app_theme_color").toString(), QString("false"));

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    window = ProgramWindow::WaitShown(second.pid);
    QVERIFY(!window.isEmpty());
    QVERIFY(ProgramWindow::WaitColour(window, blank, QColor("#222222")));

    QVERIFY(second.End());
    QCOMPARE(HistoryTexts(home.HistoryFile()), texts);
    if (maximum)
        QCOMPARE(home.Setting("stack/stack_max_item_count").toInt(), maximum);
}

// The slider, moved far below a long history by a stray click: OK asks before it
// cuts the history, and Cancel there keeps the rows and the stored count.
void TestSettingsJourney::lowerCountAsksAndCancelKeepsRows()
{
    ProgramHome home;
    home.SkipFirstStart();
    home.SetSetting("app_theme_color", true);
    home.SetSetting("stack/stack_max_item_count", 10000);
    QStringList texts;
    for (int i = 0; i < 9999; ++i)
        texts << QString("earlier copy %1").arg(i);
    WriteListFile(home.HistoryFile(), TextRows(texts));
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    const QString window = ProgramWindow::WaitShown(program.Pid());
    QVERIFY(!window.isEmpty());
    const QPoint dialog = ProgramWindow::Settings::Open(window);
    QVERIFY(!dialog.isNull());
    QVERIFY(ProgramWindow::Settings::ClickAndSettle(window, dialog, ProgramWindow::Settings::kClipboardTab));
    QVERIFY(ProgramWindow::Settings::ClickAndSettle(window, dialog, ProgramWindow::Settings::kMaxCountSlider));
    // The dialog as it is, with the pointer on its title, where it lights nothing up.
    const QRect area(dialog, ProgramWindow::Settings::kSize);
    const QPoint title = dialog + QPoint(ProgramWindow::Settings::kSize.width() / 2, 20);
    QVERIFY(ProgramWindow::MoveTo(window, title));
    QVERIFY(ProgramWindow::WaitSettled(window));
    const QImage moved = ProgramWindow::Grab(window).copy(area);
    QVERIFY(ProgramWindow::Click(window, dialog + ProgramWindow::Settings::kOkButton));

    // The confirm comes over the dialog, which stays where it is.
    const QPoint confirm = ProgramWindow::DialogOrigin(window, ProgramWindow::Confirm::kSize);
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::WaitColour(window, confirm + QPoint(150, 20), Qt::white));
    QVERIFY(ProgramWindow::Click(window, confirm + ProgramWindow::Confirm::kCancelButton));
    QVERIFY(ProgramWindow::WaitSettled(window));
    // Back on the dialog, as it was.
    QVERIFY(ProgramWindow::MoveTo(window, title));
    QVERIFY(ProgramWindow::WaitSettled(window));
    // A slow machine may still be fading the confirm out.
    QTRY_COMPARE_WITH_TIMEOUT(ProgramWindow::Grab(window).copy(area), moved, 10000);
    QVERIFY(ProgramWindow::Click(window, dialog + ProgramWindow::Settings::kCancelButton));
    QVERIFY(ProgramWindow::WaitSettled(window));

    QCOMPARE(program.Terminate(), 0);
    QCOMPARE(HistoryTexts(home.HistoryFile()), texts);
    QCOMPARE(home.Setting("stack/stack_max_item_count").toInt(), 10000);
}

// Settings stays open on its Clipboard page, which takes the shortcuts' keys
// while the user is there; the user goes to a terminal, and the quick-paste
// shortcut pastes into it.
void TestSettingsJourney::hotKeysWorkWithSettingsBehindAnotherWindow()
{
    ProgramHome home;
    home.SkipFirstStart();
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    const auto copy = Copy("pasted with Settings open");
    QVERIFY(copy);

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    const QString window = ProgramWindow::WaitShown(program.Pid());
    QVERIFY(!window.isEmpty());
    QVERIFY(ProgramWindow::WaitColour(window, QPoint(600, 400), QColor("#fafafa")));
    const QPoint dialog = ProgramWindow::Settings::Open(window);
    QVERIFY(!dialog.isNull());
    QVERIFY(ProgramWindow::Settings::ClickAndSettle(window, dialog, ProgramWindow::Settings::kClipboardTab));
    QTRY_VERIFY(KeyIsFree("Ctrl+Shift+V"));

    PasteTargetProcess terminal;
    // It logs what it shows to its standard output (-lf -).
    QVERIFY(terminal.Start("xterm", {"-l", "-lf", "-", "-e", "bash", TEST_SOURCE_DIR "/support/programs/readline.sh"}));
    QVERIFY(terminal.Activate());
    // The program takes the shortcuts back once it sees the terminal come to the front.
    QTRY_VERIFY(!KeyIsFree("Ctrl+Shift+V"));
    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+v"}));
    // The quick-paste window is 500 x 600.
    QTRY_VERIFY_WITH_TIMEOUT(!TestDesktop::VisibleWindowOfSize(program.Pid(), QSize(500, 600)).isEmpty(),
                             TestDesktop::kFirstShowTimeoutMs);
    QVERIFY(ProgramWindow::Xdotool({"key", "1"}));
    QVERIFY2(terminal.Shows("pasted with Settings open"), qPrintable(terminal.Text()));
    QCOMPARE(program.Terminate(), 0);
}

QTEST_MAIN(TestSettingsJourney)
#include "tst_settingsjourney.moc"
