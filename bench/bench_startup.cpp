// From starting the program to its history being there for the user, with 300
// items (20 pictures) and with 10,000 (20 pictures), beside CopyQ starting with
// the same items. Varnekit is ready once its log says the history is restored
// and the deferred start-up step (hot keys, data sync) has run; CopyQ once its
// own client sees all the items. Both are looked at as often as they allow:
// Varnekit's log every millisecond, CopyQ's client one run after another, and
// since each of its runs takes a while, its figure is also given less one run
// against a ready server (the lower bound of when it was ready). Then the tray:
// the icon embedded. Medians of 10 starts. Run on an X server with openbox and
// trayer (scripts/bench starts them through the tests' desktop).
#include "app/cmain.h"
#include "bench/support/benchtools.h"
#include "clipboard/cclipboardmanager.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kStarts = 10;
constexpr int kPictures = 20;
constexpr int kTimeoutMs = 30000;

struct StartFigures
{
    Figures ready;
    Figures tray;
};

bool LogSaysReady(const QString& log, int offset)
{
    const QByteArray lines = ReadFile(log).mid(offset);
    return lines.contains(CMain::kLogStartupMime) && lines.contains(CClipboardManager::kLogHistoryRestored);
}

bool StartsVarnekit(int items, StartFigures* figures)
{
    ProgramHome home;
    FillHistory(home, items, kPictures);
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    // The settings dialog offers no more than 300; a history file or a peer can bring more.
    home.SetSetting("stack/stack_max_item_count", 2 * items);
    std::vector<double> ready;
    std::vector<double> tray;
    for (int i = 0; i < kStarts; ++i) {
        const int offset = ReadFile(home.Log()).size();
        QElapsedTimer clock;
        clock.start();
        VarnekitProcess program(home);
        if (!WaitFor([&] { return LogSaysReady(home.Log(), offset); }, kTimeoutMs))
            return false;
        ready.push_back(clock.nsecsElapsed() / 1e6);
        if (!WaitFor([] { return TestDesktop::IsEmbeddedInTray("Varnekit"); }, kTimeoutMs))
            return false;
        tray.push_back(clock.nsecsElapsed() / 1e6);
        program.Terminate();
        QTest::qWait(300);
    }
    *figures = {Summarise(ready), Summarise(tray)};
    return true;
}

// Its client's answer with the number of items, timed from the client's start to its end.
bool CopyqSize(const CopyqPeer& peer, int items, double* ms)
{
    QProcess client;
    client.setProcessEnvironment(peer.Environment());
    client.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    client.start("copyq", {"size"});
    if (!client.waitForFinished(5000)) {
        client.kill();
        client.waitForFinished();
        return false;
    }
    *ms = clock.nsecsElapsed() / 1e6;
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0
        && client.readAllStandardOutput().trimmed() == QByteArray::number(items);
}

bool StartsCopyq(int items, StartFigures* figures, Figures* round_trip)
{
    const QString peer_home = CopyqPeer::NewHome();
    {
        CopyqPeer filler(peer_home);
        if (!filler.Start() || !filler.WaitReady(0) || !filler.Fill(items, kPictures) || !filler.WaitReady(items))
            return false;
        filler.Stop();
    }
    std::vector<double> ready;
    std::vector<double> tray;
    std::vector<double> trips;
    for (int i = 0; i < kStarts; ++i) {
        CopyqPeer peer(peer_home);
        QElapsedTimer clock;
        clock.start();
        if (!peer.Start())
            return false;
        double trip = 0;
        while (!CopyqSize(peer, items, &trip)) {
            if (clock.elapsed() > kTimeoutMs)
                return false;
        }
        ready.push_back(clock.nsecsElapsed() / 1e6);
        if (!WaitFor([] { return TestDesktop::IsEmbeddedInTray("copyq"); }, kTimeoutMs))
            return false;
        tray.push_back(clock.nsecsElapsed() / 1e6);
        if (CopyqSize(peer, items, &trip))
            trips.push_back(trip);
        peer.Stop();
        QTest::qWait(300);
    }
    *figures = {Summarise(ready), Summarise(tray)};
    *round_trip = Summarise(trips);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;
    std::printf("start to ready, median of %d starts (worst):\n", kStarts);
    for (const int items : {300, 10000}) {
        std::printf("%d items (%d pictures):\n", items, kPictures);
        StartFigures own;
        if (!StartsVarnekit(items, &own)) {
            std::printf("  Varnekit did not get ready\n");
            return 1;
        }
        std::printf("  Varnekit: history restored, hot keys registered: %7.1f ms (worst %7.1f)\n", own.ready.median,
                    own.ready.worst);
        std::printf("  Varnekit: icon in the tray:                      %7.1f ms (worst %7.1f)\n", own.tray.median,
                    own.tray.worst);
        if (!CopyqPeer::Available()) {
            std::printf("  CopyQ: not installed, no yardstick\n");
            continue;
        }
        StartFigures peer;
        Figures trip;
        if (!StartsCopyq(items, &peer, &trip)) {
            std::printf("  CopyQ: could not be filled or did not get ready\n");
            return 1;
        }
        std::printf("  CopyQ: its client sees the %5d items:          %7.1f ms (worst %7.1f)\n", items,
                    peer.ready.median, peer.ready.worst);
        std::printf("  CopyQ: the same less one client run (%5.1f ms): %7.1f ms\n", trip.median,
                    peer.ready.median - trip.median);
        std::printf("  CopyQ: icon in the tray:                         %7.1f ms (worst %7.1f)\n", peer.tray.median,
                    peer.tray.worst);
        std::printf("  ratio Varnekit / CopyQ less one client run:       %7.2f\n",
                    own.ready.median / (peer.ready.median - trip.median));
    }
    return 0;
}
