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
class ProgramHome
{
public:
    ProgramHome();

    QString Path() const { return m_dir.path(); }
    QString Ini() const;
    QString Cache() const;
    QString Log() const;
    QString HistoryFile(bool pin = false) const;
    QProcessEnvironment Environment() const;

    // Writes a history (pin false) or pin list of text items, newest first, with
    // the program's own writer, where the program restores it from.
    void WriteHistory(const QStringList& texts, bool pin = false) const;
    // Reads and writes the settings file as the program keeps it (group/key).
    QVariant Setting(const QString& key) const;
    void SetSetting(const QString& key, const QVariant& value);
    void RemoveSetting(const QString& key);

private:
    QTemporaryDir m_dir;
};

// The program built in this tree, started in a home; it ends (SIGTERM) with the object.
class VarnekitProcess
{
public:
    explicit VarnekitProcess(const ProgramHome& home, const QProcessEnvironment& extra = {});
    ~VarnekitProcess();
    VarnekitProcess(const VarnekitProcess&) = delete;
    VarnekitProcess& operator=(const VarnekitProcess&) = delete;

    // Waits until its start-up has finished (the deferred step logged); false when it ended or took too long.
    bool WaitReady(int timeout_ms = 30000);
    // SIGTERM, as a session's end sends it; the exit code, or -1 when it did not end normally.
    int Terminate();
    // Waits for a process that ends by itself; the exit code or -1.
    int WaitForExit(int timeout_ms = 30000);
    qint64 Pid() const { return m_process.processId(); }
    QByteArray StandardError();

private:
    const ProgramHome& m_home;
    // Where this run's lines begin in a log that earlier runs wrote to.
    int m_log_offset;
    QProcess m_process;
    QByteArray m_stderr;
};
