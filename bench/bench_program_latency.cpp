// From an xclip write to the new history row 0, on the whole program: the
// controller with its engines, views, tray, hot keys and data-sync server, a
// history of 300 items. Median and worst of 50 writes, beside CopyQ seeing the
// same writes in its row 0 (a client of its own waits for each; its start is
// not counted). Run on an X server with openbox and trayer (the tests' desktop).
#include "app/cmain.h"
#include "bench/support/benchtools.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "support/app/runningapp.h"
#include "support/app/testdesktop.h"
#include "support/xclip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWrites = 50;
constexpr int kTimeoutMs = 3000;

// The clock of the current write, and when it arrived (-1: not yet). Arrival
// is taken where the event is handled, not when the benchmark next looks.
QElapsedTimer g_clock;
double g_arrived_ms = -1;

void Arrived()
{
    if (g_arrived_ms < 0)
        g_arrived_ms = g_clock.nsecsElapsed() / 1e6;
}

// Writes kWrites texts at varied moments and times each until Arrived() is called.
Figures Measure(const QString& tag, const std::function<void(const QString&)>& before, int* missed)
{
    std::vector<double> ms;
    std::unique_ptr<XclipOwner> owner;
    for (int i = 0; i < kWrites; ++i) {
        // A user's copy falls anywhere in a poll interval.
        QTest::qWait(200 + int(QRandomGenerator::global()->bounded(300)));
        const QString text = QString("%1 write %2").arg(tag).arg(i);
        before(text);
        g_arrived_ms = -1;
        g_clock.start();
        owner = StartXclip(text.toUtf8());
        if (WaitFor([] { return g_arrived_ms >= 0; }, kTimeoutMs))
            ms.push_back(g_arrived_ms);
        else
            ++*missed;
    }
    return Summarise(ms);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own messages would go to its log; here they would only bury the figures.
    QLoggingCategory::setFilterRules("default.debug=false");
    TestDesktop desktop;
    if (!StartDesktop(desktop))
        return 1;
    int missed = 0;
    Figures own;
    {
        RunningApp program;
        if (!program.Start([](CSettingsHelper&) {
                QStringList texts;
                for (int i = 0; i < 300; ++i)
                    texts << QString("history item %1").arg(i);
                RunningApp::WriteTextHistory(texts);
            }))
            return 1;
        CCilpboardListModel& history = CSingleton<CClipboardManager>::Instance().m_model;
        QString expected;
        QObject::connect(&history, &QAbstractItemModel::rowsInserted, [&] {
            if (history.getPlain(0) == expected)
                Arrived();
        });
        own = Measure(
            "varnekit", [&](const QString& text) { expected = text; }, &missed);
    }
    std::printf("external xclip write to the new row 0, %d writes (%d missed), times from starting xclip:\n", kWrites,
                missed);
    std::printf("  Varnekit (whole program): median %7.1f ms, worst %7.1f ms\n", own.median, own.worst);

    if (!CopyqPeer::Available()) {
        std::printf("  CopyQ: not installed, no yardstick\n");
        return missed == 0 ? 0 : 1;
    }
    CopyqPeer peer;
    if (!peer.Start() || !peer.WaitReady(0)) {
        std::printf("  CopyQ: did not start\n");
        return 1;
    }
    int peer_missed = 0;
    std::unique_ptr<QProcess> watcher;
    const Figures copyq = Measure(
        "copyq",
        [&](const QString& text) {
            watcher.reset(peer.WatchRow0(text));
            QObject::connect(watcher.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                             [] { Arrived(); });
            // Its client must be connected and looking before the write starts.
            QTest::qWait(150);
        },
        &peer_missed);
    std::printf("  CopyQ (its client polling row 0 every ms): median %7.1f ms, worst %7.1f ms (%d missed)\n",
                copyq.median, copyq.worst, peer_missed);
    return missed == 0 ? 0 : 1;
}
