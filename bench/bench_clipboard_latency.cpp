// How long an external copy takes to reach the history: the time from starting
// an xclip write of a new text to that text being row 0 of the history,
// beside the time to a bare QClipboard::changed listener for the same writes.
// The history looks at the clipboard as soon as its change count grows (the
// 250 ms poll only backs that up); the bare listener shows what the X server
// and Qt alone cost. Run on an X server (scripts/bench).

#include "clipboard/cclipboardmanager.h"
#include "foundation/csingleton.h"
#include "platform/x11/cosmac.h"
#include "support/privatehome.h"
#include "support/xclip.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWrites = 50;
constexpr int kTimeoutMs = 3000;

struct Figures
{
    double median = 0;
    double worst = 0;
};

Figures Summarise(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.back()};
}

} // namespace

int main(int argc, char** argv)
{
    // The history and its settings go to a throw-away home, never the user's.
    QTemporaryDir home;
    UsePrivateHome(home.path());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("VarnekitBench");
    SetOSServices(&CSingleton<COSMac>::Instance());
    CClipboardManager& manager = CSingleton<CClipboardManager>::Instance();
    CCilpboardListModel& history = manager.m_model;

    QElapsedTimer clock;
    QString expected;
    double bareMs = -1;
    double historyMs = -1;
    QEventLoop loop;
    const auto finishWhenBoth = [&] {
        if (bareMs >= 0 && historyMs >= 0)
            loop.quit();
    };
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && bareMs < 0 && QGuiApplication::clipboard()->text() == expected) {
            bareMs = clock.nsecsElapsed() / 1e6;
            finishWhenBoth();
        }
    });
    QObject::connect(&history, &QAbstractItemModel::rowsInserted, [&] {
        if (historyMs < 0 && history.getPlain(0) == expected) {
            historyMs = clock.nsecsElapsed() / 1e6;
            finishWhenBoth();
        }
    });

    // Let the poller start and settle before the first write.
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();

    std::vector<std::unique_ptr<XclipOwner>> owners;
    std::vector<double> bare;
    std::vector<double> recorded;
    int missed = 0;
    for (int i = 0; i < kWrites; ++i) {
        // A write right after a poll would always wait a full interval: vary where
        // in the poll interval each write falls, as a user's copies do.
        QTimer::singleShot(int(QRandomGenerator::global()->bounded(300)), &loop, &QEventLoop::quit);
        loop.exec();
        expected = QString("bench write %1").arg(i);
        bareMs = historyMs = -1;
        clock.start();
        owners.push_back(StartXclip(expected.toUtf8()));
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(kTimeoutMs);
        loop.exec();
        if (bareMs < 0 || historyMs < 0) {
            ++missed;
            continue;
        }
        bare.push_back(bareMs);
        recorded.push_back(historyMs);
    }
    owners.clear();

    const Figures b = Summarise(bare);
    const Figures h = Summarise(recorded);
    std::printf("external xclip write, %d writes (%d missed), times from starting xclip:\n", kWrites, missed);
    std::printf("  bare QClipboard::changed listener: median %7.1f ms, worst %7.1f ms\n", b.median, b.worst);
    std::printf("  new row 0 in the history:          median %7.1f ms, worst %7.1f ms\n", h.median, h.worst);
    return missed == 0 ? 0 : 1;
}
