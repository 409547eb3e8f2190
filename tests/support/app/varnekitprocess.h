#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A private HOME for runs of the real program: its settings, cache (history,
// pictures, log) and temporary folder, on this process's X server and D-Bus.
// Other programs share the machine's ports: the program listens on a free port
// of its own unless a test names one.
class ProgramHome
{
public:
    ProgramHome();

    // The first start is behind the user (it puts the usage text on the
    // clipboard): the program starts as on any later day.
    void SkipFirstStart();

    QString Path() const { return m_dir.path(); }
    // The folder the program is started in (as a user's own folder: it holds a file).
    QString StartFolder() const;
    QString Ini() const;
    QString Cache() const;
    QString Log() const;
    QString HistoryFile(bool pin = false) const;
    QProcessEnvironment Environment() const;

    // Reads and writes the settings file as the program keeps it (group/key).
    QVariant Setting(const QString& key) const;
    void SetSetting(const QString& key, const QVariant& value);
    void RemoveSetting(const QString& key);

private:
    QTemporaryDir m_dir;
};

// The program built in this tree (or an installed copy of it), started in a
// home; it ends (SIGTERM) with the object.
class VarnekitProcess
{
public:
    static const QString kBuiltProgram;

    explicit VarnekitProcess(const ProgramHome& home, const QProcessEnvironment& extra = {},
                             const QString& program = kBuiltProgram, const QStringList& arguments = {});
    ~VarnekitProcess();
    VarnekitProcess(const VarnekitProcess&) = delete;
    VarnekitProcess& operator=(const VarnekitProcess&) = delete;

    // Waits until its start-up has finished (the deferred step logged, to its log file or,
    // without one, to its standard output); false when it ended or took too long.
    bool WaitReady(int timeout_ms = 30000);
    // SIGTERM, as a session's end sends it; the exit code, or -1 when it did not end normally.
    int Terminate();
    // Waits for a process that ends by itself; the exit code or -1.
    int WaitForExit(int timeout_ms = 30000);
    // Its process id, also once it has ended.
    qint64 Pid() const { return m_pid; }
    QByteArray StandardError();
    QByteArray StandardOutput();
    // Ends it at once, as a crash or a power cut would (SIGKILL).
    void Kill();

private:
    const ProgramHome& m_home;
    // Where this run's lines begin in a log that earlier runs wrote to.
    int m_log_offset;
    QProcess m_process;
    qint64 m_pid = 0;
    QByteArray m_stderr;
    QByteArray m_stdout;
};

// True while the process runs; a zombie has ended already.
bool IsRunning(qint64 pid);

// An instance the restart companion started (no child of the test): found
// through the program's lock in its home, ended as a session's end would.
struct RestartedInstance
{
    qint64 pid = 0;
    ~RestartedInstance() { End(); }
    // Waits until an instance other than old_pid holds the home's lock and the
    // log shows the start-up of the starts_logged-th run in that home.
    bool WaitReady(const ProgramHome& home, qint64 old_pid, int starts_logged, int timeout_ms = 30000);
    bool End();
};
