/*
 * Exercises CQuickImageProvider, which turns a file URL into an icon image. A folder gets the
 * platform folder icon. A missing file gets the greyed icon of an empty placeholder that the
 * provider makes in the application temporary folder, keeping only the last suffix. Unscaled
 * images carry a device pixel ratio of 2, and a requested size with both sides positive fits the
 * image inside it. Ids that are not local file URLs give a null image and two warnings; init
 * clears the temporary folder before each test so the placeholder counts start empty.
 */
#include "foundation/common.h"
#include "qmlbridge/cquickimageprovider.h"
#include "support/logtext.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

QString IdOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

// Warnings are matched by their leading code and this request-function name, not by the rest of
// the message.
QString Signature()
{
    return CQuickImageProvider::kLogRequestFunction;
}

} // namespace

class TestQuickImageProvider : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void folderGetsTheFolderIcon();
    void missingFileBorrowsAPrivatePlaceholder_data();
    void missingFileBorrowsAPrivatePlaceholder();
    void plantedLinkInTheSharedTemporaryFolderIsLeftAlone();
    void notAFileUrlGivesNullAndBothWarnings_data();
    void notAFileUrlGivesNullAndBothWarnings();
    void requestedSize_data();
    void requestedSize();
    void desaturatedTakesColoursTowardsTheirGrey();

private:
    QTemporaryDir m_dir;
    // One test object serves every test function, so m_dir and the provider persist across them;
    // tests write into m_dir under distinct names.
    CQuickImageProvider m_provider{QQmlImageProviderBase::Image, QQmlImageProviderBase::Flags()};
};

void TestQuickImageProvider::init()
{
    // Without this, placeholders left by an earlier data row would show up as extra entries in the
    // folder listings compared below.
    QDir(GetAppTempFolderPath()).removeRecursively();
}

void TestQuickImageProvider::folderGetsTheFolderIcon()
{
    const QImage image = m_provider.requestImage(IdOf(m_dir.path()), nullptr, QSize());
    QVERIFY(!image.isNull());
    QCOMPARE(image.devicePixelRatio(), 2.0);
    const QIcon folder = QFileIconProvider().icon(QFileIconProvider::Folder);
    // The expected pixmap is taken at the icon's last listed size, so the provider must match that
    // pick pixel for pixel.
    QImage expected = folder.pixmap(folder.availableSizes().last()).toImage();
    expected.setDevicePixelRatio(2.0);
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

void TestQuickImageProvider::missingFileBorrowsAPrivatePlaceholder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("with suffix") << "report.txt"
                                 << "tmp.txt";
    QTest::newRow("without suffix") << "README"
                                    << "tmp.";
    // Only the last suffix is kept: archive.tar.gz maps to tmp.gz, and README, having no dot, maps
    // to tmp. with a trailing dot.
    QTest::newRow("two suffixes") << "archive.tar.gz"
                                  << "tmp.gz";
}

// A file copied once and deleted since still shows the icon of its type.
void TestQuickImageProvider::missingFileBorrowsAPrivatePlaceholder()
{
    QFETCH(QString, name);
    QFETCH(QString, placeholder);
    const QString gone = m_dir.path() + "/" + name;
    QVERIFY(!QFile::exists(gone));
    const QImage image = m_provider.requestImage(IdOf(gone), nullptr, QSize());
    QVERIFY(!image.isNull());
    QCOMPARE(image.devicePixelRatio(), 2.0);
    const QString made = GetAppTempFolderPath() + placeholder;
    // ReadFile returns kMissingFile for an absent file, so an empty array here means the
    // placeholder exists and is empty.
    QCOMPARE(ReadFile(made, kMissingFile), QByteArray());
    // The icon of the placeholder, which is there, greyed: a missing file cannot be opened.
    QImage there = GetImgFromFilePath(made);
    QCOMPARE(image, Desaturated(there, 0.8));
    QCOMPARE(QDir(GetAppTempFolderPath()).entryList(QDir::Files | QDir::Hidden), QStringList{placeholder});
    // Later requests reuse it.
    QVERIFY(!m_provider.requestImage(IdOf(gone), nullptr, QSize()).isNull());
    QCOMPARE(QDir(GetAppTempFolderPath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Another user may plant tmp.<suffix> in the shared temporary folder, linked to
// a file of ours: the provider never opens it.
void TestQuickImageProvider::plantedLinkInTheSharedTemporaryFolderIsLeftAlone()
{
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString precious = m_dir.path() + "/precious";
    QVERIFY(WriteFile(precious, "keep me"));
    // The link sits in the system temporary folder under the name a placeholder for suffix planted
    // would take; the linked file must keep its content.
    QVERIFY(QFile::link(precious, shared + "/tmp.planted"));
    const QImage image = m_provider.requestImage(IdOf(m_dir.path() + "/gone.planted"), nullptr, QSize());
    QVERIFY(!image.isNull());
    QCOMPARE(ReadFile(precious), QByteArray("keep me"));
    // Removing the link first shows that the file checked next is a separate one in the
    // application folder.
    QVERIFY(QFile::remove(shared + "/tmp.planted"));
    QVERIFY(QFile::exists(GetAppTempFolderPath() + "tmp.planted"));
}

void TestQuickImageProvider::notAFileUrlGivesNullAndBothWarnings_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("web address") << "https://varnekit.app/x.png";
    QTest::newRow("plain text") << "just some words";
    QTest::newRow("empty") << "";
}

void TestQuickImageProvider::notAFileUrlGivesNullAndBothWarnings()
{
    QFETCH(QString, id);
    // Each ignored message must actually arrive or the test fails, so both warnings are required
    // for every id, the empty one included.
    QTest::ignoreMessage(QtWarningMsg,
                         LogStartsWith({QString::number(CQuickImageProvider::kLogNotLocalFile), Signature()}));
    QTest::ignoreMessage(QtWarningMsg, LogStartsWith({QString::number(CQuickImageProvider::kLogNoIcon), Signature()}));
    // Even with a valid 32 x 32 size the result is null, and no placeholder is written.
    QVERIFY(m_provider.requestImage(id, nullptr, QSize(32, 32)).isNull());
    QVERIFY(QDir(GetAppTempFolderPath()).isEmpty());
}

void TestQuickImageProvider::requestedSize_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("none") << QSize() << false;
    // A size with a zero side counts as no request: the image keeps its natural size and the 2.0
    // ratio.
    QTest::newRow("zero width") << QSize(0, 64) << false;
    QTest::newRow("zero height") << QSize(64, 0) << false;
    QTest::newRow("32 x 64") << QSize(32, 64) << true;
    QTest::newRow("64 x 16") << QSize(64, 16) << true;
}

void TestQuickImageProvider::requestedSize()
{
    QFETCH(QSize, requested);
    QFETCH(bool, scaled);
    const QString file = m_dir.path() + "/notes.txt";
    QVERIFY(WriteFile(file, "x"));
    const QImage own = GetImgFromFilePath(file);
    QVERIFY(!own.isNull());
    const QImage image = m_provider.requestImage(IdOf(file), nullptr, requested);
    if (!scaled) {
        QCOMPARE(image.size(), own.size());
        QCOMPARE(image.devicePixelRatio(), 2.0);
        return;
    }
    // The image fits the box and touches at least one side, keeping its shape to within 0.1: a
    // square icon asked into 32 x 64 comes back 32 x 32.
    QVERIFY(image.width() <= requested.width() && image.height() <= requested.height());
    QVERIFY(image.width() == requested.width() || image.height() == requested.height());
    QVERIFY(qAbs(double(image.width()) / image.height() - double(own.width()) / own.height()) < 0.1);
}

void TestQuickImageProvider::desaturatedTakesColoursTowardsTheirGrey()
{
    QImage colours(2, 1, QImage::Format_ARGB32);
    colours.setPixel(0, 0, qRgba(255, 0, 0, 255));
    colours.setPixel(1, 0, qRgba(0, 0, 200, 128));
    // For the red pixel qGray is 87, so at 1.0 every channel is 87; at 0.8 red is about 87 + (255
    // - 87) / 5 = 120 and blue about 87 - 87 / 5 = 70, within rounding of 1. Alpha, 128 on the
    // second pixel, is kept.
    const QImage grey = Desaturated(colours, 1.0);
    const QImage mostly = Desaturated(colours, 0.8);
    for (int x = 0; x < 2; ++x) {
        const QRgb was = colours.pixel(x, 0);
        const QRgb now = grey.pixel(x, 0);
        QCOMPARE(qRed(now), qGray(was));
        QCOMPARE(qGreen(now), qGray(was));
        QCOMPARE(qBlue(now), qGray(was));
        QCOMPARE(qAlpha(now), qAlpha(was));
        // A fifth of the way from the grey back to the colour.
        QVERIFY(qAbs(qRed(mostly.pixel(x, 0)) - (qGray(was) + (qRed(was) - qGray(was)) / 5)) <= 1);
        QVERIFY(qAbs(qBlue(mostly.pixel(x, 0)) - (qGray(was) + (qBlue(was) - qGray(was)) / 5)) <= 1);
    }
}

QTEST_MAIN(TestQuickImageProvider)
#include "tst_cquickimageprovider.moc"
