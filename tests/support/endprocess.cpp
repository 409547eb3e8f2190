/*
 * Ends a running process with one request, either closing its input or terminating it, and kills
 * it if it has not finished within 5 s. A process that is not running is left alone.
 */
#include "support/endprocess.h"

#include <QProcess>

namespace {

void End(QProcess& process, void (QProcess::*ask)())
{
    if (process.state() == QProcess::NotRunning)
        return;
    (process.*ask)();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

void EndByClosingInput(QProcess& process)
{
    End(process, &QProcess::closeWriteChannel);
}

void EndByTerminating(QProcess& process)
{
    End(process, &QProcess::terminate);
}
