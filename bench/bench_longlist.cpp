// Long lists on the whole program: a history of 10,000 items, in the main
// window and in quick paste. Two figures per window:
// - the longest stall of the program's event loop while a search for a row deep
//   in the list is typed, and while it is cleared: the program owns the
//   clipboard, and this process asks it for the clipboard's text over and over,
//   as a paste into any other program does; the longest wait for an answer is
//   the longest stall (a paste anywhere waits that long);
// - Home and End, from the key to the list at rest on screen (unchanged for 300 ms),
//   watched over an area of the same size at the top left of each list.
// Beside CopyQ with the same 10,000 items in its main window (`copyq show`),
// which has the same keys; it owns the clipboard the same way. Keys are sent with
// xdotool, so both are timed alike. Run on an X server (scripts/bench); it
// starts openbox and trayer itself.
#include "bench/support/benchtools.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

constexpr int kItems = 10000;
const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
// The search finds one row, deep in the list.
const QString kSearch = "item 9876:";
// How long Qt waits for the clipboard's owner to answer before it gives up.
constexpr double kClipboardTimeoutMs = 5000;

double Ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Keys typed by xdotool without waiting for it, so the program is watched meanwhile.
class Keys
{
public:
    explicit Keys(const QStringList& args) { m_xdotool.start("xdotool", args); }
    ~Keys() { Wait(); }
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;
    bool Done() const { return m_xdotool.state() == QProcess::NotRunning; }
    void Wait()
    {
        if (!m_xdotool.waitForFinished(10000))
            m_xdotool.kill();
        m_xdotool.waitForFinished();
    }

private:
    QProcess m_xdotool;
};

bool Xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

// Asks the clipboard's owner for its text, as a paste does; how long the answer took (ms).
double AskClipboard()
{
    QElapsedTimer clock;
    clock.start();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (mime)
        (void)mime->data("text/plain");
    return Ms(clock);
}

// The longest wait for an answer while keys are typed and for `after_ms` after
// the last one. Qt gives up after 5 s and asks again: the questions left
// unanswered in a row and the answer that ends them make one stall, and the
// watch goes on until answers come again.
double LongestStall(const QStringList& keys, int after_ms)
{
    double longest = 0;
    double unanswered = 0;
    Keys typing(keys);
    QElapsedTimer since_done;
    while (!since_done.isValid() || since_done.elapsed() < after_ms || unanswered > 0) {
        const double wait = AskClipboard();
        if (wait >= kClipboardTimeoutMs - 100) {
            unanswered += wait;
        } else {
            longest = qMax(longest, unanswered + wait);
            unanswered = 0;
        }
        QCoreApplication::processEvents();
        if (!since_done.isValid() && typing.Done())
            since_done.start();
    }
    return longest;
}

QImage Grab(const QString& window, const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.toULongLong(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// From the key to the last change of the area before it stays still for 300 ms; -1 when nothing changed.
double ToRest(const QString& window, const QRect& area, const QString& key)
{
    const QImage before = Grab(window, area);
    QElapsedTimer clock;
    clock.start();
    Keys press({"key", key});
    QImage last = before;
    double last_change = -1;
    WaitFor(
        [&] {
            const QImage now = Grab(window, area);
            if (now != last) {
                last = now;
                last_change = Ms(clock);
            }
            const double quiet_since = last_change < 0 ? 0 : last_change;
            return press.Done() && last_change >= 0 && Ms(clock) - quiet_since >= 300;
        },
        10000);
    return last_change;
}

bool WaitAtRest(const QString& window, const QRect& area)
{
    QImage last = Grab(window, area);
    QElapsedTimer quiet;
    quiet.start();
    return WaitFor(
        [&] {
            const QImage now = Grab(window, area);
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() >= 300;
        },
        15000);
}

// The part of each list watched for Home and End: as large in every window,
// so that the same number of pixels is compared. It fits each list's rows
// under the window's title row or search bar (CopyQ's window is 421 high).
constexpr QSize kWatched(350, 390);

// What differs between the windows measured.
struct Subject
{
    QString name;
    // Shows the window; its id once it is shown, or "".
    std::function<QString()> show;
    // The watched area of the list in the window.
    QRect list;
    // Keys from the list into its search, and from the search back to the list.
    QStringList to_search;
    QStringList to_list;
};

struct Results
{
    Figures idle;
    Figures end;
    Figures home;
    Figures typed;
    Figures cleared;
    QStringList failures;
};

Results Measure(const Subject& s)
{
    Results r;
    const QString window = s.show();
    if (window.isEmpty() || !WaitAtRest(window, s.list)) {
        r.failures << "the window did not show";
        return r;
    }
    std::vector<double> idle;
    for (int i = 0; i < kRounds; ++i)
        idle.push_back(LongestStall({"sleep", "0.5"}, 500));
    r.idle = Summarise(idle);
    std::vector<double> ends;
    std::vector<double> homes;
    for (int i = 0; i < kRounds; ++i) {
        const double end = ToRest(window, s.list, "End");
        const double home = ToRest(window, s.list, "Home");
        if (end < 0 || home < 0)
            r.failures << "Home or End moved nothing";
        else {
            ends.push_back(end);
            homes.push_back(home);
        }
    }
    r.end = Summarise(ends);
    r.home = Summarise(homes);

    std::vector<double> typed;
    std::vector<double> cleared;
    for (int i = 0; i < kRounds; ++i) {
        if (!s.to_search.isEmpty() && !Xdotool(QStringList{"key", "--delay", "50"} + s.to_search))
            r.failures << "no way into the search";
        typed.push_back(LongestStall({"type", "--delay", "60", kSearch}, 1000));
        cleared.push_back(LongestStall({"key", "--delay", "50", "ctrl+a", "BackSpace"}, 1500));
        WaitAtRest(window, s.list);
        if (!s.to_list.isEmpty())
            Xdotool(QStringList{"key"} + s.to_list);
    }
    r.typed = Summarise(typed);
    r.cleared = Summarise(cleared);
    return r;
}

void Print(const Subject& s, const Results& r)
{
    std::printf("  %s:\n", qPrintable(s.name));
    std::printf("    longest stall in a second without keys (the floor): %6.1f ms (worst %7.1f)\n", r.idle.median,
                r.idle.worst);
    std::printf("    End, from the key to the list at rest:             %7.1f ms (worst %7.1f)\n", r.end.median,
                r.end.worst);
    std::printf("    Home, from the key to the list at rest:            %7.1f ms (worst %7.1f)\n", r.home.median,
                r.home.worst);
    std::printf("    longest stall while \"%s\" is typed:          %7.1f ms (worst %7.1f)\n", qPrintable(kSearch),
                r.typed.median, r.typed.worst);
    std::printf("    longest stall while the search is cleared:         %7.1f ms (worst %7.1f)\n", r.cleared.median,
                r.cleared.worst);
    for (const QString& failure : r.failures)
        std::printf("    failed: %s\n", qPrintable(failure));
}

// The program's window of that type or size, once it shows.
QString WaitWindow(const std::function<QString()>& find)
{
    QString window;
    WaitFor([&] { return !(window = find()).isEmpty(); }, TestDesktop::kFirstShowTimeoutMs);
    return window;
}

bool OwnsClipboard(const QString& text)
{
    return QTest::qWaitFor(
        [&] {
            return QString::fromUtf8(ToolOutput("xclip", {"-selection", "clipboard", "-o"}, 5000)) == text;
        },
        10000);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;
    // The pointer rests away from every window: a row that comes under it
    // after Home or End would fade in its hover mark, which is not the list's jump.
    if (!Xdotool({"mousemove", "1279", "1023"})) {
        std::printf("xdotool did not move the pointer\n");
        return 1;
    }
    std::printf("%d items, median of %d rounds (worst); the longest stall is the longest wait for\n"
                "the clipboard the program owns, from this process, while the keys are typed\n",
                kItems, kRounds);

    ProgramHome home;
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    // The settings dialog offers no more than 300; a history file or a peer can bring more.
    home.SetSetting("stack/stack_max_item_count", 2 * kItems);
    FillHistory(home, kItems, 0);
    VarnekitProcess program(home);
    // At its start the program puts its newest item on the empty clipboard.
    if (!program.WaitReady() || !OwnsClipboard(HistoryItemText(0))) {
        std::printf("Varnekit did not start, or does not own the clipboard\n");
        return 1;
    }
    const qint64 pid = program.Pid();
    // Under the 52-pixel title bar; the quick-paste window's rows under its
    // 54-pixel search bar (its key labels, at the rows' right end, lie outside).
    const Subject main_window{"Varnekit, main window",
                              [pid] {
                                  Xdotool({"key", "ctrl+shift+c"});
                                  return WaitWindow([pid] { return TestDesktop::VisibleWindowOfType(pid, "NORMAL"); });
                              },
                              QRect(QPoint(0, 52), kWatched),
                              {"ctrl+f"},
                              {"Tab"}};
    const Subject quick_paste{"Varnekit, quick paste",
                              [pid] {
                                  Xdotool({"key", "Escape"});
                                  Xdotool({"key", "ctrl+shift+v"});
                                  return WaitWindow(
                                      [pid] { return TestDesktop::VisibleWindowOfSize(pid, QSize(500, 600)); });
                              },
                              QRect(QPoint(1, 56), kWatched),
                              {"Tab"},
                              {"Tab"}};
    const Results own_main = Measure(main_window);
    const Results own_quick = Measure(quick_paste);
    Print(main_window, own_main);
    Print(quick_paste, own_quick);
    program.Terminate();

    if (!CopyqPeer::Available()) {
        std::printf("  CopyQ: not installed, no yardstick\n");
        return 0;
    }
    CopyqPeer peer;
    if (!peer.Start() || !peer.WaitReady(0) || !peer.Fill(kItems, 0) || !peer.WaitReady(kItems, 120000)
        || !peer.Client({"copy", HistoryItemText(0)}) || !OwnsClipboard(HistoryItemText(0))) {
        std::printf("  CopyQ: could not be set up\n");
        return 0;
    }
    // Its main window lists the items under its 22-pixel menu bar; typing there searches them.
    const qint64 copyq_pid = peer.Pid();
    const Subject copyq{
        QString("%1, main window").arg(QString::fromUtf8(ToolOutput("copyq", {"--version"})).section('\n', 0, 0)),
        [&peer, copyq_pid] {
            peer.Client({"show"});
            return WaitWindow([copyq_pid] { return TestDesktop::VisibleWindowOfType(copyq_pid, "NORMAL"); });
        },
        QRect(QPoint(0, 22), kWatched),
        {},
        {}};
    Print(copyq, Measure(copyq));
    return 0;
}
