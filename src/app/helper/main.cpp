// VarnekitHelper: started by Varnekit just before it exits for a restart, with
// that process's id as its one argument. Waits until that process has ended
// (its lists and settings are saved while it quits), then starts the program
// found from its own folder as the two are installed (../../bin/Varnekit).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kPollMs = 100;
constexpr int kMaxPolls = 300; // 30 s for the old instance to save and quit

// True while the process runs; a zombie has ended already.
bool IsRunning(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold blanks and brackets.
    const QByteArray line = stat.read(4096);
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const qint64 pid = argc == 2 ? QString::fromLatin1(argv[1]).toLongLong(&ok) : 0;
    if (!ok || pid <= 0) {
        std::fprintf(stderr, "usage: VarnekitHelper <process id of the Varnekit that quits>\n");
        return 2;
    }
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/"
                                            + VARNEKIT_PROGRAM_FROM_COMPANION);
    if (!QFile::exists(program)) {
        std::fprintf(stderr, "VarnekitHelper: %s not found\n", qPrintable(program));
        return 1;
    }
    for (int i = 0; i < kMaxPolls && IsRunning(pid); ++i)
        QThread::msleep(kPollMs);
    // Two instances would write the same history files: rather none than both.
    if (IsRunning(pid)) {
        std::fprintf(stderr, "VarnekitHelper: process %lld did not end\n", pid);
        return 1;
    }
    return QProcess::startDetached(program, QStringList()) ? 0 : 1;
}
