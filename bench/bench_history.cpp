// Figures for the clipboard core: a history of 10,000 mixed items saved (and how
// long the views wait while it saves itself after a change), restored and
// filtered, and 3840x2160 pictures of three kinds recorded from the
// clipboard (time to the row, longest event-loop stall, CPU time, peak memory),
// each beside one bare PNG encode of the same picture.
#include "bench/support/benchtools.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "platform/dummy/cosdummy.h"
#include "support/clipboard/itemrows.h"
#include "support/privatehome.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kItems = 10000;
constexpr int kRuns = 5;

CBData MixedItem(int i)
{
    const QString text = QString("item %1 %2").arg(i).arg(QString(i % 97 + 1, QChar('a' + i % 26)));
    CBData d;
    switch (i % 5) {
    case CBData::Urls:
        d = FileRow({"/home/user/file" + QString::number(i), "/home/user/other file" + QString::number(i)});
        break;
    case CBData::Html: d = HtmlRow("<p><b>" + text + "</b></p>", text); break;
    case CBData::Image: d = PictureRow(GetMd5(QString::number(i))); break;
    case CBData::Color: d = ColorRow(QColor::fromRgb(QRgb(i * 2654435761u))); break;
    default: d = TextRow(text); break;
    }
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

// The three kinds of 3840x2160 picture: a flat screenshot, noise and a fractal.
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

QImage Noise()
{
    QImage img(3840, 2160, QImage::Format_RGB32);
    quint32 x = 2463534242u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[i] = x | 0xFF000000u;
        }
    }
    return img;
}

QImage Fractal()
{
    QImage img(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            const double cr = -2.2 + 3.2 * i / img.width();
            const double ci = -0.9 + 1.8 * y / img.height();
            double zr = 0;
            double zi = 0;
            int n = 0;
            for (; n < 64 && zr * zr + zi * zi < 4; ++n) {
                const double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
            }
            line[i] = QColor::fromHsv(n * 23 % 360, 200, n == 64 ? 0 : 255).rgb();
        }
    }
    return img;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Peak resident memory since the last reset, in MiB (Linux: "5" to clear_refs resets it).
void ResetPeakMemory()
{
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A memory figure of /proc/self/status ("VmRSS:" now, "VmHWM:" the peak), in MiB.
double MemoryMiB(const QByteArray& key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The resident memory once what earlier figures freed is given back: "after" then
// shows what a recording keeps.
double SettledMemoryMiB()
{
    malloc_trim(0);
    return MemoryMiB("VmRSS:");
}

// The same picture offered as PNG by another program (xclip), from starting xclip
// to the row: the clock runs before the program sees the change, so all of the
// program's own work (fetching the picture's bytes, encoding, storing) is inside
// the figure. xclip's own run (reading the file, taking the clipboard) is shown
// beside it.
void BenchPictureFromProgram(CClipboardManager& manager, const char* kind, const QImage& img, const QString& folder)
{
    const QString path = folder + "/offered.png";
    img.save(path, "PNG");
    manager.m_model.clear();
    const double base_memory = SettledMemoryMiB();
    ResetPeakMemory();
    QElapsedTimer since_start;
    since_start.start();
    QProcess::execute("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", path});
    const double xclip_ms = since_start.nsecsElapsed() / 1e6;
    // This process itself was blocked on xclip until now: only the program's own stalls count.
    StallMeter stalls;
    while (manager.m_model.rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double row_ms = since_start.nsecsElapsed() / 1e6;
    stalls.Settle();
    std::printf("picture 3840x2160 %-8s from xclip (PNG %.1f MiB): xclip started to the row %8.1f ms (xclip's own run"
                " %6.1f ms) | longest stall %4lld ms | peak memory %6.1f MiB (%6.1f MiB before, %6.1f MiB after)\n",
                kind, QFileInfo(path).size() / 1048576.0, row_ms, xclip_ms, stalls.longest, MemoryMiB("VmHWM:"),
                base_memory, MemoryMiB("VmRSS:"));
}

void BenchPicture(CClipboardManager& manager, const char* kind, const QImage& img)
{
    QElapsedTimer timer;
    timer.start();
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
    }
    const double encode_ms = timer.nsecsElapsed() / 1e6;

    manager.m_model.clear();
    const double base_memory = SettledMemoryMiB();
    ResetPeakMemory();
    const double cpu_before = CpuSeconds();
    auto* mime = new QMimeData;
    mime->setImageData(img);
    StallMeter stalls;
    timer.restart();
    QApplication::clipboard()->setMimeData(mime);
    while (manager.m_model.rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double row_ms = timer.nsecsElapsed() / 1e6;
    stalls.Settle();
    // The clipboard still holds the picture itself: it counts in the memory after.
    std::printf("picture 3840x2160 %-8s one PNG encode %8.1f ms | to the row %8.1f ms (%.2fx) | longest stall "
                "%4lld ms | CPU %7.1f ms | peak memory %6.1f MiB (%6.1f MiB before, %6.1f MiB after; the picture "
                "itself %.1f MiB)\n",
                kind, encode_ms, row_ms, row_ms / encode_ms, stalls.longest, (CpuSeconds() - cpu_before) * 1000,
                MemoryMiB("VmHWM:"), base_memory, MemoryMiB("VmRSS:"), img.sizeInBytes() / 1048576.0);
}

// The history saves itself a moment after a change, on a worker: how long the views
// wait meanwhile, beside the time the write itself takes.
void BenchAutomaticSave(const QVector<CBData>& rows)
{
    CCilpboardListModel history;
    history.initData(rows);
    history.saveCurData();
    const QString file = HistoryFilePath(false);
    QFile::remove(file);
    StallMeter stalls;
    QElapsedTimer since_change;
    since_change.start();
    history.prepend(MixedItem(kItems));
    while (!QFileInfo::exists(file))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double on_disk_ms = since_change.nsecsElapsed() / 1e6;
    stalls.Settle();
    history.FinishBackgroundSaves();
    QElapsedTimer write;
    write.start();
    history.Save2FileHelper(file);
    std::printf("automatic save of %d items after a change: on disk after %.0f ms | longest event-loop stall %lld ms"
                " | the same write on the event loop %.1f ms\n",
                kItems + 1, on_disk_ms, stalls.longest, write.nsecsElapsed() / 1e6);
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
    BenchAutomaticSave(rows);
}

} // namespace

int main(int argc, char** argv)
{
    // Keep the figures' files out of the user's own cache and settings.
    QTemporaryDir folder;
    UsePrivateHome(folder.path());
    QApplication app(argc, argv);
    RegisterItemValueTypes();
    COSDummy os;
    SetOSServices(&os);
    BenchHistory(folder.path());
    CClipboardManager manager;
    const QImage pictures[] = {Screenshot(), Noise(), Fractal()};
    const char* kinds[] = {"flat", "noise", "fractal"};
    for (int i = 0; i < 3; ++i)
        BenchPicture(manager, kinds[i], pictures[i]);
    for (int i = 0; i < 3; ++i)
        BenchPictureFromProgram(manager, kinds[i], pictures[i], folder.path());
    return 0;
}
