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

QImage GetImgFromFilePath(const QString& path)
{
    QFileInfo info(path);
    if (!info.isFile() && !info.isDir()) {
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
    QPixmap pixmap = icon.pixmap(sizes.last(), QIcon::Normal, QIcon::Off);
    pixmap.setDevicePixelRatio(2.0);
    return pixmap.toImage();
}
