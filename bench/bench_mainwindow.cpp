// The main window on the whole program, as a user meets it: from the hot key
// (xdotool key ctrl+shift+c) to the window mapped (the window manager lists
// it) and drawn (its first row shows the current row's marker), with a history
// of 300 items. The first show of a start with cold caches (the first start in
// a new home: no cache of the user's yet) and with warm caches (every later
// start in that home, median of 19), and the shows after hiding (median of 20).
// Then one keystroke in the search box to the filtered list on screen (the
// first changed frame, and the list settled), and the program's memory before
// the first show, after it and after hiding. Beside it CopyQ with the same 300
// items, in the same run: `copyq show` to its window mapped and drawn, and its
// memory after its first show; then the ratios.
// Run on an X server (scripts/bench); it starts openbox and trayer itself.
#include "bench/support/benchtools.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRuns = 20;
constexpr int kTimeoutMs = 10000;
// Geometry of the list: under the 52-pixel title bar, 48-pixel rows.
constexpr int kRowTop = 52;
constexpr int kRowHeight = 48;
const QColor kAccent("#e91e63");

QElapsedTimer g_clock;

double Now()
{
    return g_clock.nsecsElapsed() / 1e6;
}

// The windows the window manager lists (_NET_CLIENT_LIST), followed as it
// changes; each window is stamped with the arrival of the change that listed it.
class ClientList
{
public:
    ClientList()
    {
        QObject::connect(&m_xprop, &QProcess::readyReadStandardOutput, [this] { Read(); });
        m_xprop.start("xprop", {"-root", "-spy", "_NET_CLIENT_LIST"});
        m_ready = m_xprop.waitForStarted() && WaitFor([this] { return m_changes > 0; }, 5000);
    }
    ~ClientList()
    {
        m_xprop.kill();
        m_xprop.waitForFinished();
    }

    // Waits until a window not in `before` is listed; its id, and when it was listed (ms), or 0.
    WId WaitNew(const QSet<WId>& before, double* at)
    {
        WId found = 0;
        const bool listed = WaitFor(
            [&] {
                for (WId w : qAsConst(m_windows)) {
                    if (!before.contains(w)) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            kTimeoutMs);
        *at = m_listed_at.value(found);
        return listed ? found : 0;
    }
    bool WaitGone(WId window)
    {
        return WaitFor([&] { return !m_windows.contains(window); }, kTimeoutMs);
    }
    QSet<WId> Windows() const { return m_windows; }
    bool Ready() const { return m_ready; }

private:
    void Read()
    {
        while (m_xprop.canReadLine()) {
            const QString line = QString::fromUtf8(m_xprop.readLine());
            const double now = Now();
            QSet<WId> windows;
            for (const QString& id : line.section('#', 1).split(',', Qt::SkipEmptyParts))
                windows.insert(WId(id.trimmed().toULongLong(nullptr, 16)));
            for (WId w : qAsConst(windows)) {
                if (!m_windows.contains(w))
                    m_listed_at.insert(w, now);
            }
            m_windows = windows;
            ++m_changes;
        }
    }

    QProcess m_xprop;
    QSet<WId> m_windows;
    // When each window was last added to the list.
    QHash<WId, double> m_listed_at;
    int m_changes = 0;
    bool m_ready = false;
};

QImage Grab(WId window, const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(window, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// Polls the window's area until `done` accepts what it shows; when (ms), or -1.
double WaitShown(WId window, const QRect& area, const std::function<bool(const QImage&)>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < kTimeoutMs) {
        const QImage shown = Grab(window, area);
        if (!shown.isNull() && done(shown))
            return Now();
        QCoreApplication::processEvents();
    }
    return -1;
}

// The first row of the list carries the current row's marker.
double WaitRowZeroMarked(WId window)
{
    return WaitShown(window, QRect(1, kRowTop + kRowHeight / 2, 2, 2),
                     [](const QImage& shown) { return shown.pixelColor(0, 0) == kAccent; });
}

// Something is painted: the area holds more than one colour.
double WaitPainted(WId window, const QRect& area)
{
    return WaitShown(window, area, [](const QImage& shown) {
        const QRgb first = shown.pixel(0, 0);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != first)
                    return true;
        return false;
    });
}

bool Xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

// Sends a key without waiting for xdotool to end, so arrivals are stamped as they come.
class KeyPress
{
public:
    explicit KeyPress(const QString& key) { m_xdotool.start("xdotool", {"key", key}); }
    ~KeyPress() { m_xdotool.waitForFinished(); }

private:
    QProcess m_xdotool;
};

struct ShowTimes
{
    std::vector<double> mapped;
    std::vector<double> drawn;
    int missed = 0;
};

// Presses the hot key and times the window to mapped and drawn; its id, or 0.
WId ShowByHotKey(ClientList& clients, ShowTimes& times)
{
    const QSet<WId> before = clients.Windows();
    const double start = Now();
    KeyPress key("ctrl+shift+c");
    double mapped = 0;
    const WId window = clients.WaitNew(before, &mapped);
    const double drawn = window ? WaitRowZeroMarked(window) : -1;
    if (!window || drawn < 0) {
        ++times.missed;
        return window;
    }
    times.mapped.push_back(mapped - start);
    times.drawn.push_back(drawn - start);
    return window;
}

// Hides the window with the current row moved off the first one, so that the
// next show's marker comes from a new frame.
bool Hide(ClientList& clients, WId window)
{
    Xdotool({"key", "Down", "Down"});
    QTest::qWait(300);
    Xdotool({"key", "Escape"});
    return clients.WaitGone(window);
}

void Print(const char* what, const std::vector<double>& ms, int missed)
{
    const Figures f = Summarise(ms);
    std::printf("  %-44s median %7.1f ms, worst %7.1f ms (%d runs, %d missed)\n", what, f.median, f.worst, f.count,
                missed);
}

// The first shows of fresh starts, split: the first start in its home (cold
// caches), then the later ones (warm).
struct FirstShows
{
    ShowTimes cold;
    ShowTimes warm;
    ShowTimes& For(int run) { return run == 0 ? cold : warm; }
};

void PrintFirstShows(const FirstShows& shows)
{
    Print("first show, cold caches, to mapped", shows.cold.mapped, shows.cold.missed);
    Print("first show, cold caches, to drawn", shows.cold.drawn, shows.cold.missed);
    Print("first show, warm caches, to mapped", shows.warm.mapped, shows.warm.missed);
    Print("first show, warm caches, to drawn", shows.warm.drawn, shows.warm.missed);
}

double MedianOf(const std::vector<double>& ms)
{
    return Summarise(ms).median;
}

void PrintRatio(const char* what, double own, double other)
{
    if (own > 0 && other > 0)
        std::printf("  %-44s %7.1f vs %7.1f: %.2fx\n", what, own, other, own / other);
    else
        std::printf("  %-44s not measured\n", what);
}

struct KeystrokeTimes
{
    std::vector<double> first_change;
    std::vector<double> settled;
    int missed = 0;
};

// One keystroke in the search box: "7" keeps items 7, 17, 27, 70..79, ... of
// the 300, so the first rows change. Timed to the first frame that differs
// and to the frame equal to the settled result.
KeystrokeTimes SearchKeystroke(WId window)
{
    KeystrokeTimes times;
    const QRect list(16, kRowTop, 280, 3 * kRowHeight);
    // A first search and its undoing leave the list as every later keystroke finds it (no current row).
    Xdotool({"key", "ctrl+f"});
    Xdotool({"key", "7"});
    QTest::qWait(1500);
    const QImage filtered = Grab(window, list);
    Xdotool({"key", "BackSpace"});
    QTest::qWait(1500);
    const QImage all = Grab(window, list);
    if (filtered.isNull() || filtered == all) {
        times.missed = kRuns;
        return times;
    }
    bool reset = true;
    for (int i = 0; i < kRuns; ++i) {
        // A keystroke on a list that never came back to all rows would change
        // nothing it is timed by: that run is a miss, and the list gets another undo.
        if (!reset) {
            ++times.missed;
            Xdotool({"key", "BackSpace"});
            reset = WaitShown(window, list, [&](const QImage& shown) { return shown == all; }) >= 0;
            continue;
        }
        QTest::qWait(400);
        const double start = Now();
        KeyPress key("7");
        const double changed = WaitShown(window, list, [&](const QImage& shown) { return shown != all; });
        const double settled = WaitShown(window, list, [&](const QImage& shown) { return shown == filtered; });
        if (changed < 0 || settled < 0)
            ++times.missed;
        else {
            times.first_change.push_back(changed - start);
            times.settled.push_back(settled - start);
        }
        Xdotool({"key", "BackSpace"});
        reset = WaitShown(window, list, [&](const QImage& shown) { return shown == all; }) >= 0;
    }
    return times;
}

// The environment CopyQ's clients of that home run in.
QProcessEnvironment CopyqEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    return env;
}

QString Kb(const Memory& m)
{
    return QString("RSS %1 MiB, PSS %2 MiB").arg(m.rss_kb / 1024.0, 0, 'f', 1).arg(m.pss_kb / 1024.0, 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_clock.start();
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;
    ClientList clients;
    if (!clients.Ready()) {
        std::printf("the window manager's list of windows cannot be followed\n");
        return 1;
    }
    ProgramHome home;
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    FillHistory(home, 300, 30);

    FirstShows first;
    ShowTimes warm;
    KeystrokeTimes keystroke;
    Memory before_show;
    Memory after_show;
    Memory after_hide;
    for (int run = 0; run < kRuns; ++run) {
        VarnekitProcess program(home);
        if (!program.WaitReady()) {
            std::printf("Varnekit did not start\n");
            return 1;
        }
        QTest::qWait(1000);
        if (run == 0)
            before_show = MemoryOf(program.Pid());
        WId window = ShowByHotKey(clients, first.For(run));
        if (!window)
            continue;
        if (run == 0) {
            QTest::qWait(1000);
            after_show = MemoryOf(program.Pid());
            keystroke = SearchKeystroke(window);
            for (int i = 0; i < kRuns && window; ++i) {
                if (!Hide(clients, window))
                    break;
                if (i == 0) {
                    QTest::qWait(1000);
                    after_hide = MemoryOf(program.Pid());
                }
                QTest::qWait(300);
                window = ShowByHotKey(clients, warm);
            }
        }
        if (window)
            Hide(clients, window);
        program.Terminate();
    }

    std::printf("main window with 300 items (30 of them pictures), from `xdotool key ctrl+shift+c`:\n");
    PrintFirstShows(first);
    Print("shown again after hiding, to mapped", warm.mapped, warm.missed);
    Print("shown again after hiding, to drawn", warm.drawn, warm.missed);
    std::printf("one keystroke in the search box (\"7\": 300 rows filtered), from `xdotool key 7`:\n");
    Print("to the first changed frame of the list", keystroke.first_change, keystroke.missed);
    Print("to the filtered list settled", keystroke.settled, keystroke.missed);
    std::printf("memory of the program (with its children):\n");
    std::printf("  before the first show: %s\n", qPrintable(Kb(before_show)));
    std::printf("  after the first show:  %s\n", qPrintable(Kb(after_show)));
    std::printf("  after hiding:          %s\n", qPrintable(Kb(after_hide)));

    if (!CopyqPeer::Available()) {
        std::printf("CopyQ: not installed, no yardstick\n");
        return 0;
    }
    const QString copyq_home = CopyqPeer::NewHome();
    {
        CopyqPeer filler(copyq_home);
        if (!filler.Start() || !filler.WaitReady(0) || !filler.Fill(300, 30) || !filler.WaitReady(300)) {
            std::printf("CopyQ: could not be filled\n");
            return 0;
        }
    }
    FirstShows copyq_first;
    ShowTimes copyq_warm;
    Memory copyq_after_show;
    for (int run = 0; run < kRuns; ++run) {
        CopyqPeer peer(copyq_home);
        if (!peer.Start() || !peer.WaitReady(300)) {
            std::printf("CopyQ: did not start\n");
            return 0;
        }
        for (int i = 0; i < (run == 0 ? kRuns + 1 : 1); ++i) {
            ShowTimes& times = i == 0 ? copyq_first.For(run) : copyq_warm;
            const QSet<WId> before = clients.Windows();
            const double start = Now();
            QProcess show;
            show.setProcessEnvironment(CopyqEnvironment(copyq_home));
            show.setStandardOutputFile(QProcess::nullDevice());
            show.setStandardErrorFile(QProcess::nullDevice());
            show.start("copyq", {"show"});
            double mapped = 0;
            const WId window = clients.WaitNew(before, &mapped);
            const double drawn = window ? WaitPainted(window, QRect(20, 60, 200, 120)) : -1;
            if (!window || drawn < 0)
                ++times.missed;
            else {
                times.mapped.push_back(mapped - start);
                times.drawn.push_back(drawn - start);
            }
            show.waitForFinished();
            if (run == 0 && i == 0) {
                QTest::qWait(1000);
                copyq_after_show = MemoryOf(peer.Pid());
            }
            peer.Client({"hide"});
            if (window)
                clients.WaitGone(window);
            QTest::qWait(300);
        }
    }
    std::printf("CopyQ %s with the same 300 items, from starting `copyq show`:\n",
                qPrintable(QString::fromUtf8(ToolOutput("copyq", {"--version"})).section('\n', 0, 0)));
    PrintFirstShows(copyq_first);
    Print("shown again after hiding, to mapped", copyq_warm.mapped, copyq_warm.missed);
    Print("shown again after hiding, to drawn", copyq_warm.drawn, copyq_warm.missed);
    std::printf("  memory after the first show (with its children): %s\n", qPrintable(Kb(copyq_after_show)));

    std::printf("Varnekit against CopyQ (the first shows to drawn; memory after the first show):\n");
    PrintRatio("first show, cold caches (ms)", MedianOf(first.cold.drawn), MedianOf(copyq_first.cold.drawn));
    PrintRatio("first show, warm caches (ms)", MedianOf(first.warm.drawn), MedianOf(copyq_first.warm.drawn));
    PrintRatio("shown again after hiding (ms)", MedianOf(warm.drawn), MedianOf(copyq_warm.drawn));
    PrintRatio("PSS after the first show (MiB)", after_show.pss_kb / 1024.0, copyq_after_show.pss_kb / 1024.0);
    std::printf("(figures of a loaded machine vary from run to run; both programs are measured in the same run)\n");
    return 0;
}
