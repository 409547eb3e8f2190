// Figures for the clipboard core: a history of 10,000 mixed items saved,
// restored and filtered, and one 3840x2160 picture recorded from the clipboard.
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "support/cfakeos.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kItems = 10000;
constexpr int kRuns = 5;

CBData MixedItem(int i)
{
    CBData d;
    d.type = i % 5;
    const QString text = QString("item %1 %2").arg(i).arg(QString(i % 97 + 1, QChar('a' + i % 26)));
    switch (d.type) {
    case CQmlTypes::Urls: {
        const QList<QUrl> urls{QUrl::fromLocalFile("/home/user/file" + QString::number(i)),
                               QUrl::fromLocalFile("/home/user/other file" + QString::number(i))};
        d.val = QVariant::fromValue(urls);
        d.plain = urls.at(0).toLocalFile() + ", " + urls.at(1).toLocalFile();
        break;
    }
    case CQmlTypes::Html:
        d.val = "<p><b>" + text + "</b></p>";
        d.plain = text;
        break;
    case CQmlTypes::Image:
        d.val = GetMd5(QString::number(i));
        d.plain = "Image";
        break;
    case CQmlTypes::Color:
        d.val = QColor::fromRgb(QRgb(i * 2654435761u));
        d.plain = d.val.value<QColor>().name();
        break;
    default:
        d.val = text;
        d.plain = text;
        break;
    }
    d.md5 = d.type == CQmlTypes::Image ? d.val.toString() : GetMd5(d.val);
    d.selected = i % 7 == 0 ? "sel" : QString();
    return d;
}

// Median and best of kRuns, in milliseconds.
void Report(const char* what, const std::function<void()>& run)
{
    QVector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms << timer.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %9.2f ms   best %9.2f ms\n", what, ms.at(kRuns / 2), ms.first());
}

QImage Screenshot()
{
    QImage img(3840, 2160, QImage::Format_ARGB32);
    img.fill(QColor(236, 238, 241));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.fillRect(60 + (i % 8) * 460, 80 + (i / 8) * 400, 420, 360, QColor::fromHsv(i * 9 % 360, 60, 230));
        p.drawText(80 + (i % 8) * 460, 120 + (i / 8) * 400, QString("Window %1 with some text").arg(i));
    }
    return img;
}

void BenchHistory(const QString& folder)
{
    QVector<CBData> rows;
    for (int i = 0; i < kItems; ++i)
        rows << MixedItem(i);
    CCilpboardListModel model;
    model.initData(rows);
    const QString path = folder + "/history";
    std::printf("history of %d mixed items\n", kItems);
    Report("save", [&] { model.Save2FileHelper(path); });
    std::printf("%-44s %9.2f MiB\n", "file size", QFileInfo(path).size() / 1048576.0);
    CCilpboardListModel restored;
    Report("restore", [&] { restored.RestoreFromFile(path); });
    std::printf("%-44s %9d\n", "rows restored", restored.rowCount());
    int key = 0;
    const char* keys[] = {"a*e", "item 9", "zz", "file"};
    Report("filterText (one pass)", [&] { restored.filterText(keys[key++ % 4]); });
    Report("filterTextQuickPaste (one pass)", [&] { restored.filterTextQuickPaste(keys[key++ % 4]); });
}

void BenchPicture()
{
    CClipboardManager manager;
    const QImage img = Screenshot();
    Report("record one 3840x2160 picture", [&] {
        manager.m_model.clear();
        QImage copy = img;
        copy.setPixel(0, 0, qRgb(rand() % 256, 0, 0));
        auto* mime = new QMimeData;
        mime->setImageData(copy);
        QApplication::clipboard()->setMimeData(mime);
        while (manager.m_model.rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Keep the figures' files out of the user's own cache and settings.
    QTemporaryDir folder;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.path() + "/cache"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + "/config"));
    QApplication app(argc, argv);
    RegisterUrlListStreamOperators();
    CFakeOS os;
    BenchHistory(folder.path());
    BenchPicture();
    return 0;
}
