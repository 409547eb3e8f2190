#include "clipboard/cclipboardmanager.h"
#include "platform/dummy/cosdummy.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/scopedosservices.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

class TestQmlHelper : public QObject
{
    Q_OBJECT
private slots:
    void isColor_data();
    void isColor();
    void decodeLocalFileUrl_data();
    void decodeLocalFileUrl();
    void getImgDataPathRaw_data();
    void getImgDataPathRaw();
    void hubPassesOnTheManagersNotices();

private:
    CQmlHelper m_helper;
};

void TestQmlHelper::isColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color"); // invalid: no colour
    const QColor none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blanks") << "  \t " << none;
    QTest::newRow("colour name") << "red" << none;
    QTest::newRow("four hex digits") << "#abcd" << none;
    QTest::newRow("hex without #") << "abc" << none;
    QTest::newRow("upper-case keyword") << "RGB(1,2,3)" << none;
    QTest::newRow("hsl") << "hsl(0,100%,50%)" << none;
    QTest::newRow("short hex with blanks") << " #ABC " << QColor("#aabbcc");
    QTest::newRow("mixed-case hex") << "#a1B2c3" << QColor(0xa1, 0xb2, 0xc3);
    QTest::newRow("rgb out of range") << "rgb(256,0,0)" << none;
    QTest::newRow("rgb leading zero") << "rgb(01,2,3)" << none;
    QTest::newRow("rgb two channels") << "rgb(1,2)" << none;
    QTest::newRow("rgb blanks") << "rgb( 12 , 34 , 56 )" << QColor(12, 34, 56, 255);
    QTest::newRow("rgb limits") << "rgb(0,255,199)" << QColor(0, 255, 199);
    QTest::newRow("rgb percent") << "rgb(100%,50%,0%)" << QColor(255, 128, 0);
    QTest::newRow("rgba half") << "rgba(255,0,0,0.5)" << QColor::fromRgbF(1, 0, 0, 0.5);
    QTest::newRow("rgba opaque") << "rgba(255,0,0,1)" << QColor(255, 0, 0, 255);
    QTest::newRow("rgba transparent") << "rgba(255,0,0,0)" << QColor(255, 0, 0, 0);
    QTest::newRow("rgba 1.0") << "rgba(255,0,0,1.0)" << none;
    QTest::newRow("rgba .5") << "rgba(255,0,0,.5)" << none;
    // The pattern's "." admits any character; such an alpha does not read as a number.
    QTest::newRow("rgba 0x5") << "rgba(255,0,0,0x5)" << QColor(255, 0, 0, 0);
}

void TestQmlHelper::isColor()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const QColor got = m_helper.isColor(text);
    QCOMPARE(got.isValid(), color.isValid());
    if (color.isValid())
        QCOMPARE(got.rgba(), color.rgba());
}

void TestQmlHelper::decodeLocalFileUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << QUrl::fromLocalFile("/Users/a b.txt") << "/Users/a b.txt";
    QTest::newRow("blank as escape") << QUrl("file:///Users/a%20b.txt") << "/Users/a b.txt";
    QTest::newRow("percent sign") << QUrl::fromLocalFile("/tmp/100%.txt") << "/tmp/100%.txt";
    QTest::newRow("escape-like name") << QUrl::fromLocalFile("/tmp/a%20b.txt") << "/tmp/a%20b.txt";
    QTest::newRow("hash and question mark") << QUrl::fromLocalFile("/tmp/#1?.txt") << "/tmp/#1?.txt";
    QTest::newRow("non-ASCII") << QUrl::fromLocalFile(QString::fromUtf8("/tmp/\u65e5\u672c.txt"))
                               << QString::fromUtf8("/tmp/\u65e5\u672c.txt");
    QTest::newRow("drive letter") << QUrl::fromLocalFile("/C:/dir/a.txt") << "C:/dir/a.txt";
    QTest::newRow("drive root, four characters") << QUrl::fromLocalFile("/C:/") << "/C:/";
    QTest::newRow("web") << QUrl("https://example.org/a%20b?q=1") << "https://example.org/a b?q=1";
    QTest::newRow("mail") << QUrl("mailto:a@example.org") << "mailto:a@example.org";
    QTest::newRow("empty") << QUrl() << "";
}

void TestQmlHelper::decodeLocalFileUrl()
{
    QFETCH(QUrl, url);
    QFETCH(QString, text);
    QCOMPARE(m_helper.decodeLocalFileUrl(url), text);
}

void TestQmlHelper::getImgDataPathRaw_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    const QString md5 = "30709325fe9d5db7df9ef175a3a7ebc2";
    QTest::newRow("md5") << md5 << true;
    QTest::newRow("parent folder") << "../x" << false;
    QTest::newRow("md5 behind a folder") << "../../" + md5.left(26) << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("31 digits") << md5.left(31) << false;
    QTest::newRow("33 digits") << md5 + "0" << false;
    QTest::newRow("not hex") << md5.left(31) + "g" << false;
}

void TestQmlHelper::getImgDataPathRaw()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QCOMPARE(m_helper.getImgDataPathRaw(name), accepted ? cache + "/clipboard/" + name + ".png" : QString());
}

void TestQmlHelper::hubPassesOnTheManagersNotices()
{
    COSDummy os;
    ScopedOSServices use(&os);
    CClipboardManager manager;
    ConnectHubSignals(manager, m_helper);
    QSignalSpy first_row(&m_helper, &CQmlHelper::sigGotoFirstIndex4Main);
    QSignalSpy toasts(&m_helper, &CQmlHelper::sigShowToast4Main);
    emit manager.sigGotoFirstIndex4Main();
    emit manager.sigShowToast4Main("note");
    QCOMPARE(first_row.count(), 1);
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("note"));
}

QTEST_MAIN(TestQmlHelper)
#include "tst_cqmlhelper.moc"
