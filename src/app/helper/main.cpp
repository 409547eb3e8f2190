// VarnekitHelper: started by Varnekit just before it exits for a restart.
// Waits until no other Varnekit of this user runs any more, then starts
// ../bin/Varnekit from its own folder.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {

// True while a process of this user runs the given executable.
bool IsRunning(const QString& program)
{
    const QString target = QFileInfo(program).canonicalFilePath();
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric || QFileInfo("/proc/" + pid).ownerId() != ::getuid())
            continue;
        if (QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    const QString program = dir.absoluteFilePath("bin/Varnekit");
    if (!QFile::exists(program))
        return 1;

    // The old instance saves its lists while quitting; give it up to 30 s.
    for (int i = 0; i < 300 && IsRunning(program); ++i)
        QThread::msleep(100);
    return QProcess::startDetached(program, QStringList()) ? 0 : 1;
}
