#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

// "image://img/<file URL>": the file-type icon of that file, also of one that no
// longer exists (the icon of its suffix, greyed: such a file cannot be opened).
class CQuickImageProvider : public QQuickImageProvider
{
public:
    CQuickImageProvider(QQmlImageProviderBase::ImageType type, QQmlImageProviderBase::Flags flags);

    QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;

public:
    // Log texts (tests look for them): the numbers and function that open the warnings.
    static constexpr int kLogNotLocalFile = 86;
    static constexpr int kLogNoIcon = 95;
    static constexpr char kLogRequestFunction[] =
        "virtual QImage CQuickImageProvider::requestImage(const QString &, QSize *, const QSize &)";
};

// The file-type icon of a local path at its largest listed size, device pixel
// ratio 2, greyed when nothing is at the path; null when the icon lists no size.
QImage GetImgFromFilePath(const QString& path);
// The picture with its colours taken towards their grey by amount (0 .. 1).
QImage Desaturated(const QImage& image, qreal amount);
