/*
 * Checks CQmlHelper, which the views call for text and colour work. It covers reading colour
 * notations, turning URLs back into paths and checking picture names against the cache folder. It
 * also covers formatting colours, choosing a legible text colour, recognising web and mail
 * addresses, cutting long texts to a head, and turning HTML and key sequences into plain text.
 * Most tests are data-driven: one row per edge case, each comparing a single call with its
 * expected result. One test runs a CClipboardManager over a dummy OS and checks that
 * ConnectHubSignals relays the manager's signals through the helper.
 */
#include "clipboard/cclipboardmanager.h"
#include "platform/dummy/cosdummy.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/scopedosservices.h"

#include <QMap>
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
    void colourTexts_data();
    void colourTexts();
    void legibleTextOn_data();
    void legibleTextOn();
    void webAndMailAddresses_data();
    void webAndMailAddresses();
    void textHead_data();
    void textHead();
    void plainTextOfHtml();
    void keyText();

private:
    CQmlHelper m_helper;
};

void TestQmlHelper::isColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color"); // invalid: no colour
    // A default QColor is invalid, so rows expecting none require isColor to reject the text.
    const QColor none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blanks") << "  \t " << none;
    QTest::newRow("colour name") << "red" << none;
    // Four hex digits are refused, though three and six are accepted further down.
    QTest::newRow("four hex digits") << "#abcd" << none;
    QTest::newRow("hex without #") << "abc" << none;
    // Keywords must be lower case: RGB( is refused, and hsl( is not read at all.
    QTest::newRow("upper-case keyword") << "RGB(1,2,3)" << none;
    QTest::newRow("hsl") << "hsl(0,100%,50%)" << none;
    // Surrounding blanks are trimmed and each of the three digits is doubled, so ABC reads as
    // #aabbcc.
    QTest::newRow("short hex with blanks") << " #ABC " << QColor("#aabbcc");
    QTest::newRow("mixed-case hex") << "#a1B2c3" << QColor(0xa1, 0xb2, 0xc3);
    // Each rgb channel must lie in 0 to 255 and have no leading zero, and all three channels must
    // be present.
    QTest::newRow("rgb out of range") << "rgb(256,0,0)" << none;
    QTest::newRow("rgb leading zero") << "rgb(01,2,3)" << none;
    QTest::newRow("rgb two channels") << "rgb(1,2)" << none;
    QTest::newRow("rgb blanks") << "rgb( 12 , 34 , 56 )" << QColor(12, 34, 56, 255);
    QTest::newRow("rgb limits") << "rgb(0,255,199)" << QColor(0, 255, 199);
    // Percent channels scale to 255 with rounding: 50% is 127.5, read as 128.
    QTest::newRow("rgb percent") << "rgb(100%,50%,0%)" << QColor(255, 128, 0);
    QTest::newRow("rgba half") << "rgba(255,0,0,0.5)" << QColor::fromRgbF(1, 0, 0, 0.5);
    QTest::newRow("rgba opaque") << "rgba(255,0,0,1)" << QColor(255, 0, 0, 255);
    QTest::newRow("rgba transparent") << "rgba(255,0,0,0)" << QColor(255, 0, 0, 0);
    // The rows accept an alpha of 0, 1 or 0.5 but refuse 1.0 and .5.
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
    // Validity is compared first, so the rgba values, alpha included, are compared only when a
    // colour is expected.
    QCOMPARE(got.isValid(), color.isValid());
    if (color.isValid())
        QCOMPARE(got.rgba(), color.rgba());
}

void TestQmlHelper::decodeLocalFileUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("text");
    // fromLocalFile escapes the blank, and the helper decodes it back.
    QTest::newRow("blank") << QUrl::fromLocalFile("/Users/a b.txt") << "/Users/a b.txt";
    QTest::newRow("blank as escape") << QUrl("file:///Users/a%20b.txt") << "/Users/a b.txt";
    QTest::newRow("percent sign") << QUrl::fromLocalFile("/tmp/100%.txt") << "/tmp/100%.txt";
    // A name that itself contains %20 keeps it as written, because only the URL's own escaping is
    // undone.
    QTest::newRow("escape-like name") << QUrl::fromLocalFile("/tmp/a%20b.txt") << "/tmp/a%20b.txt";
    QTest::newRow("hash and question mark") << QUrl::fromLocalFile("/tmp/#1?.txt") << "/tmp/#1?.txt";
    QTest::newRow("non-ASCII") << QUrl::fromLocalFile(QString::fromUtf8("/tmp/\u65e5\u672c.txt"))
                               << QString::fromUtf8("/tmp/\u65e5\u672c.txt");
    // The slash before a drive letter is dropped, but /C:/, exactly four characters, keeps it.
    QTest::newRow("drive letter") << QUrl::fromLocalFile("/C:/dir/a.txt") << "C:/dir/a.txt";
    QTest::newRow("drive root, four characters") << QUrl::fromLocalFile("/C:/") << "/C:/";
    // A URL that is not a file comes back fully decoded, its query included.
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
    // Only a name of exactly 32 hex digits is accepted; it maps into the clipboard subfolder of
    // the cache with .png appended, and anything else yields an empty string.
    QTest::newRow("md5") << md5 << true;
    QTest::newRow("parent folder") << "../x" << false;
    // A name as long as an md5 is still refused if it holds path parts: 6 characters of ../../
    // plus 26 digits make 32.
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
    // ScopedOSServices puts the dummy OS in use while it lives; it is made before the manager, so
    // the manager is destroyed first.
    ScopedOSServices use(&os);
    CClipboardManager manager;
    // The spies are attached after connecting; each signal emitted on the manager must arrive once
    // on the helper, with its argument intact.
    ConnectHubSignals(manager, m_helper);
    QSignalSpy first_row(&m_helper, &CQmlHelper::sigGotoFirstIndex4Main);
    QSignalSpy toasts(&m_helper, &CQmlHelper::sigShowToast4Main);
    emit manager.sigGotoFirstIndex4Main();
    emit manager.sigShowToast4Main("note");
    QCOMPARE(first_row.count(), 1);
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("note"));
}

void TestQmlHelper::colourTexts_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("rgb") << "rgb" << QColor("#ff8000") << "rgb( 255, 128, 0)";
    // Hex leaves out alpha, so half-transparent orange still reads #ff8000.
    QTest::newRow("hex drops alpha") << "hex" << QColor(255, 128, 0, 128) << "#ff8000";
    // Hue is written as a share of 360 degrees: cyan's 180 becomes 50%.
    QTest::newRow("hsv hue as a share of the circle") << "hsv" << QColor("#00ffff") << "hsv( 50%, 100%, 100%)";
    // Grey has no hue, which QColor reports as -1 and which prints as -100%; its lightness of
    // 128/255 is truncated to 50%.
    QTest::newRow("hsl grey, no hue, truncated") << "hsl" << QColor("#808080") << "hsl( -100%, 0%, 50%)";
    QTest::newRow("cmyk") << "cmyk" << QColor("#ff0000") << "cmyk( 0%, 100%, 100%, 0%)";
    // #00ffff matches both aqua and cyan among the colour names; the one found first, aqua, is
    // returned.
    QTest::newRow("first of two names") << "name" << QColor("#00ffff") << "aqua";
    // The name lookup compares alpha too, so half-transparent cyan has no name.
    QTest::newRow("name needs the same alpha") << "name" << QColor(0, 255, 255, 128) << "";
    QTest::newRow("no name") << "name" << QColor("#123456") << "";
}

void TestQmlHelper::colourTexts()
{
    QFETCH(QString, notation);
    QFETCH(QColor, color);
    QFETCH(QString, text);
    // Pointers to members let one data-driven test cover all six formatters, which share one
    // signature.
    const QMap<QString, QString (CQmlHelper::*)(QColor)> formats{
        {"hex", &CQmlHelper::getHex}, {"rgb", &CQmlHelper::getRGB},   {"hsv", &CQmlHelper::getHSV},
        {"hsl", &CQmlHelper::getHSL}, {"cmyk", &CQmlHelper::getCMYK}, {"name", &CQmlHelper::getName}};
    QCOMPARE((m_helper.*formats.value(notation))(color), text);
}

void TestQmlHelper::legibleTextOn_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("indigo") << QColor("#3f51b5") << QColor(Qt::white);
    QTest::newRow("yellow") << QColor("#ffeb3b") << QColor(Qt::black);
    // Pure blue and pure red both peak at 255 yet get opposite text colours, so the channels are
    // weighted rather than averaged.
    QTest::newRow("pure blue, dark to the eye") << QColor("#0000ff") << QColor(Qt::white);
    QTest::newRow("pure red, black stands out more") << QColor("#ff0000") << QColor(Qt::black);
    // Middle grey #808080 takes black while #595959 takes white, which puts the switch between
    // those two greys.
    QTest::newRow("middle grey") << QColor("#808080") << QColor(Qt::black);
    QTest::newRow("dark grey") << QColor("#595959") << QColor(Qt::white);
}

void TestQmlHelper::legibleTextOn()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QCOMPARE(m_helper.legibleTextOn(background), text);
}

void TestQmlHelper::webAndMailAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("mail");
    // The whole text, once trimmed, must be a single address; text before the scheme, a second
    // line or a digit in the scheme each reject it.
    QTest::newRow("scheme") << " abc://def " << true << false;
    QTest::newRow("blank before") << "see abc://def" << false << false;
    QTest::newRow("two lines") << "abc://def\nx" << false << false;
    QTest::newRow("digit before ://") << "x1://y" << false << false;
    // The scheme's range A-z also admits the underscore.
    QTest::newRow("underscore scheme") << "a_b://c" << true << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("blanks") << "   " << false << false;
    // A mail address needs exactly one @, a dot after it, and nothing but blanks around it.
    QTest::newRow("mail") << " a.b+c@example-1.org " << false << true;
    QTest::newRow("mail without a dot after @") << "a@localhost" << false << false;
    QTest::newRow("two @") << "a@b@c.org" << false << false;
    QTest::newRow("mail, then words") << "a@example.org and more words" << false << false;
}

void TestQmlHelper::webAndMailAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, web);
    QFETCH(bool, mail);
    QCOMPARE(m_helper.isWebUrl(text), web);
    QCOMPARE(m_helper.isEmailUrl(text), mail);
}

void TestQmlHelper::textHead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("head");
    QStringList ten;
    // Line i is "line i " followed by i*50 x characters, so the later lines grow long.
    for (int i = 0; i < 10; ++i)
        ten << QString("line %1 ").arg(i) + QString(i * 50, 'x');
    const QString long2000(2000, 'a');
    // A line longer than 840 characters is cut to 840.
    QTest::newRow("one long line") << long2000 << false << long2000.left(840);
    // At most seven lines are kept, and each is followed by a newline, even when nothing is cut,
    // as the three-line row shows.
    QTest::newRow("ten lines") << ten.join('\n') << false << ten.mid(0, 7).join('\n') + '\n';
    QTest::newRow("three lines") << "a\nb\nc" << false << "a\nb\nc\n";
    // A long line in the middle is cut on its own, and the lines after it still follow.
    QTest::newRow("huge second line") << "a\n" + long2000 + "\nc" << false << "a\n" + long2000.left(840) + "\nc\n";

    QStringList blocks{"<html><body>"};
    for (int i = 0; i < 10; ++i)
        blocks << QString("<pre style=\"m\">%1</pre>").arg(i);
    blocks << "</body></html>";
    // For HTML the head keeps the opening line plus seven pre blocks (blocks.mid(0, 8)), then
    // closes the document with </body></html>.
    QTest::newRow("html cut after the 7th block")
        << blocks.join('\n') << true << blocks.mid(0, 8).join('\n') + "\n</body></html>";
    const QString closed = "<html><body>\n<pre style=\"m\">a</pre>\n<pre style=\"m\">b</pre></body></html>";
    // HTML that already ends in </body></html> within the limits only gains a trailing newline.
    QTest::newRow("html that closes itself") << closed << true << closed + "\n";
    // The 13 characters are the opening line and its newline; the second line, pre tag included,
    // is cut to 840 characters, and then the closing tags are appended.
    QTest::newRow("html with a huge line")
        << "<html><body>\n<pre style=\"m\">" + long2000 + "</pre></body></html>" << true
        << ("<html><body>\n<pre style=\"m\">" + long2000).left(13 + 840) + "\n</body></html>";
}

void TestQmlHelper::textHead()
{
    QFETCH(QString, text);
    QFETCH(bool, html);
    QFETCH(QString, head);
    QCOMPARE(m_helper.getTextHead(text, html), head);
}

void TestQmlHelper::plainTextOfHtml()
{
    QCOMPARE(m_helper.convertHtml2Plain("<p>a &amp; <b>b</b></p>"), QString("a & b"));
    // Beyond the nesting Qt's reader gets through at once, the tags are stripped.
    const QString deep = QString("<div>").repeated(600) + "<p>a &amp; &#x263A;<br>b &lt;c&gt;</p>"
        + QString("</div>").repeated(600);
    // The stripped path still decodes references: &#x263A; becomes one character and <br> becomes
    // a newline.
    QCOMPARE(m_helper.convertHtml2Plain(deep), QString("a & \u263A\nb <c>"));
    // A row lays out the head of a long text only, from its first word.
    QCOMPARE(m_helper.simplified("\n\n" + QString("word ").repeated(1000000)),
             QString("word ").repeated(100).trimmed());
    // Runs of blanks, tabs and newlines collapse to one space, and the ends are trimmed.
    QCOMPARE(m_helper.simplified("  a\n\t b  "), QString("a b"));
    QVERIFY(m_helper.isRichText("<b>a</b>"));
    // A lone < that opens no tag does not make text rich.
    QVERIFY(!m_helper.isRichText("a < b"));
    QCOMPARE(m_helper.getFileName("/a/b c.txt"), QString("b c.txt"));
}

void TestQmlHelper::keyText()
{
    // Modifier and key names are joined with + in Qt's portable form, so the text does not depend
    // on the platform.
    QCOMPARE(m_helper.getPortableTextFromKey(Qt::CTRL | Qt::SHIFT | Qt::Key_V), QString("Ctrl+Shift+V"));
    QCOMPARE(m_helper.getPortableTextFromKey(Qt::Key_F5), QString("F5"));
}

QTEST_MAIN(TestQmlHelper)
#include "tst_cqmlhelper.moc"
