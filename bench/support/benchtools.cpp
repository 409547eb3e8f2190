/*
 * Support code for benchmarks. It summarises timings, waits on the event loop, and builds a known
 * clipboard history, either as the program's own file or inside a CopyQ server. It reads a
 * process's CPU time, memory and voluntary context switches from /proc and adds those of its
 * direct children, which it finds by their parent id. CopyqPeer runs CopyQ with HOME and the XDG
 * folders under a private home, and every client copies the server's environment. The server must
 * be started before Fill, WaitReady or any client runs, and Stop, which the destructor also calls,
 * ends it.
 */
#include "benchtools.h"

#include "clipboard/cbdata.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/cpictureencoder.h"
#include "foundation/common.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"
#include "support/clipboard/itemrows.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

Figures Summarise(std::vector<double> ms)
{
    // An empty series gives all zeros rather than reading ms[0].
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // For example, {4, 1, 3, 2} sorts to 1 2 3 4; n is even, so the median is (2 + 3) / 2 = 2.5,
    // the worst is 4 and the count is 4.
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.back(), int(n)};
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms)
{
    // Returning at once skips the timer round trip when the condition already holds.
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    // Each tick checks done() and the deadline; the loop quits on whichever comes first, and the
    // return value then rereads done().
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeout_ms)
            loop.quit();
    });
    // A precise 1 ms interval keeps the gap between an event's arrival and its check to about a
    // millisecond.
    look.start(1);
    loop.exec();
    return done();
}

bool StartDesktop(TestDesktop& desktop)
{
    if (desktop.Start())
        return true;
    std::printf("no window manager or tray host\n");
    return false;
}

// The hue steps by 37 degrees per item and the dots shift with n, so nearby items get distinct
// PNGs. For n = 10, the hue is 10, the dots' red is 10, and row 0 starts its dots at x = 10.
QByteArray PictureBytes(int n)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 200, 200));
    for (int y = 0; y < image.height(); y += 8)
        for (int x = (y / 8 + n) % 16; x < image.width(); x += 16)
            image.setPixel(x, y, qRgb(n % 256, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString HistoryItemText(int n)
{
    return QString("history item %1: some text a user copied, of an ordinary length").arg(n);
}

void FillHistory(const ProgramHome& home, int items, int pictures)
{
    RegisterItemValueTypes();
    const QString folder = home.Cache() + "/clipboard/";
    QDir().mkpath(folder);
    QVector<CBData> rows;
    // Pictures are spread evenly across the items. With 1000 items and 10 pictures, every is 100,
    // so items 0, 100, …, 900 are pictures; with no pictures, every exceeds items and the test
    // below never matches.
    const int every = pictures > 0 ? items / pictures : items + 1;
    for (int i = 0; i < items; ++i) {
        if (pictures > 0 && i % every == 0 && i / every < pictures) {
            // The image is decoded from PictureBytes, so the picture rows hold the same pixels
            // that CopyqPeer::Fill sends.
            rows << CPictureEncoder::Record(QImage::fromData(PictureBytes(i)), folder);
            continue;
        }
        rows << TextRow(HistoryItemText(i));
    }
    CCilpboardListModel model;
    // Rows go in with item 0 first, so item 0 is the newest.
    model.initData(rows);
    model.Save2FileHelper(home.HistoryFile());
}

namespace {

QList<qint64> ChildrenOf(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.read(4096);
        // The name field can hold spaces or ')', so the split starts after the last ')'. Index 0
        // is then the state and index 1 the parent pid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            children << candidate;
    }
    return children;
}

// The process's own CPU and that of its children that have ended (and were
// waited for): a helper program run and gone between two readings counts too.
double OwnCpuMs(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.read(4096);
    // After "pid (name) ": state is field 3; utime and stime are fields 14 and 15,
    // cutime and cstime (the ended children's) 16 and 17.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Index 14 is needed below, so a list shorter than 15 counts as no CPU.
    if (fields.size() < 15)
        return 0;
    double ticks = 0;
    // Indices 11 to 14 are fields 14 to 17: utime, stime, cutime and cstime.
    for (int field = 11; field <= 14; ++field)
        ticks += fields.at(field).toDouble();
    // Ticks become milliseconds through the kernel clock rate: 250 ticks at 100 per second give
    // 2500 ms.
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

Memory OwnMemory(qint64 pid)
{
    Memory memory;
    QFile rollup(QString("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return memory;
    // Only the Rss and Pss lines are kept; their values are in kB. A process that is gone or
    // unreadable gives zeros.
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts.first() == "Rss:")
            memory.rss_kb = parts.at(1).toLongLong();
        else if (parts.first() == "Pss:")
            memory.pss_kb = parts.at(1).toLongLong();
    }
    return memory;
}

} // namespace

// Only direct children are counted; their own ended children come in through their cutime and
// cstime.
double CpuMs(qint64 pid)
{
    double total = OwnCpuMs(pid);
    for (qint64 child : ChildrenOf(pid))
        total += OwnCpuMs(child);
    return total;
}

Memory MemoryOf(qint64 pid)
{
    Memory total = OwnMemory(pid);
    for (qint64 child : ChildrenOf(pid)) {
        const Memory m = OwnMemory(child);
        total.rss_kb += m.rss_kb;
        total.pss_kb += m.pss_kb;
    }
    return total;
}

namespace {

void AddSwitchesOfThreads(qint64 pid, QHash<qint64, qint64>* switches)
{
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + "/" + thread + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                switches->insert(thread.toLongLong(), line.mid(line.indexOf(':') + 1).trimmed().toLongLong());
        }
    }
}

} // namespace

QHash<qint64, qint64> SwitchesOf(qint64 pid)
{
    QHash<qint64, qint64> switches;
    AddSwitchesOfThreads(pid, &switches);
    for (qint64 child : ChildrenOf(pid))
        AddSwitchesOfThreads(child, &switches);
    return switches;
}

qint64 WakeUps(const QHash<qint64, qint64>& before, const QHash<qint64, qint64>& after)
{
    qint64 total = 0;
    // A thread new since `before` counts from 0; a thread gone from `after` is not counted.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        total += it.value() - before.value(it.key(), 0);
    return total;
}

QString CopyqPeer::NewHome()
{
    // Homes share one temporary folder, which is removed at program exit, and each call gives the
    // next name: copyq0, copyq1, and so on.
    static QTemporaryDir homes;
    static int count = 0;
    return homes.path() + QString("/copyq%1").arg(count++);
}

CopyqPeer::CopyqPeer(const QString& home)
    : m_home(home)
{
    for (const char* sub : {"/.config", "/.local/share", "/.cache", "/runtime"})
        QDir().mkpath(m_home + sub);
    // The XDG base directory rules require the runtime folder to be readable by its owner only.
    QFile::setPermissions(m_home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home);
    env.insert("XDG_CONFIG_HOME", m_home + "/.config");
    env.insert("XDG_DATA_HOME", m_home + "/.local/share");
    env.insert("XDG_CACHE_HOME", m_home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", m_home + "/runtime");
    m_server.setProcessEnvironment(env);
    // The server's output is discarded, so an unread pipe can never fill up and block it.
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
}

CopyqPeer::~CopyqPeer()
{
    Stop();
}

bool CopyqPeer::Available()
{
    return !QStandardPaths::findExecutable("copyq").isEmpty();
}

bool CopyqPeer::Start()
{
    m_server.start("copyq", QStringList());
    return m_server.waitForStarted();
}

bool CopyqPeer::Client(const QStringList& args, QByteArray* out, int timeout_ms) const
{
    QProcess client;
    client.setProcessEnvironment(m_server.processEnvironment());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start("copyq", args);
    // QTest::qWaitFor runs events while waiting. A client still running at the time-out is killed
    // and reaped, and the call counts as failed.
    if (!QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, timeout_ms)) {
        client.kill();
        client.waitForFinished();
        return false;
    }
    if (out)
        *out = client.readAllStandardOutput();
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

bool CopyqPeer::WaitReady(int items, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    // The size query is repeated until the count matches, each try taking up to 2 s, until
    // timeout_ms has passed.
    while (clock.elapsed() < timeout_ms) {
        QByteArray size;
        if (Client({"size"}, &size, 2000) && size.trimmed() == QByteArray::number(items))
            return true;
    }
    return false;
}

bool CopyqPeer::Fill(int items, int pictures)
{
    constexpr int kFillBatch = 500;
    // It keeps 200 items unless told otherwise.
    if (!Client({"config", "maxitems", QString::number(items + 100)}))
        return false;
    const int every = pictures > 0 ? items / pictures : items + 1;
    QStringList texts;
    // The loop runs from the highest number down, so item 0 is added last and ends up in row 0 as
    // the newest, matching FillHistory.
    for (int i = items - 1; i >= 0; --i) {
        // In batches: a client given 10,000 items at once at times never ends.
        if (texts.size() >= kFillBatch) {
            if (!Client(QStringList{"add"} + texts))
                return false;
            texts.clear();
        }
        if (pictures > 0 && i % every == 0 && i / every < pictures) {
            // Pending texts are flushed first, so the picture lands between the items numbered on
            // either side of it.
            if (!texts.isEmpty() && !Client(QStringList{"add"} + texts))
                return false;
            texts.clear();
            QProcess writer;
            writer.setProcessEnvironment(m_server.processEnvironment());
            writer.start("copyq", {"write", "0", "image/png", "-"});
            // The PNG goes in on standard input; closing the channel marks its end so that the
            // write can finish.
            writer.write(PictureBytes(i));
            writer.closeWriteChannel();
            if (!writer.waitForFinished(10000) || writer.exitCode() != 0)
                return false;
            continue;
        }
        texts << QString("history item %1: some text a user copied, of an ordinary length").arg(i);
    }
    return texts.isEmpty() || Client(QStringList{"add"} + texts);
}

QProcess* CopyqPeer::WatchRow0(const QString& text)
{
    // The script polls row 0 once a second, so the client's end trails the change by up to that
    // long.
    return StartClient({"eval", "while (str(read(0)) != " + QString("'%1'").arg(text) + ") sleep(1);"});
}

QProcess* CopyqPeer::StartClient(const QStringList& args) const
{
    auto* client = new QProcess;
    client->setProcessEnvironment(m_server.processEnvironment());
    client->setStandardErrorFile(QProcess::nullDevice());
    client->start("copyq", args);
    client->waitForStarted();
    return client;
}

void CopyqPeer::Stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    Client({"exit"}, nullptr, 5000);
    // The exit command asks the server to quit; if it hasn't stopped within 10 s, it is killed.
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

StallMeter::StallMeter()
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Each tick restarts the clock, and anything past the 10 ms interval is lateness. A tick
        // 45 ms after the previous one records a 35 ms stall.
        longest = qMax(longest, m_clock.restart() - 10);
        ++ticks;
    });
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(10);
    m_clock.start();
}

void StallMeter::Settle()
{
    const int seen = ticks;
    // Events are handled until one more tick has fired, so a stall that has just ended is recorded
    // in longest.
    while (ticks == seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
