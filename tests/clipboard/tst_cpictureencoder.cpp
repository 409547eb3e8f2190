/*
 * Tests CPictureEncoder::Record, which makes an Image record whose identity is GetMd5 of the image
 * and stores the picture as "<identity>.png" in the folder it is given. For several pixel formats,
 * the stored PNG must equal the end of the image streamed in a QVariant at the Qt 5.6 stream
 * version and decode back to the same pixels. A null image gets the identity of a null image and
 * no file. On a full disk a second Record logs "picture not stored" and leaves the earlier file
 * whole.
 */
#include "clipboard/cpictureencoder.h"
#include "foundation/common.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestPictureEncoder : public QObject
{
    Q_OBJECT
private slots:
    void identityAndFileFromOneEncoding_data();
    void identityAndFileFromOneEncoding();
    void nullPicture();
    void fullDiskKeepsTheWholePicture();
};

void TestPictureEncoder::identityAndFileFromOneEncoding_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    QTest::newRow("RGB16") << int(QImage::Format_RGB16);
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8);
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8);
    QTest::newRow("Mono") << int(QImage::Format_Mono);
}

// The identity must stay exactly GetMd5 of the picture: history files and peers rely on it.
void TestPictureEncoder::identityAndFileFromOneEncoding()
{
    QFETCH(int, format);
    QImage img(97, 41, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30, 128));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(3, 3, 80, 30);
        p.drawText(5, 30, "Varnekit");
    }
    // Drawn in ARGB32 and then converted, so every format holds the same drawing at its own depth.
    img = img.convertToFormat(QImage::Format(format));
    QTemporaryDir dir;
    const CBData d = CPictureEncoder::Record(img, dir.path() + "/");
    QCOMPARE(d.type, int(CBData::Image));
    QCOMPARE(d.plain, QString("Image"));
    QCOMPARE(d.md5, GetMd5(QVariant(img)));
    QCOMPARE(d.val.toString(), d.md5);

    QFile file(dir.path() + "/" + d.md5 + ".png");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    // The stream version is fixed, so the stored file is compared with one known serialisation of
    // the image.
    stream.setVersion(QDataStream::Qt_5_6);
    stream << QVariant(img);
    // More than 8 bytes, so a nearly empty file can't pass the endsWith check by matching the
    // stream's last bytes.
    QVERIFY(stored.size() > 8);
    QVERIFY(streamed.endsWith(stored));
    // The PNG may load in another format, so it is converted back before the pixels are compared.
    QCOMPARE(QImage::fromData(stored).convertToFormat(img.format()), img);
}

void TestPictureEncoder::nullPicture()
{
    QTemporaryDir dir;
    const CBData d = CPictureEncoder::Record(QImage(), dir.path() + "/");
    QCOMPARE(d.md5, GetMd5(QVariant(QImage())));
    // A null image writes nothing into the folder.
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Copied again while the disk is full, a picture keeps the whole file it had.
void TestPictureEncoder::fullDiskKeepsTheWholePicture()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("pictures/");
    SmallDisk disk(folder);
    SKIP_WITHOUT_SMALL_DISK(disk);
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(Qt::darkCyan);
    QPainter(&img).drawEllipse(4, 4, 30, 20);
    const CBData d = CPictureEncoder::Record(img, folder);
    const QString path = folder + d.md5 + ".png";
    const QByteArray whole = ReadFile(path);
    QVERIFY(!whole.isEmpty());

    QVERIFY(disk.Fill());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("picture not stored"));
    // Recording again on the full disk still returns the same identity.
    QCOMPARE(CPictureEncoder::Record(img, folder).md5, d.md5);
    QCOMPARE(ReadFile(path), whole);
    // The folder holds only the one picture file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{d.md5 + ".png"});
}

QTEST_MAIN(TestPictureEncoder)
#include "tst_cpictureencoder.moc"
