// Big texts on the whole program (the controller with its engines and views, in
// this process), beside CopyQ recording the same copies:
// - texts of 5,000,000 characters copied in another program (xclip), one a
//   second: how many became rows, the longest event-loop stall, CPU time and the
//   memory each text adds;
// - one such text, then small copies 0.4 s apart: how many became rows;
// - HTML alone, nested 100,000 deep: time to the row and the longest stall;
// - the main window with two 2 MB texts at the top of a 300-item history, beside
//   300 short items: from the show to the first frame, and Up, Down, Home and
//   End, each from the key to the next frame.
// Run on an X server with openbox and trayer (scripts/bench).
#include "bench/support/benchtools.h"
#include "qml/mainwindowdriver.h"
#include "support/app/textrows.h"
#include "support/xclip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kBigChars = 5000000;
const int kBigCopies = qEnvironmentVariableIntValue("BENCH_BIG_COPIES") > 0
    ? qEnvironmentVariableIntValue("BENCH_BIG_COPIES")
    : 20;
constexpr int kSmallCopies = 8;

// Prose-like lines under a first line that tells the texts apart.
QByteArray BigText(const QString& tag, int chars)
{
    QByteArray text = tag.toUtf8() + '\n';
    text.reserve(chars);
    for (int line = 0; text.size() < chars; ++line)
        text += "line " + QByteArray::number(line) + ": the quick brown fox jumps over the lazy dog, again and again\n";
    text.truncate(chars);
    return text;
}

double CpuMsOfSelf()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Resident memory once freed memory is given back, in MiB.
double SettledMiB()
{
    malloc_trim(0);
    return MemoryOf(QCoreApplication::applicationPid()).rss_kb / 1024.0;
}

// Copies made in another program, one after the other; owners are kept until the next has taken over.
class Copier
{
public:
    void Copy(const QByteArray& data, const QString& target = QString())
    {
        m_owners.push_back(StartXclip(data, target));
        if (m_owners.size() > 3)
            m_owners.erase(m_owners.begin());
    }

private:
    std::vector<std::unique_ptr<XclipOwner>> m_owners;
};

struct Recording
{
    int big_recorded = 0;
    int small_recorded = 0;
    qint64 longest_stall = 0;
    double cpu_ms_per_text = 0;
    double mib_per_text = 0;
    double deep_html_ms = 0;
    qint64 deep_html_stall = 0;
};

// Big copies every second, then one more followed by small ones every 0.4 s; the
// rows are counted by the tag each text starts with.
Recording RecordVarnekit(MainWindowDriver& driver)
{
    Recording r;
    QSet<QString> seen;
    const auto connection = QObject::connect(&driver.History(), &QAbstractItemModel::rowsInserted, [&] {
        seen.insert(driver.History().getPlain(0).left(24).section('\n', 0, 0));
    });
    Copier copier;
    const double memory_before = SettledMiB();
    const double cpu_before = CpuMsOfSelf();
    {
        StallMeter stalls;
        for (int i = 0; i < kBigCopies; ++i) {
            copier.Copy(BigText(QString("big text %1").arg(i), kBigChars));
            QTest::qWait(1000);
        }
        QTest::qWait(2000);
        r.longest_stall = stalls.longest;
    }
    r.cpu_ms_per_text = (CpuMsOfSelf() - cpu_before) / kBigCopies;
    r.mib_per_text = (SettledMiB() - memory_before) / kBigCopies;
    copier.Copy(BigText("big text last", kBigChars));
    for (int i = 0; i < kSmallCopies; ++i) {
        QTest::qWait(400);
        copier.Copy(QString("small copy %1").arg(i).toUtf8());
    }
    QTest::qWait(3000);
    {
        // HTML alone, nested deep, as some pages copy it.
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        const QByteArray deep = QByteArray("<div>").repeated(100000) + "deep html"
            + QByteArray("</div>").repeated(100000);
        copier.Copy(deep, "text/html");
        WaitFor([&] { return seen.contains("deep html"); }, 600000);
        r.deep_html_ms = clock.nsecsElapsed() / 1e6;
        stalls.Settle();
        r.deep_html_stall = stalls.longest;
    }
    for (const QString& tag : qAsConst(seen)) {
        if (tag.startsWith("big text") && tag != "big text last")
            ++r.big_recorded;
        else if (tag.startsWith("small copy"))
            ++r.small_recorded;
    }
    QObject::disconnect(connection);
    return r;
}

// From a call to the next frame on screen, in ms: taken at the swap, so work
// that follows the frame does not count as the frame's.
double ToFrame(MainWindowDriver& driver, const std::function<void()>& act)
{
    QElapsedTimer clock;
    double swapped_ms = -1;
    const auto connection = QObject::connect(driver.Window(), &QQuickWindow::frameSwapped, [&] {
        if (swapped_ms < 0)
            swapped_ms = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    act();
    WaitFor([&] { return swapped_ms >= 0; }, 30000);
    QObject::disconnect(connection);
    return swapped_ms;
}

void MainWindowFigures(MainWindowDriver& driver, const char* what, const QVector<CBData>& rows)
{
    if (driver.Window()->isVisible()) {
        driver.Window()->setVisible(false);
        (void)QTest::qWaitFor([&] { return !driver.Window()->isExposed(); });
    }
    driver.History().clear();
    driver.History().initData(rows);
    const double show = ToFrame(driver, [&] { emit driver.Hub().sigShowMainWnd(); });
    (void)QTest::qWaitForWindowActive(driver.Window(), 5000);
    driver.WaitListsIdle();
    QTest::qWait(300);
    std::vector<double> keys;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_Down, Qt::Key_Up}) {
        keys.push_back(ToFrame(driver, [&] { driver.Key(key); }));
        QTest::qWait(300);
    }
    const Figures k = Summarise(keys);
    std::printf("  main window, %s: shown to the first frame %7.1f ms | Up, Down, Home, End to the next frame: median "
                "%6.1f ms, worst %6.1f ms\n",
                what, show, k.median, k.worst);
}

// CopyQ's server answers its clients on its main thread: a client timing its own
// calls over the recording sees the longest stall (ms) of that thread.
QString StallWatchScript(int seconds)
{
    return QString("var longest = 0; var last = Date.now(); var end = last + %1;"
                   "while (Date.now() < end) { size(); var now = Date.now();"
                   "longest = Math.max(longest, now - last); last = now; }"
                   "print(longest)")
        .arg(seconds * 1000);
}

void RecordCopyq()
{
    if (!CopyqPeer::Available()) {
        std::printf("  CopyQ: not installed, no yardstick\n");
        return;
    }
    CopyqPeer peer;
    if (!peer.Start() || !peer.WaitReady(0) || !peer.Client({"config", "maxitems", "300"})) {
        std::printf("  CopyQ: did not start\n");
        return;
    }
    const qint64 pid = peer.Pid();
    Copier copier;
    QTest::qWait(1000);
    const double memory_before = MemoryOf(pid).rss_kb / 1024.0;
    const double cpu_before = CpuMs(pid);
    std::unique_ptr<QProcess> watch(peer.StartClient({"eval", StallWatchScript(kBigCopies + 2)}));
    for (int i = 0; i < kBigCopies; ++i) {
        copier.Copy(BigText(QString("big text %1").arg(i), kBigChars));
        QTest::qWait(1000);
    }
    QTest::qWait(2000);
    watch->waitForFinished(30000);
    const double cpu_per_text = (CpuMs(pid) - cpu_before) / kBigCopies;
    const double mib_per_text = (MemoryOf(pid).rss_kb / 1024.0 - memory_before) / kBigCopies;
    QByteArray size;
    peer.Client({"size"}, &size);
    std::printf("  %s: %d big texts, %s recorded | longest stall of its server %s ms | CPU %.0f ms per text | "
                "memory %.1f MiB per text\n",
                qPrintable(QString::fromUtf8(ToolOutput("copyq", {"--version"})).section('\n', 0, 0)), kBigCopies,
                size.trimmed().constData(), watch->readAllStandardOutput().trimmed().constData(), cpu_per_text,
                mib_per_text);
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
    {
        MainWindowDriver driver;
        if (!driver.app.Start())
            return 1;
        std::printf("texts of %d characters copied with xclip, one a second:\n", kBigChars);
        const Recording r = RecordVarnekit(driver);
        std::printf("  Varnekit: %d big texts, %d recorded | longest event-loop stall %lld ms | CPU %.0f ms per text | "
                    "memory %.1f MiB per text\n",
                    kBigCopies, r.big_recorded, r.longest_stall, r.cpu_ms_per_text, r.mib_per_text);
        std::printf("  Varnekit: one more, then %d small copies 0.4 s apart: %d recorded\n", kSmallCopies,
                    r.small_recorded);
        std::printf(
            "  Varnekit: HTML alone nested 100,000 deep (1.1 MB): to the row %.0f ms | longest event-loop stall "
            "%lld ms\n",
            r.deep_html_ms, r.deep_html_stall);

        QStringList texts;
        for (int i = 0; i < 300; ++i)
            texts << QString("history item %1: some text a user copied, of an ordinary length").arg(i);
        const QVector<CBData> plain = TextRows(texts);
        QVector<CBData> big = plain;
        for (int i = 0; i < 2; ++i) {
            const QString text = QString::fromUtf8(BigText(QString("two megabytes %1").arg(i), 2000000));
            big[i] = TextRow(text);
        }
        MainWindowFigures(driver, "300 short items", plain);
        MainWindowFigures(driver, "two 2 MB texts on top of 300", big);
        MainWindowFigures(driver, "300 short items (again)", plain);
    }
    RecordCopyq();
    return 0;
}
