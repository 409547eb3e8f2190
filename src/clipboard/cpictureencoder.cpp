#include "clipboard/cpictureencoder.h"

#include "foundation/common.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QImageWriter>
#include <QSaveFile>

namespace {

QByteArray EncodePng(const QImage& img)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(img);
    return png;
}

} // namespace

// A picture in a QVariant streams as the variant's header, a "not null" marker and
// then exactly the PNG that QImageWriter makes; taken from a tiny picture once.
const QByteArray& CPictureEncoder::StreamPrefix()
{
    static const QByteArray prefix = [] {
        QImage probe(1, 1, QImage::Format_ARGB32);
        probe.fill(Qt::transparent);
        QByteArray streamed;
        QDataStream stream(&streamed, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_6);
        stream << QVariant(probe);
        const QByteArray png = EncodePng(probe);
        return streamed.endsWith(png) ? streamed.left(streamed.size() - png.size()) : QByteArray();
    }();
    return prefix;
}

QString CPictureEncoder::Identity(const QImage& img, const QByteArray& png)
{
    if (img.isNull() || StreamPrefix().isEmpty())
        return GetMd5(QVariant(img));
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(StreamPrefix());
    hash.addData(png);
    return QString::fromLatin1(hash.result().toHex());
}

CBData CPictureEncoder::Record(const QImage& img, const QString& folder)
{
    CBData d;
    d.type = CQmlTypes::Image;
    d.plain = QStringLiteral("Image");
    const QByteArray png = img.isNull() ? QByteArray() : EncodePng(img);
    d.md5 = Identity(img, png);
    d.val = d.md5;
    if (png.isEmpty())
        return d;
    QSaveFile file(folder + d.md5 + ".png");
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        qWarning() << __LINE__ << "static CBData CPictureEncoder::Record(const QImage &, const QString &)"
                   << "picture not stored" << file.fileName() << file.errorString();
    return d;
}
