// What the program costs while it only waits: CPU time and wake-ups (a thread
// leaving its sleep, counted as its voluntary context switches) over 60 s, and
// resident (RSS) and proportional (PSS) memory, with a history of 300 items of
// which 20 are pictures, beside CopyQ holding the same items (its processes
// summed). Run on an X server with openbox and trayer (the tests' desktop).
#include "app/cmain.h"
#include "bench/support/benchtools.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kItems = 300;
constexpr int kPictures = 20;
constexpr int kSettleMs = 5000;
constexpr int kIdleMs = 60000;

struct IdleFigures
{
    double cpu_ms = 0;
    qint64 wake_ups = 0;
    Memory memory;
};

void Report(const char* name, const IdleFigures& idle)
{
    std::printf("  %-9s CPU %6.0f ms in 60 s (%.2f %%), %4lld wake-ups per minute, RSS %6.1f MiB, PSS %6.1f MiB\n",
                name, idle.cpu_ms, idle.cpu_ms / kIdleMs * 100, static_cast<long long>(idle.wake_ups),
                idle.memory.rss_kb / 1024.0, idle.memory.pss_kb / 1024.0);
}

// CPU and wake-ups over the idle minute, then memory at its end.
IdleFigures Idle(qint64 pid)
{
    QTest::qWait(kSettleMs);
    const double cpu = CpuMs(pid);
    const QHash<qint64, qint64> switches = SwitchesOf(pid);
    QTest::qWait(kIdleMs);
    IdleFigures idle;
    idle.cpu_ms = CpuMs(pid) - cpu;
    idle.wake_ups = WakeUps(switches, SwitchesOf(pid));
    idle.memory = MemoryOf(pid);
    return idle;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;
    std::printf("idle, %d items (%d pictures):\n", kItems, kPictures);

    ProgramHome home;
    FillHistory(home, kItems, kPictures);
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    {
        VarnekitProcess program(home);
        if (!program.WaitReady())
            return 1;
        Report("Varnekit", Idle(program.Pid()));
    }

    if (!CopyqPeer::Available()) {
        std::printf("  CopyQ: not installed, no yardstick\n");
        return 0;
    }
    CopyqPeer peer;
    if (!peer.Start() || !peer.WaitReady(0) || !peer.Fill(kItems, kPictures) || !peer.WaitReady(kItems)) {
        std::printf("  CopyQ: could not be filled\n");
        return 1;
    }
    Report("CopyQ", Idle(peer.Pid()));
    return 0;
}
