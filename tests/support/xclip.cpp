#include "support/xclip.h"

#include <QStringList>

XclipOwner::~XclipOwner()
{
    kill();
    waitForFinished();
}

std::unique_ptr<XclipOwner> StartXclip(const QByteArray& data, const QString& target, const QString& selection)
{
    QStringList args{"-quiet", "-selection", selection};
    if (!target.isEmpty())
        args << "-t" << target;
    args << "-i";
    auto xclip = std::make_unique<XclipOwner>();
    xclip->setStandardOutputFile(QProcess::nullDevice());
    xclip->setStandardErrorFile(QProcess::nullDevice());
    xclip->start("xclip", args);
    if (!xclip->waitForStarted())
        return nullptr;
    xclip->write(data);
    xclip->closeWriteChannel();
    return xclip;
}
