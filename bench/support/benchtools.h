#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class ProgramHome;
class TestDesktop;

// Median and worst of a series of milliseconds.
struct Figures
{
    double median = 0;
    double worst = 0;
    int count = 0;
};
Figures Summarise(std::vector<double> ms);

// Runs the event loop until done() holds, looking at least every millisecond;
// false after timeout_ms. Unlike QTest::qWaitFor, which sleeps 10 ms between
// its passes, it leaves no event waiting, so a time stamped where an event is
// handled is the time it arrived.
bool WaitFor(const std::function<bool()>& done, int timeout_ms);

// Starts the tests' desktop (a window manager and a tray host) that a benchmark
// runs on; prints why when it could not.
bool StartDesktop(TestDesktop& desktop);

// The text of history item n ("history item n: ..."), as FillHistory writes it.
QString HistoryItemText(int n);
// Writes a history of `items` items, newest first, `pictures` of them pictures
// (each stored as its PNG, as the program stores them), into a program home.
void FillHistory(const ProgramHome& home, int items, int pictures);
// A small distinct picture for item n.
QByteArray PictureBytes(int n);

// CPU time (user + system, ms) of a process, its children and the children that
// have ended; memory (kB) of a process and its children.
double CpuMs(qint64 pid);
struct Memory
{
    qint64 rss_kb = 0;
    qint64 pss_kb = 0;
};
Memory MemoryOf(qint64 pid);

// The voluntary context switches of each thread (by thread id) of a process and
// its children: a thread makes one each time it sleeps, so each is a wake-up.
QHash<qint64, qint64> SwitchesOf(qint64 pid);
// The wake-ups between two snapshots; threads that ended in between are left out.
qint64 WakeUps(const QHash<qint64, qint64>& before, const QHash<qint64, qint64>& after);

// A 10 ms timer measuring its own lateness: the longest the event loop was blocked.
class StallMeter : public QObject
{
public:
    StallMeter();
    qint64 longest = 0;
    int ticks = 0;
    // A stall shows once the timer fires after it: the stall that ends with what was
    // waited for counts too.
    void Settle();

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Another clipboard manager, Debian's CopyQ, as the yardstick: its own private
// home on this X server; absent when scripts/bench could not install it.
class CopyqPeer
{
public:
    // A peer keeping its items in home (a fresh one by default).
    explicit CopyqPeer(const QString& home = NewHome());
    ~CopyqPeer();
    static QString NewHome();
    CopyqPeer(const CopyqPeer&) = delete;
    CopyqPeer& operator=(const CopyqPeer&) = delete;

    static bool Available();
    // Starts the server; false when it did not come up.
    bool Start();
    // Waits until its client gets an answer showing `items` items; false on time-out.
    bool WaitReady(int items, int timeout_ms = 30000);
    // Adds `items` items newest last, `pictures` of them pictures.
    bool Fill(int items, int pictures);
    // Runs a client command; false when it failed. Its output goes to out.
    bool Client(const QStringList& args, QByteArray* out = nullptr, int timeout_ms = 10000) const;
    // Starts a client that ends once row 0 holds text.
    QProcess* WatchRow0(const QString& text);
    // Starts a client without waiting for it; the caller owns it.
    QProcess* StartClient(const QStringList& args) const;
    void Stop();
    qint64 Pid() const { return m_server.processId(); }
    // The environment its server and clients run in.
    QProcessEnvironment Environment() const { return m_server.processEnvironment(); }

private:
    QString m_home;
    QProcess m_server;
};
