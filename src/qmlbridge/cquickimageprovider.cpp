#include "qmlbridge/cquickimageprovider.h"

#include "foundation/common.h"

#include <QDebug>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QUrl>

CQuickImageProvider::CQuickImageProvider(QQmlImageProviderBase::ImageType type, QQmlImageProviderBase::Flags flags)
    : QQuickImageProvider(type, flags)
{
}

QImage CQuickImageProvider::requestImage(const QString& id, QSize* size, const QSize& requested_size)
{
    Q_UNUSED(size)
    const QUrl url(id, QUrl::TolerantMode);
    QImage image;
    if (!url.isLocalFile())
        qWarning() << kLogNotLocalFile << kLogRequestFunction << id;
    else
        image = GetImgFromFilePath(url.toLocalFile());
    if (image.isNull()) {
        qWarning() << kLogNoIcon << kLogRequestFunction << id << url.toLocalFile();
        return QImage();
    }
    if (requested_size.width() >= 1 && requested_size.height() >= 1)
        return image.scaled(requested_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage Desaturated(const QImage& image, qreal amount)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            const auto toward = [&](int channel) { return qRound(channel + (grey - channel) * amount); };
            line[x] = qRgba(toward(qRed(pixel)), toward(qGreen(pixel)), toward(qBlue(pixel)), qAlpha(pixel));
        }
    }
    return result;
}

QImage GetImgFromFilePath(const QString& path)
{
    QFileInfo info(path);
    const bool missing = !info.isFile() && !info.isDir();
    if (missing) {
        // The icon goes by the suffix: an empty stand-in of that suffix lends it.
        // It lives in the private temporary folder: in a shared one another user
        // could plant a link under the name and have the file it points at emptied.
        const QString folder = GetAppTempFolderPath();
        if (folder.isEmpty())
            return QImage();
        const QString placeholder = folder + "tmp." + info.suffix();
        if (!QFileInfo::exists(placeholder)) {
            QFile file(placeholder);
            if (file.open(QIODevice::WriteOnly))
                file.close();
        }
        info.setFile(placeholder);
    }

    const QFileIconProvider provider;
    QIcon icon;
    if (info.isDir()) {
        icon = provider.icon(QFileIconProvider::Folder);
    } else {
        icon = provider.icon(info);
        if (icon.isNull())
            icon = provider.icon(QFileIconProvider::File);
    }
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return QImage();
    QImage image = icon.pixmap(sizes.last(), QIcon::Normal, QIcon::Off).toImage();
    // Greyed here rather than by a shader effect in the view, which not every scene graph draws.
    if (missing)
        image = Desaturated(image, 0.8);
    image.setDevicePixelRatio(2.0);
    return image;
}
