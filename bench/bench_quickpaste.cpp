// Quick paste on the whole program, as a user meets it: the hot key to the
// window on screen (the first time after a start, with cold caches in a new
// home and with warm ones at later starts in that home; then shown again), a
// digit key to its text in the program pasted into, and one search keystroke
// to the rows redrawn, with a history of 300 items. Beside CopyQ doing the
// same with its menu at the pointer (a global shortcut that opens it, its
// digits, its type-to-search), in the same run, with the ratios of the first shows.
// Then what the first show costs with a history of 10,000 items: the CPU from
// the hot key to 1.2 s after the window is drawn (what it keeps drawing after it
// shows counts), and the memory (PSS) it adds, beside CopyQ's menu likewise.
// Both run as programs of their own; this one sends the keys with xdotool and
// watches the screen and the target, so both are timed alike, from starting
// xdotool. Run on an X server with openbox and trayer (the tests' desktop).
#include "bench/support/benchtools.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"
#include "support/pastetargetprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kItems = 300;
const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                                                                     : 20;
constexpr int kTimeoutMs = 5000;
// Later starts whose first show is timed with warm caches.
constexpr int kStarts = 10;
// A first show comes a while after the start, as a user's does (as in
// bench_mainwindow); each is the first of a program started for it. By then
// the program has made and drawn its window, hidden (0.6 to 0.7 s after ready).
constexpr int kIdleAfterStartMs = 1000;

// The first show's cost is taken with a long history, in fresh starts.
constexpr int kLongItems = 10000;
constexpr int kCostStarts = 3;
// How long after the window is drawn its CPU still counts: anything still moving in it.
constexpr int kAfterShowMs = 1200;

// Where the pointer rests: Varnekit centres its window on the screen, CopyQ
// opens its menu with the corner at the pointer; both cover the area below-right.
const QPoint kPointer(640, 512);

// Milliseconds on clock until done() holds, looking as often as the events
// allow; -1 after the time-out.
double WaitFor(const std::function<bool()>& done, const QElapsedTimer& clock)
{
    while (clock.elapsed() < kTimeoutMs) {
        if (done())
            return clock.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return -1;
}

// A small area of the screen as it is drawn now.
class ScreenArea
{
public:
    explicit ScreenArea(const QRect& area)
        : m_area(area)
    {
    }
    QImage Now() const
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, m_area.x(), m_area.y(), m_area.width(), m_area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Milliseconds on clock until the area differs from (or, same: equals) the
    // picture; -1 after the time-out.
    double WaitUntil(const QImage& picture, bool same, const QElapsedTimer& clock) const
    {
        return WaitFor([&] { return (Now() == picture) == same; }, clock);
    }
    // Milliseconds on clock until most of the area is light, as the windows'
    // backgrounds are on the dark screen: a window mapped but not drawn yet is
    // not shown yet; -1 after the time-out.
    double WaitDrawn(const QElapsedTimer& clock) const
    {
        return WaitFor(
            [&] {
                const QImage now = Now();
                int light = 0;
                for (int y = 0; y < now.height(); ++y)
                    for (int x = 0; x < now.width(); ++x)
                        light += qGray(now.pixel(x, y)) > 200;
                return light * 2 > now.width() * now.height();
            },
            clock);
    }

private:
    QRect m_area;
};

bool Xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

// A key typed by xdotool, started with the clock; it is let finish (a key
// left pressed would spoil every later step).
class KeyStroke
{
public:
    KeyStroke(const QString& key, QElapsedTimer* clock)
    {
        clock->start();
        m_xdotool.start("xdotool", {"key", key});
    }
    ~KeyStroke()
    {
        if (!m_xdotool.waitForFinished(kTimeoutMs))
            m_xdotool.kill();
        m_xdotool.waitForFinished();
    }
    KeyStroke(const KeyStroke&) = delete;
    KeyStroke& operator=(const KeyStroke&) = delete;

private:
    QProcess m_xdotool;
};

QString ClipboardText()
{
    return QString::fromUtf8(ToolOutput("xclip", {"-selection", "clipboard", "-o"}, 5000));
}

struct Results
{
    QStringList failures;
    double first_show = -1;
    // The first shows of later starts in the same home.
    Figures warm_first_show;
    Figures warm_show;
    Figures digit;
    Figures search;
    Figures search_settled;
};

// What differs between the two programs.
struct Subject
{
    QString hot_key;
    // Keys that put the keyboard into its search ("" when typing searches at once).
    QString to_search;
    QRect window_area;
    QRect first_row_label;
    QRect rows;
    // The text of its third row now, and what the clipboard holds once a paste of it is over.
    std::function<QString()> third_row;
    std::function<QString(const QString& pasted)> clipboard_after;
};

// Opens and closes the program's window with its keys, timed on one clock.
class WindowKeys
{
public:
    // Takes the screen at the window's place as it is now, empty.
    WindowKeys(const Subject& s, PasteTargetProcess& target)
        : m_subject(s)
        , m_target(target)
        , m_window(s.window_area)
        , m_empty(m_window.Now())
    {
    }
    // The target in front, then the hot key to the window drawn: ms, or -1.
    double Open()
    {
        if (!m_target.Activate())
            return -1;
        KeyStroke key(m_subject.hot_key, &clock);
        return m_window.WaitDrawn(clock);
    }
    // Esc until the window is gone. A window just drawn may not have taken the
    // keyboard yet; CopyQ's menu takes a first Escape to empty its search.
    bool Close()
    {
        QTest::qWait(100);
        for (int escapes = 0; escapes < 3; ++escapes) {
            KeyStroke key("Escape", &clock);
            if (WaitFor([&] { return m_window.Now() == m_empty || clock.elapsed() > 1500; }, clock) >= 0
                && m_window.Now() == m_empty)
                return true;
        }
        return false;
    }
    // Open and close: the time to the window drawn, or -1 when either failed.
    double ShowOnce()
    {
        const double ms = Open();
        return ms >= 0 && Close() ? ms : -1;
    }
    // The window's place is empty again.
    bool Closed() const { return m_window.Now() == m_empty; }

    QElapsedTimer clock;

private:
    const Subject& m_subject;
    PasteTargetProcess& m_target;
    ScreenArea m_window;
    QImage m_empty;
};

// Runs the steps on a running program; the target is in front and the screen empty at the window's place.
Results Measure(const Subject& s, PasteTargetProcess& target)
{
    Results r;
    WindowKeys keys(s, target);
    QElapsedTimer& clock = keys.clock;
    const auto open = [&] { return keys.Open(); };
    const auto close = [&] { return keys.Close(); };
    r.first_show = keys.ShowOnce();
    if (r.first_show < 0)
        r.failures << "first show";

    std::vector<double> shows;
    for (int i = 0; i < kRounds; ++i) {
        QTest::qWait(100);
        const double ms = open();
        if (ms < 0 || !close())
            r.failures << "warm show";
        else
            shows.push_back(ms);
    }
    r.warm_show = Summarise(shows);

    std::vector<double> digits;
    for (int i = 0; i < kRounds; ++i) {
        const QString third = s.third_row();
        if (open() < 0) {
            r.failures << "show before a digit";
            continue;
        }
        QTest::qWait(100);
        const int before = target.Text().size();
        KeyStroke key("3", &clock);
        const double ms = WaitFor([&] { return target.Text().mid(before) == third; }, clock);
        if (ms < 0) {
            r.failures << "digit: " + target.Text().right(80);
            continue;
        }
        digits.push_back(ms);
        // The newest item back on the clipboard: the paste is over.
        if (!QTest::qWaitFor([&] { return ClipboardText() == s.clipboard_after(third); }, kTimeoutMs)
            || WaitFor([&] { return keys.Closed(); }, clock) < 0)
            r.failures << "after the digit";
    }
    r.digit = Summarise(digits);

    const ScreenArea label(s.first_row_label);
    const ScreenArea rows(s.rows);
    std::vector<double> searches;
    std::vector<double> settled;
    for (int i = 0; i < kRounds; ++i) {
        if (open() < 0) {
            r.failures << "show before a search";
            continue;
        }
        if (!s.to_search.isEmpty())
            KeyStroke to_search(s.to_search, &clock);
        QTest::qWait(300);
        const QImage before = label.Now();
        // "7": row 0 ("history item 0: ...") leaves, the first match is row 7.
        KeyStroke key("7", &clock);
        const double ms = label.WaitUntil(before, false, clock);
        if (ms < 0)
            r.failures << "search";
        else
            searches.push_back(ms);
        // Settled: the last change before the rows stay still for 300 ms.
        QImage last = rows.Now();
        double last_change = ms;
        WaitFor(
            [&] {
                const QImage now = rows.Now();
                const double at = clock.nsecsElapsed() / 1e6;
                if (now != last) {
                    last = now;
                    last_change = at;
                }
                return at - last_change >= 300;
            },
            clock);
        if (ms >= 0)
            settled.push_back(last_change);
        if (!close())
            r.failures << "close after a search";
    }
    r.search = Summarise(searches);
    r.search_settled = Summarise(settled);
    return r;
}

// What a first show costs the program: CPU (ms) and the memory it adds (PSS, MiB).
struct ShowCost
{
    Figures cpu_ms;
    Figures pss_mib;
    QStringList failures;
};

// The program idled since its start; the target is in front and the screen empty at the window's place.
bool MeasureFirstShowCost(const Subject& s, PasteTargetProcess& target, qint64 pid, std::vector<double>* cpu,
                          std::vector<double>* pss)
{
    WindowKeys keys(s, target);
    const double cpu_before = CpuMs(pid);
    const Memory before = MemoryOf(pid);
    if (keys.Open() < 0)
        return false;
    QTest::qWait(kAfterShowMs);
    cpu->push_back(CpuMs(pid) - cpu_before);
    pss->push_back((MemoryOf(pid).pss_kb - before.pss_kb) / 1024.0);
    return keys.Close();
}

ShowCost VarnekitFirstShowCost(const Subject& s, PasteTargetProcess& target)
{
    ShowCost cost;
    ProgramHome home;
    // The settings dialog offers no more than 300; a history file or a peer can bring more.
    home.SetSetting("stack/stack_max_item_count", 2 * kLongItems);
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    FillHistory(home, kLongItems, 0);
    std::vector<double> cpu;
    std::vector<double> pss;
    for (int start = 0; start < kCostStarts; ++start) {
        VarnekitProcess program(home);
        if (!program.WaitReady() || (QTest::qWait(kIdleAfterStartMs), false)
            || !MeasureFirstShowCost(s, target, program.Pid(), &cpu, &pss))
            cost.failures << "first show with a long history";
        program.Terminate();
    }
    cost.cpu_ms = Summarise(cpu);
    cost.pss_mib = Summarise(pss);
    return cost;
}

// Its menu at the pointer, opened by the same hot key. The step that failed, or "".
QString SetUpCopyq(CopyqPeer& peer, int items)
{
    if (!peer.Start() || !QTest::qWaitFor([&] { return peer.Client({"size"}, nullptr, 2000); }, 30000))
        return "start";
    // A new server may take in what the clipboard holds as its first item: it goes first.
    if (!peer.Client({"eval", "while (size() > 0) remove(0)"}) || !peer.WaitReady(0))
        return "empty";
    // It may take in the clipboard again meanwhile: an item more.
    const auto holds_all = [&] {
        QByteArray size;
        return peer.Client({"size"}, &size, 2000) && size.trimmed().toInt() >= items;
    };
    if (!peer.Fill(items, 0))
        return "fill";
    if (!QTest::qWaitFor(holds_all, 120000))
        return "fill: not all items arrived";
    if (!peer.Client({"eval",
                      "setCommands([{name: 'quick paste', isGlobalShortcut: true,"
                      " globalShortcuts: ['ctrl+shift+v'], cmd: 'copyq: menu()'}])"}))
        return "hot key";
    return QString();
}

ShowCost CopyqFirstShowCost(const Subject& s, PasteTargetProcess& target)
{
    ShowCost cost;
    const QString copyq_home = CopyqPeer::NewHome();
    {
        CopyqPeer filler(copyq_home);
        const QString failed = SetUpCopyq(filler, kLongItems);
        if (!failed.isEmpty()) {
            cost.failures << "CopyQ could not be set up with a long history: " + failed;
            return cost;
        }
    }
    std::vector<double> cpu;
    std::vector<double> pss;
    for (int start = 0; start < kCostStarts; ++start) {
        CopyqPeer again(copyq_home);
        // Its global shortcut is taken a moment after its client answers.
        if (!again.Start() || !QTest::qWaitFor([&] { return again.Client({"size"}, nullptr, 2000); }, 30000)
            || (QTest::qWait(kIdleAfterStartMs), false) || !MeasureFirstShowCost(s, target, again.Pid(), &cpu, &pss))
            cost.failures << "first show with a long history";
    }
    cost.cpu_ms = Summarise(cpu);
    cost.pss_mib = Summarise(pss);
    return cost;
}

void Print(const char* name, const ShowCost& c)
{
    std::printf("  %s, first show with %d items (median of %d starts, worst):\n", name, kLongItems, c.cpu_ms.count);
    std::printf("    CPU from the hot key to %d ms after the window is drawn: %7.1f ms (worst %7.1f)\n", kAfterShowMs,
                c.cpu_ms.median, c.cpu_ms.worst);
    std::printf("    memory the first show adds (PSS):                   %7.1f MiB (worst %5.1f)\n", c.pss_mib.median,
                c.pss_mib.worst);
    for (const QString& failure : c.failures)
        std::printf("    failed or timed out: %s\n", qPrintable(failure));
}

void Print(const char* name, const Results& r)
{
    std::printf("  %s:\n", name);
    std::printf("    hot key to window drawn, first time, cold caches: %7.1f ms (the first start in a new home)\n",
                r.first_show);
    std::printf("    hot key to window drawn, first time, warm caches: %7.1f ms (worst %7.1f; %d later starts)\n",
                r.warm_first_show.median, r.warm_first_show.worst, r.warm_first_show.count);
    std::printf("    hot key to window drawn, shown again:         %7.1f ms (worst %7.1f)\n", r.warm_show.median,
                r.warm_show.worst);
    std::printf("    digit key to its text in the target:          %7.1f ms (worst %7.1f)\n", r.digit.median,
                r.digit.worst);
    std::printf("    search keystroke to the first row redrawn:    %7.1f ms (worst %7.1f)\n", r.search.median,
                r.search.worst);
    std::printf("    search keystroke to the rows at rest:         %7.1f ms (worst %7.1f)\n", r.search_settled.median,
                r.search_settled.worst);
    for (const QString& failure : r.failures)
        std::printf("    failed or timed out: %s\n", qPrintable(failure));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;
    PasteTargetProcess target;
    if (!target.Start(TEST_PROGRAM_DIR "/pastetarget")
        || !Xdotool({"windowmove", "--sync", QString::number(target.Window()), "0", "800"})
        || !Xdotool({"mousemove", "--sync", QString::number(kPointer.x()), QString::number(kPointer.y())})) {
        std::printf("no paste target\n");
        return 1;
    }

    // xdotool's own share of every figure: a key to a plain Qt line edit.
    std::vector<double> bare;
    for (int i = 0; i < kRounds; ++i) {
        target.Activate();
        const int before = target.Text().size();
        QElapsedTimer clock;
        KeyStroke key("x", &clock);
        const double ms = WaitFor([&] { return target.Text().mid(before) == "x"; }, clock);
        if (ms >= 0)
            bare.push_back(ms);
    }
    const Figures xdotool = Summarise(bare);

    std::printf("quick paste, %d items, median of %d (worst), from starting xdotool:\n", kItems, kRounds);
    std::printf("  xdotool, a key to a plain Qt line edit:          %7.1f ms (worst %7.1f)\n", xdotool.median,
                xdotool.worst);

    // The window is 500 x 600 in the middle of the screen; its first row's label at its right.
    // A quick paste changes neither the list nor, once it is over, the clipboard.
    const Subject varnekit{"ctrl+shift+v",
                           "Tab",
                           QRect(kPointer + QPoint(20, 10), QSize(24, 12)),
                           QRect(846, 290, 28, 20),
                           QRect(392, 268, 496, 440),
                           [] { return HistoryItemText(2); },
                           [](const QString&) { return HistoryItemText(0); }};
    Results own;
    ProgramHome home;
    FillHistory(home, kItems, 0);
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    {
        VarnekitProcess program(home);
        if (!program.WaitReady()) {
            std::printf("Varnekit did not start\n");
            return 1;
        }
        QTest::qWait(kIdleAfterStartMs);
        own = Measure(varnekit, target);
        program.Terminate();
    }
    std::vector<double> later;
    for (int start = 0; start < kStarts; ++start) {
        VarnekitProcess program(home);
        const double ms = program.WaitReady() && (QTest::qWait(kIdleAfterStartMs), true)
            ? WindowKeys(varnekit, target).ShowOnce()
            : -1;
        if (ms < 0)
            own.failures << "first show of a later start";
        else
            later.push_back(ms);
        program.Terminate();
    }
    own.warm_first_show = Summarise(later);
    Print("Varnekit", own);
    const ShowCost own_cost = VarnekitFirstShowCost(varnekit, target);
    Print("Varnekit", own_cost);

    if (!CopyqPeer::Available()) {
        std::printf("  CopyQ: not installed, no yardstick\n");
        return own.failures.isEmpty() ? 0 : 1;
    }
    const QString copyq_home = CopyqPeer::NewHome();
    auto peer = std::make_unique<CopyqPeer>(copyq_home);
    if (!SetUpCopyq(*peer, kItems).isEmpty()) {
        std::printf("  CopyQ: could not be set up\n");
        return 1;
    }
    QTest::qWait(kIdleAfterStartMs);
    // Its menu opens at the pointer: the search line, then the items.
    // It moves a pasted item to its top and leaves it on the clipboard.
    const Subject copyq{"ctrl+shift+v",
                        "",
                        QRect(kPointer + QPoint(20, 10), QSize(24, 12)),
                        QRect(kPointer + QPoint(30, 26), QSize(260, 16)),
                        QRect(kPointer + QPoint(2, 24), QSize(300, 120)),
                        [&peer] {
                            QByteArray text;
                            peer->Client({"read", "2"}, &text);
                            return QString::fromUtf8(text);
                        },
                        [](const QString& pasted) { return pasted; }};
    Results other = Measure(copyq, target);
    peer.reset();
    later.clear();
    for (int start = 0; start < kStarts; ++start) {
        CopyqPeer again(copyq_home);
        // Its global shortcut is taken a moment after its client answers.
        const bool ready = again.Start() && again.WaitReady(kItems) && (QTest::qWait(kIdleAfterStartMs), true);
        const double ms = ready ? WindowKeys(copyq, target).ShowOnce() : -1;
        if (ms < 0)
            other.failures << "first show of a later start";
        else
            later.push_back(ms);
    }
    other.warm_first_show = Summarise(later);
    Print("CopyQ (its menu at the pointer)", other);
    const ShowCost other_cost = CopyqFirstShowCost(copyq, target);
    Print("CopyQ", other_cost);

    std::printf("  Varnekit against CopyQ (first shows, ms):\n");
    const auto ratio = [](const char* what, double own_ms, double other_ms) {
        std::printf("    %-30s %7.1f vs %7.1f: %.2fx\n", what, own_ms, other_ms,
                    own_ms > 0 && other_ms > 0 ? own_ms / other_ms : 0.0);
    };
    ratio("cold caches", own.first_show, other.first_show);
    ratio("warm caches", own.warm_first_show.median, other.warm_first_show.median);
    ratio("shown again", own.warm_show.median, other.warm_show.median);
    std::printf("  Varnekit against CopyQ (first show with %d items):\n", kLongItems);
    ratio("CPU (ms)", own_cost.cpu_ms.median, other_cost.cpu_ms.median);
    ratio("PSS added (MiB)", own_cost.pss_mib.median, other_cost.pss_mib.median);
    std::printf("  (figures of a loaded machine vary from run to run; both programs are measured in the same run)\n");
    return own.failures.isEmpty() && own_cost.failures.isEmpty() ? 0 : 1;
}
