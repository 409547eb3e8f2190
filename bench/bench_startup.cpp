// From starting the program to its being ready for the user: a history of 300
// items (20 pictures) restored, hot keys registered, the tray icon in the tray.
// The median of 10 starts, beside CopyQ starting with the same 300 items. Run on
// an X server with openbox and trayer (scripts/bench starts them through the
// tests' desktop).
#include "app/cmain.h"
#include "bench/support/benchtools.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kStarts = 10;
constexpr int kItems = 300;
constexpr int kPictures = 20;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;

    ProgramHome home;
    FillHistory(home, kItems, kPictures);
    home.SetSetting("app_version", "1.5.1");
    home.SetSetting("app_autoupdate", false);
    std::vector<double> ready;
    std::vector<double> tray;
    for (int i = 0; i < kStarts; ++i) {
        QElapsedTimer clock;
        clock.start();
        VarnekitProcess program(home);
        const int offset = ReadFile(home.Log()).size();
        // The deferred start-up step logs once the history is restored and the hot keys registered.
        if (!QTest::qWaitFor([&] { return ReadFile(home.Log()).mid(offset).contains(CMain::kLogStartupMime); }, 30000))
            return 1;
        ready.push_back(clock.nsecsElapsed() / 1e6);
        if (!QTest::qWaitFor([] { return TestDesktop::IsEmbeddedInTray("Varnekit"); }, 30000))
            return 1;
        tray.push_back(clock.nsecsElapsed() / 1e6);
        program.Terminate();
        QTest::qWait(300);
    }
    const Figures r = Summarise(ready);
    const Figures t = Summarise(tray);
    std::printf("start to ready, %d items (%d pictures), median of %d starts:\n", kItems, kPictures, kStarts);
    std::printf("  Varnekit: history restored, hot keys registered: %7.1f ms (worst %7.1f)\n", r.median, r.worst);
    std::printf("  Varnekit: icon in the tray:                      %7.1f ms (worst %7.1f)\n", t.median, t.worst);

    if (!CopyqPeer::Available()) {
        std::printf("  CopyQ: not installed, no yardstick\n");
        return 0;
    }
    const QString peer_home = CopyqPeer::NewHome();
    {
        CopyqPeer filler(peer_home);
        if (!filler.Start() || !filler.WaitReady(0) || !filler.Fill(kItems, kPictures) || !filler.WaitReady(kItems)) {
            std::printf("  CopyQ: could not be filled\n");
            return 1;
        }
        filler.Stop();
    }
    std::vector<double> peer_ready;
    std::vector<double> peer_tray;
    for (int i = 0; i < kStarts; ++i) {
        CopyqPeer peer(peer_home);
        QElapsedTimer clock;
        clock.start();
        // Its own client is the only way to ask whether its 300 items are there.
        if (!peer.Start() || !peer.WaitReady(kItems))
            return 1;
        peer_ready.push_back(clock.nsecsElapsed() / 1e6);
        if (!QTest::qWaitFor([] { return TestDesktop::IsEmbeddedInTray("copyq"); }, 30000))
            return 1;
        peer_tray.push_back(clock.nsecsElapsed() / 1e6);
        peer.Stop();
        QTest::qWait(300);
    }
    const Figures pr = Summarise(peer_ready);
    const Figures pt = Summarise(peer_tray);
    std::printf("  CopyQ: its client sees the %d items:            %7.1f ms (worst %7.1f)\n", kItems, pr.median,
                pr.worst);
    std::printf("  CopyQ: icon in the tray:                         %7.1f ms (worst %7.1f)\n", pt.median, pt.worst);
    return 0;
}
