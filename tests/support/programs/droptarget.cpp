// A window of another process that takes drops, for the drag-out tests.
//
//   droptarget X Y WIDTH HEIGHT
//
// Shows itself at that place and size and prints "ready X Y WIDTH HEIGHT" (where
// its inside is on the screen) once it is shown there, "enter" when a drag comes
// over it, and for each drop one line "drop " followed by JSON: the text, the
// URLs, the image's size and the MD5 of its pixels (32-bit ARGB, row after row),
// and the offered formats. Ends when its standard input closes.

#include "quitoninputclose.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void PrintLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray PixelsMd5(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < argb.height(); ++y)
        hash.addData(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4);
    return hash.result().toHex();
}

class DropTarget : public QWidget
{
public:
    DropTarget()
    {
        setAcceptDrops(true);
        setWindowTitle("droptarget");
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        PrintLine("enter");
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* mime = event->mimeData();
        QJsonObject drop;
        drop["text"] = mime->text();
        QJsonArray urls;
        for (const QUrl& url : mime->urls())
            urls.append(url.toString());
        drop["urls"] = urls;
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull()) {
            drop["image_size"] = QString("%1x%2").arg(image.width()).arg(image.height());
            drop["image_md5"] = QString::fromLatin1(PixelsMd5(image));
        }
        drop["formats"] = QJsonArray::fromStringList(mime->formats());
        event->setDropAction(Qt::CopyAction);
        event->accept();
        PrintLine("drop " + QJsonDocument(drop).toJson(QJsonDocument::Compact));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: droptarget X Y WIDTH HEIGHT\n");
        return 2;
    }
    const QRect wanted(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());

    DropTarget target;
    QuitOnInputClose();

    target.setGeometry(wanted);
    target.show();
    // The window manager places the window (and may move it a little for its frame).
    QTimer readyCheck;
    QObject::connect(&readyCheck, &QTimer::timeout, [&] {
        QWindow* window = target.windowHandle();
        if (!window || !window->isExposed())
            return;
        readyCheck.stop();
        const QPoint origin = target.mapToGlobal(QPoint(0, 0));
        PrintLine(QString("ready %1 %2 %3 %4")
                      .arg(origin.x())
                      .arg(origin.y())
                      .arg(target.width())
                      .arg(target.height())
                      .toUtf8());
    });
    readyCheck.start(20);
    return QApplication::exec();
}
