// What the program costs while it only waits: CPU time over 60 s and resident
// (RSS) and proportional (PSS) memory, with a history of 300 items of which 20
// are pictures, beside CopyQ holding the same items (its processes summed).
// Run on an X server with openbox and trayer (the tests' desktop).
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

void Report(const char* name, double cpu_ms, const Memory& memory)
{
    std::printf("  %-9s CPU %6.0f ms in 60 s (%.2f %%), RSS %6.1f MiB, PSS %6.1f MiB\n", name, cpu_ms,
                cpu_ms / kIdleMs * 100, memory.rss_kb / 1024.0, memory.pss_kb / 1024.0);
}

// CPU over the idle minute, then memory at its end.
std::pair<double, Memory> Idle(qint64 pid)
{
    QTest::qWait(kSettleMs);
    const double before = CpuMs(pid);
    QTest::qWait(kIdleMs);
    return {CpuMs(pid) - before, MemoryOf(pid)};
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
    home.SetSetting("app_version", "1.5.1");
    home.SetSetting("app_autoupdate", false);
    {
        VarnekitProcess program(home);
        if (!program.WaitReady())
            return 1;
        const auto [cpu, memory] = Idle(program.Pid());
        Report("Varnekit", cpu, memory);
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
    const auto [cpu, memory] = Idle(peer.Pid());
    Report("CopyQ", cpu, memory);
    return 0;
}
