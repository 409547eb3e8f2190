#include "app/cmain.h"
#include "programwindow.h"
#include "support/app/runningapp.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// Copies happen a while apart, as a user's do.
constexpr int kBetweenCopiesMs = 900;

// Where the Settings dialog's controls are, from its top left corner (550 x 380).
const QSize kSettingsSize(550, 380);
const QPoint kDarkRadio(181, 113);
const QPoint kOkButton(504, 353);

std::unique_ptr<XclipOwner> Copy(const QByteArray& text)
{
    auto xclip = StartXclip(text);
    QTest::qWait(kBetweenCopiesMs);
    return xclip;
}

// The instance that holds the program's lock in a home (the one the companion started).
qint64 LockHolder(const ProgramHome& home)
{
    return ReadFile(home.Cache() + "/Varnekit.lock").split('\n').value(0).toLongLong();
}

// True while the process runs; a zombie has ended already.
bool Running(qint64 pid)
{
    const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return pid > 0 && close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

// Ends the restarted instance (it is no child of the test) as a session's end would.
struct RestartedInstance
{
    qint64 pid = 0;
    ~RestartedInstance() { End(); }
    bool End()
    {
        if (!Running(pid))
            return true;
        ::kill(pid_t(pid), SIGTERM);
        return QTest::qWaitFor([this] { return !Running(pid); }, 20000);
    }
};

} // namespace

// Settings on the real program: Dark and OK restart it through its companion,
// and it comes back dark, with its history.
class TestSettingsJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void darkThemeAfterRestart_data();
    void darkThemeAfterRestart();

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
    home.SetSetting("connect/connect_port", QString::number(RunningApp::FreePort()));
    home.SetSetting("app_version", "1.5.1");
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
    for (const QByteArray text : {"first copy", "second copy", "third copy"})
        copies.push_back(Copy(text));

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    QString window = ProgramWindow::WaitShown(first->Pid());
    QVERIFY(!window.isEmpty());
    const QPoint blank(600, 400);
    QVERIFY(ProgramWindow::WaitColour(window, blank, QColor("#fafafa")));

    QVERIFY(ProgramWindow::Keys(window, {"ctrl+comma"}));
    const QPoint dialog = ProgramWindow::DialogOrigin(window, kSettingsSize);
    QVERIFY(ProgramWindow::WaitColour(window, dialog + QPoint(kSettingsSize.width() / 2, 300), Qt::white));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, dialog + kDarkRadio));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, dialog + kOkButton));

    // The program quits and its companion starts it again once it has gone.
    QVERIFY2(first->WaitForExit() == 0, first->StandardError().right(3000).constData());
    const qint64 old_pid = first->Pid();
    RestartedInstance second;
    QVERIFY(QTest::qWaitFor(
        [&] {
            second.pid = LockHolder(home);
            return Running(second.pid) && second.pid != old_pid
                && ReadFile(home.Log()).count(CMain::kLogStartupMime) == 2;
        },
        30000));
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

QTEST_MAIN(TestSettingsJourney)
#include "tst_settingsjourney.moc"
