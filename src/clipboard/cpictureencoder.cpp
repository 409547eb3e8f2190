#include "clipboard/cpictureencoder.h"

#include "foundation/common.h"
#include "foundation/freedmemory.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QImageWriter>
#include <QMutex>
#include <QTemporaryFile>
#include <QWaitCondition>

#include <cstdio>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Carries the PNG bytes from the encoding thread to a second thread that hashes and
// stores them while the encoding goes on, so neither waits for the whole picture.
class CChunkPipe : public QIODevice
{
public:
    CChunkPipe() { open(QIODevice::WriteOnly); }

    // The next chunk; false once the writer has finished and every chunk was taken.
    bool Take(QByteArray& chunk)
    {
        QMutexLocker lock(&mutex);
        while (chunks.isEmpty() && !finished)
            arrived.wait(&mutex);
        if (chunks.isEmpty())
            return false;
        chunk = chunks.takeFirst();
        return true;
    }

    void Finish()
    {
        QMutexLocker lock(&mutex);
        finished = true;
        arrived.wakeAll();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        QMutexLocker lock(&mutex);
        chunks.append(QByteArray(data, int(len)));
        arrived.wakeAll();
        return len;
    }

private:
    QMutex mutex;
    QWaitCondition arrived;
    QList<QByteArray> chunks;
    bool finished = false;
};

// Hashes the streamed picture (prefix + PNG) and keeps the PNG in a temporary file.
struct CPngSink
{
    QCryptographicHash hash{QCryptographicHash::Md5};
    QTemporaryFile file;
    bool stored = false;
    qint64 size = 0;

    void Drain(CChunkPipe& pipe, const QByteArray& prefix)
    {
        hash.addData(prefix);
        stored = file.open();
        file.setAutoRemove(false);
        QByteArray chunk;
        while (pipe.Take(chunk)) {
            hash.addData(chunk);
            size += chunk.size();
            stored = stored && file.write(chunk) == chunk.size();
        }
        // A full disk shows only here; a cut picture must not replace a whole one.
        stored = stored && UnwrittenPart(file).isEmpty();
        file.close();
    }
};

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

CBData CPictureEncoder::Record(const QImage& img, const QString& folder)
{
    CBData d;
    d.type = CBData::Image;
    d.plain = QStringLiteral("Image");
    // Without a folder the item is kept all the same, without its file.
    if (img.isNull() || StreamPrefix().isEmpty() || folder.isEmpty()) {
        d.md5 = GetMd5(QVariant(img));
        d.val = d.md5;
        if (!img.isNull() && !folder.isEmpty())
            img.save(folder + d.md5 + ".png", "PNG", -1);
        return d;
    }
    CChunkPipe pipe;
    CPngSink sink;
    sink.file.setFileTemplate(folder + "picture-XXXXXX");
    std::thread drain([&] { sink.Drain(pipe, StreamPrefix()); });
    const bool encoded = QImageWriter(&pipe, "png").write(img);
    pipe.Finish();
    drain.join();
    d.md5 = encoded ? QString::fromLatin1(sink.hash.result().toHex()) : GetMd5(QVariant(img));
    d.val = d.md5;
    Store(sink.file.fileName(), folder + d.md5 + ".png", encoded && sink.stored && sink.size > 0);
    return d;
}

// A large picture's buffers (tens of MiB) would stay with the allocator for the rest of
// the run: glibc raises its threshold for mapping a buffer of its own as large buffers
// come and go, and keeps the freed ones in heaps that only shrink from the top (a worker
// thread's heap not even then). So buffers from 4 MiB up are always mapped on their own
// and unmapped when freed, and what smaller ones left free is handed back once the
// picture is stored.
CBData CPictureEncoder::Record(QByteArray encoded, QImage img, const QString& folder)
{
#ifdef __GLIBC__
    static const bool mapped_apart = mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024) == 1;
    Q_UNUSED(mapped_apart)
#endif
    if (!encoded.isEmpty()) {
        img = QImage::fromData(encoded);
        encoded = QByteArray();
    }
    const CBData d = Record(img, folder);
    img = QImage();
    ReturnFreedMemory();
    return d;
}

// An existing file of the same name holds the same picture; it is replaced all the same,
// in case an earlier run left it incomplete. The replacement is one step: there is no
// moment without the picture, in which a list of pictures or a quit would miss it.
void CPictureEncoder::Store(const QString& written, const QString& path, bool complete)
{
    if (complete && std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0)
        return;
    QFile::remove(written);
    qWarning() << __LINE__ << "static void CPictureEncoder::Store(const QString &, const QString &, bool)"
               << "picture not stored" << path;
}
