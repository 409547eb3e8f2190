/*
 * Runs the real program in a throwaway home, as a child of the test or as an instance something
 * else started, and judges its start and end from its log, its lock file and /proc. ProgramHome
 * lays out the temporary folder and edits the settings file; VarnekitProcess starts the program
 * with that home's environment and reads only the log lines written after its own start;
 * RestartedInstance finds an instance through the lock file and counts start-up lines in the log.
 */
#include "support/app/varnekitprocess.h"

#include "app/cmain.h"
#include "clipboard/cclipboardmanager.h"
#include "support/app/runningapp.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <csignal>

ProgramHome::ProgramHome()
{
    QDir(Path()).mkpath("runtime");
    // The runtime folder is made owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(Path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(Path()).mkpath("start");
    // Opening for writing creates the file empty; the temporary QFile closes it at the end of the
    // statement.
    QFile(StartFolder() + "/own file").open(QIODevice::WriteOnly);
    // The port was free when the home was made; it is not held for the program.
    SetSetting("connect/connect_port", QString::number(RunningApp::FreePort()));
}

void ProgramHome::SkipFirstStart()
{
    SetSetting("app_version", "1.5.1");
}

QString ProgramHome::StartFolder() const
{
    return Path() + "/start";
}

QString ProgramHome::Ini() const
{
    return Path() + "/.config/Varnekit.ini";
}

QString ProgramHome::Cache() const
{
    return Path() + "/.cache/Tesmar/Varnekit";
}

QString ProgramHome::Log() const
{
    return Cache() + "/Varnekit.log";
}

QString ProgramHome::HistoryFile(bool pin) const
{
    return Cache() + (pin ? "/pin/history" : "/clipboard/history");
}

QProcessEnvironment ProgramHome::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", Path());
    env.insert("XDG_CONFIG_HOME", Path() + "/.config");
    env.insert("XDG_CACHE_HOME", Path() + "/.cache");
    env.insert("XDG_DATA_HOME", Path() + "/.local/share");
    env.insert("XDG_RUNTIME_DIR", Path() + "/runtime");
    return env;
}

QVariant ProgramHome::Setting(const QString& key) const
{
    return QSettings(Ini(), QSettings::IniFormat).value(key);
}

void ProgramHome::SetSetting(const QString& key, const QVariant& value)
{
    // Each temporary QSettings writes its change out when it is destroyed at the end of the
    // statement, so the file is current once the call returns.
    QSettings(Ini(), QSettings::IniFormat).setValue(key, value);
}

void ProgramHome::RemoveSetting(const QString& key)
{
    QSettings(Ini(), QSettings::IniFormat).remove(key);
}

const QString VarnekitProcess::kBuiltProgram = VARNEKIT_BUNDLE_DIR "/bin/Varnekit";

VarnekitProcess::VarnekitProcess(const ProgramHome& home, const QProcessEnvironment& extra, const QString& program,
                                 const QStringList& arguments)
    : m_home(home)
    , m_log_offset(ReadFile(home.Log()).size())
{
    QProcessEnvironment env = home.Environment();
    // Variables in extra override the home's ones of the same name.
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(home.StartFolder());
    m_process.start(program, arguments);
    m_process.waitForStarted();
    // The pid is kept so Pid still answers after the process has ended.
    m_pid = m_process.processId();
}

VarnekitProcess::~VarnekitProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        Terminate();
}

bool VarnekitProcess::WaitReady(int timeout_ms)
{
    return QTest::qWaitFor(
               [this] {
                   // A process that stopped ends the wait early, and the check after the wait then
                   // returns false.
                   if (m_process.state() != QProcess::Running)
                       return true;
                   // Both start-up lines must appear after this run's offset in the log or in the
                   // standard output gathered so far.
                   const QByteArray lines = ReadFile(m_home.Log()).mid(m_log_offset) + StandardOutput();
                   return lines.contains(CMain::kLogStartupMime)
                       && lines.contains(CClipboardManager::kLogHistoryRestored);
               },
               timeout_ms)
        && m_process.state() == QProcess::Running;
}

int VarnekitProcess::Terminate()
{
    const qint64 pid = m_process.processId();
    // Never 0 or -1: those name whole process groups, this test's included.
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    return WaitForExit();
}

int VarnekitProcess::WaitForExit(int timeout_ms)
{
    // Our event loop keeps running: the program may ask this process for the clipboard.
    if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeout_ms)) {
        // A process still running at the timeout is killed and reaped, and reported as -1.
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    // A crash or a kill gives -1 rather than an exit code.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray VarnekitProcess::StandardError()
{
    // Reading drains the process's buffer, so output is gathered here and each call returns
    // everything read so far.
    m_stderr += m_process.readAllStandardError();
    return m_stderr;
}

QByteArray VarnekitProcess::StandardOutput()
{
    m_stdout += m_process.readAllStandardOutput();
    return m_stdout;
}

void VarnekitProcess::Kill()
{
    // SIGKILL, then the child is reaped so no zombie is left.
    m_process.kill();
    m_process.waitForFinished();
}

bool IsRunning(qint64 pid)
{
    const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
    // The stat line reads "pid (name) state ..."; the name may itself hold ')', so the last one is
    // taken and the state letter sits two characters after it. An unreadable file gives no ')' and
    // so false.
    const int close = stat.lastIndexOf(')');
    return pid > 0 && close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

bool RestartedInstance::WaitReady(const ProgramHome& home, qint64 old_pid, int starts_logged, int timeout_ms)
{
    return QTest::qWaitFor(
        [&] {
            // The lock file's first line is taken as the pid; a line that is not a number gives 0,
            // which IsRunning rejects.
            pid = ReadFile(home.Cache() + "/Varnekit.lock").split('\n').value(0).toLongLong();
            // An exact count ties readiness to the intended run: with starts_logged 2, the second
            // start-up line in the home's log.
            return IsRunning(pid) && pid != old_pid
                && ReadFile(home.Log()).count(CMain::kLogStartupMime) == starts_logged;
        },
        timeout_ms);
}

bool RestartedInstance::End()
{
    // An instance already gone, or never found (pid 0), counts as ended.
    if (!IsRunning(pid))
        return true;
    ::kill(pid_t(pid), SIGTERM);
    // True once it has gone within 20 seconds, false when it is still running.
    return QTest::qWaitFor([this] { return !IsRunning(pid); }, 20000);
}
