/*
 * Runs xclip as another process owning an X selection filled with the given data. The test then
 * waits on xclip's verbose output for its data to be requested, and ends the process when the
 * owner is destroyed.
 */
#include "support/xclip.h"

#include <QStringList>
#include <QTest>

XclipOwner::~XclipOwner()
{
    // Killed first, because xclip keeps serving the selection and waiting alone could block.
    kill();
    waitForFinished();
}

bool XclipOwner::WaitRead(int timeout_ms)
{
    // Its verbose lines count the requests for the data it waits for.
    return QTest::qWaitFor([this] { return peek(bytesAvailable()).contains("selection request number 2"); },
                           timeout_ms);
}

std::unique_ptr<XclipOwner> StartXclip(const QByteArray& data, const QString& target, const QString& selection)
{
    QStringList args{"-verbose", "-selection", selection};
    if (!target.isEmpty())
        args << "-t" << target;
    args << "-i";
    auto xclip = std::make_unique<XclipOwner>();
    xclip->setStandardOutputFile(QProcess::nullDevice());
    // The verbose lines arrive on standard error, and standard output is discarded.
    xclip->setReadChannel(QProcess::StandardError);
    xclip->start("xclip", args);
    if (!xclip->waitForStarted())
        return nullptr;
    xclip->write(data);
    // Closing its input ends the data, which lets xclip take the selection.
    xclip->closeWriteChannel();
    return xclip;
}
