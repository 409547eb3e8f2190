#pragma once

// Drives one syncpeer program (tests/support/programs/syncpeer.cpp) in a
// process of its own: its own HOME, XDG folders, temporary folder and port,
// and the offscreen platform so its clipboard stays its own.

#include "dataSync/syncclocks.h"
#include "support/dataSync/wakingwait.h"
#include "support/privatehome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

// Clocks short enough that a test need not sit out the login limit and the waits after
// wrong passwords; every held login is still answered before a dialler gives up. The
// keep-alive stays the program's own.
inline SyncClocks QuickClocks()
{
    SyncClocks clocks;
    clocks.loginTimeoutMs = 1500;
    clocks.loginDelayStepMs = 100;
    return clocks;
}

class SyncPeer
{
public:
    // The peer runs on clocks instead of the program's own.
    explicit SyncPeer(const QString& pwd, const SyncClocks& clocks = SyncClocks())
        : m_pwd(pwd)
        , m_clocks({QString::number(clocks.pingIntervalMs), QString::number(clocks.silentPeerMs),
                    QString::number(clocks.loginTimeoutMs), QString::number(clocks.loginDelayStepMs)})
    {
        // The program's log is kept for the test and still shown with its output.
        QObject::connect(&m_proc, &QProcess::readyReadStandardError, [this] { ReadLog(); });
    }

    ~SyncPeer()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            Send({"quit"});
            if (!m_proc.waitForFinished(5000))
                m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    bool Start()
    {
        Launch();
        return Started();
    }

    // Starts the program without waiting for it: peers launched one after the other come
    // up side by side. Started() waits until it is ready.
    void Launch()
    {
        QProcessEnvironment env = PrivateProcessEnvironment(m_dir.path());
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer holds freed memory back (256 MiB by default): tests that bound the
        // peer's memory would count it as the peer's.
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? asan : asan + ':') + "quarantine_size_mb=1");
#endif
        m_proc.setProcessEnvironment(env);
        QDir(m_dir.path()).mkpath("start");
        QFile(StartFolder() + "/own file").open(QIODevice::WriteOnly);
        m_proc.setWorkingDirectory(StartFolder());
        StartProgram();
    }

    // Whether the launched program is ready.
    bool Started()
    {
        // The free port was only free when probed: another test may have taken it since.
        for (int attempt = 1;; ++attempt) {
            if (WaitFor({"ready"}).isEmpty())
                return false;
            if (Take({"server-failed"}).isEmpty())
                break;
            Send({"quit"});
            m_proc.waitForFinished(5000);
            if (attempt == 3)
                return false;
            port = FreePort();
            StartProgram();
        }
        const QStringList paths = Ask({"paths"}, "paths").value(0);
        temp = paths.value(1);
        cache = paths.value(2);
        return !temp.isEmpty();
    }

    void Send(const QStringList& fields)
    {
        m_proc.write(fields.join('\t').toUtf8() + '\n');
        m_proc.waitForBytesWritten(5000);
    }

    // The first reported line that starts with prefix (taken out of the queue), or an empty list.
    QStringList WaitFor(const QStringList& prefix, int ms = 15000)
    {
        QStringList found;
        const bool ended = WaitUntil(
            [&] {
                Read();
                for (int i = 0; i < m_lines.size(); ++i) {
                    if (m_lines.at(i).mid(0, prefix.size()) == prefix) {
                        found = m_lines.takeAt(i);
                        return true;
                    }
                }
                return m_proc.state() == QProcess::NotRunning;
            },
            ms);
        return ended ? found : QStringList();
    }

    // Sends a command and returns its answer: the lines of the given kinds, up to the line of kind end.
    QList<QStringList> Ask(const QStringList& cmd, const QString& end, const QStringList& kinds = {})
    {
        const QStringList answerKinds = kinds + QStringList{end};
        Take(answerKinds);
        Send(cmd);
        const bool answered = WaitUntil(
            [&] {
                Read();
                for (const QStringList& line : qAsConst(m_lines)) {
                    if (line.value(0) == end)
                        return true;
                }
                return m_proc.state() == QProcess::NotRunning;
            },
            15000);
        return answered ? Take(answerKinds) : QList<QStringList>();
    }

    // The peer table as "ip os name init" per record.
    QStringList Hosts()
    {
        QStringList hosts;
        for (const QStringList& line : Ask({"hosts"}, "hosts", {"host"})) {
            if (line.value(0) == "host")
                hosts << line.mid(1).join(' ');
        }
        return hosts;
    }

    // The md5 of every row of the peer list at index.
    QStringList Rows(int index)
    {
        QStringList rows;
        for (const QStringList& line : Ask({"list", QString::number(index)}, "rows", {"row"})) {
            if (line.value(0) == "row")
                rows << line.value(1);
        }
        return rows;
    }

    // Everything the program logged so far.
    QByteArray Log()
    {
        ReadLog();
        return m_log;
    }

    // The folder holding the peer's HOME, XDG folders and temporary folder.
    QString Root() const
    {
        return m_dir.path();
    }
    // The folder the program was started in (as a user's own folder: it holds a file).
    QString StartFolder() const
    {
        return m_dir.path() + "/start";
    }
    // Quits the program and waits for its end.
    bool Quit()
    {
        Send({"quit"});
        return m_proc.waitForFinished(15000) && m_proc.exitCode() == 0;
    }
    // The program's process, for a test that stops it as a peer that hangs would.
    qint64 Pid() const
    {
        return m_proc.processId();
    }
    // A memory figure of the program ("VmRSS", "VmHWM" for its peak) in KiB, -1 if unknown.
    qint64 MemoryKib(const QByteArray& field) const
    {
        QFile status(QString("/proc/%1/status").arg(Pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    quint16 port = FreePort();
    QString temp;
    QString cache;

private:
    bool WaitUntil(const std::function<bool()>& done, int ms)
    {
        return WaitWaking(done, ms, [this](QEventLoop& loop) {
            QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
            QObject::connect(&m_proc, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                             &QEventLoop::quit);
        });
    }

    void StartProgram()
    {
        m_proc.start(QString(TEST_PROGRAM_DIR) + "/syncpeer", QStringList{QString::number(port), m_pwd} + m_clocks);
    }

    static quint16 FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::AnyIPv4, 0);
        return probe.serverPort();
    }

    QList<QStringList> Take(const QStringList& kinds)
    {
        Read();
        QList<QStringList> taken;
        for (int i = 0; i < m_lines.size();) {
            if (kinds.contains(m_lines.at(i).value(0)))
                taken << m_lines.takeAt(i);
            else
                ++i;
        }
        return taken;
    }

    void Read()
    {
        while (m_proc.canReadLine()) {
            QString line = QString::fromUtf8(m_proc.readLine());
            line.chop(1);
            m_lines << line.split('\t');
        }
    }

    void ReadLog()
    {
        const QByteArray more = m_proc.readAllStandardError();
        m_log += more;
        fwrite(more.constData(), 1, size_t(more.size()), stderr);
    }

    QString m_pwd;
    QStringList m_clocks;
    QByteArray m_log;
    QTemporaryDir m_dir;
    QProcess m_proc;
    QList<QStringList> m_lines;
};
