/*
 * Tests how the clipboard list model saves its history to a file and restores it through the
 * history-file code. Each test writes a file's bytes by hand with CHistoryBytes, records last row
 * first. It restores them into a fresh CCilpboardListModel inside a temporary folder that init
 * makes anew, then checks rows, fields, favourites and warnings. A file that can't be read or
 * opened is renamed aside under a "history.unreadable-" name instead of being replaced, except for
 * a model set not local; saving into a missing folder logs and writes nothing. A pin model
 * renumbers favourites from 1 and keeps at most nine.
 */
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/chistoryfile.h"
#include "support/chistorybytes.h"
#include "support/logtext.h"
#include "support/testfiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Makes a 32-character identity of one repeated character, for example Md5('4') is thirty-two
// '4's, the length a record's identity needs to be kept.
QString Md5(char c)
{
    return QString(32, QLatin1Char(c));
}

// The five kinds of item, written last row first as the file holds them, under a
// header that claims count records.
CHistoryBytes FiveKinds(bool with_fav, quint32 count = 5)
{
    // The older layout carries no favourite numbers, so every row restored from it has favourite
    // -1.
    CHistoryBytes b;
    if (with_fav)
        b.Header(1, count);
    else
        b.OldHeader(count);
    // Written first, so it is restored as the last row, row 4: a type 4 string with selection
    // "ell" and favourite 3.
    b.RecordHead(4, "hello", Md5('4')).StringValue("hello").RecordTail("ell", 3, with_fav);
    b.RecordHead(0, "/tmp/a, /tmp/b", Md5('3'))
        .UrlListValue({"file:///tmp/a", "file:///tmp/b"})
        .RecordTail("", -1, with_fav);
    b.RecordHead(2, "Image", Md5('2')).StringValue(Md5('2')).RecordTail("", 2, with_fav);
    b.RecordHead(3, "#102030", Md5('1')).ColorValue(16, 32, 48).RecordTail("", -1, with_fav);
    // Written last, so it becomes row 0.
    b.RecordHead(1, "bold", Md5('0')).StringValue("<b>bold</b>").RecordTail("bo", 1, with_fav);
    return b;
}

// Matches the warning from a restore that can't open its file: the model's code
// kLogRestoreNotOpened followed by the history file's restore function name.
QRegularExpression RestoreNotOpened()
{
    return LogStartsWith(
        {QString::number(CCilpboardListModel::kLogRestoreNotOpened), CHistoryFile::kLogRestoreFunction});
}

} // namespace

class TestHistoryFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void emptyModelIsNineBytes();
    void restoresEveryKindFieldByField_data();
    void restoresEveryKindFieldByField();
    void roundTripKeepsOrderAndFields();
    void recordWithoutTextOrIdentityIsDropped_data();
    void recordWithoutTextOrIdentityIsDropped();
    void pinFileFavouritesResorted();
    void pinFileKeepsAtMostNineFavourites_data();
    void pinFileKeepsAtMostNineFavourites();
    void unreadableFileIsRefusedAndKept_data();
    void unreadableFileIsRefusedAndKept();
    void unopenableFileIsKept();
    void peerFileIsNotMoved();
    void saveIntoMissingFolderFailsAndLogs();

private:
    QString Path() const { return dir->filePath("history"); }
    // Counts only files, so unopenableFileIsKept, whose kept entry is a folder, lists entries
    // itself.
    QStringList KeptFiles() const { return QDir(dir->path()).entryList({"history.unreadable-*"}, QDir::Files); }

    // Replaced by init before every test, so no file from one test is seen by the next.
    QScopedPointer<QTemporaryDir> dir;
};

void TestHistoryFile::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
}

void TestHistoryFile::emptyModelIsNineBytes()
{
    CCilpboardListModel model;
    model.Save2FileHelper(Path());
    // An empty model saves just a header. The rows of unreadableFileIsRefusedAndKept_data change
    // single bytes of these same nine bytes.
    QCOMPARE(ReadFile(Path()), QByteArray::fromHex("A4B3C2D1 01 00000000"));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Restoring it succeeds, emits no rowsInserted and renames nothing aside.
    QVERIFY(model.RestoreFromFile(Path()));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    QVERIFY(KeptFiles().isEmpty());
}

void TestHistoryFile::restoresEveryKindFieldByField_data()
{
    QTest::addColumn<bool>("current_layout");
    QTest::addColumn<quint32>("count");
    QTest::newRow("version 1") << true << 5u;
    QTest::newRow("older layout") << false << 5u;
    // The count is a claim of the file: nothing is reserved or bounded by it.
    QTest::newRow("version 1, header claims no record") << true << 0u;
    // Claims from 2^31 up don't fit a signed 32-bit int; in every row exactly five records follow,
    // and the test expects five rows, even when the header claims 0.
    QTest::newRow("version 1, header claims 2^31 - 1 records") << true << 0x7FFFFFFFu;
    QTest::newRow("version 1, header claims 2^31 records") << true << 0x80000000u;
    QTest::newRow("version 1, header claims 2^32 - 1 records") << true << 0xFFFFFFFFu;
    QTest::newRow("older layout, header claims 2^24 - 1 records") << false << 0xFFFFFFu;
}

void TestHistoryFile::restoresEveryKindFieldByField()
{
    QFETCH(bool, current_layout);
    QFETCH(quint32, count);
    // Restoring reverses the written order: "bold", written last, is row 0, and "hello", written
    // first, is row 4.
    QVERIFY(WriteFile(Path(), FiveKinds(current_layout, count).bytes));
    CCilpboardListModel model;
    QVERIFY(model.RestoreFromFile(Path()));
    QCOMPARE(model.rowCount(), 5);

    // In the older layout each expected favourite becomes -1.
    const auto fav = [&](int n) { return current_layout ? n : -1; };
    QCOMPARE(model.getType(0), 1);
    QCOMPARE(model.getPlain(0), QString("bold"));
    QCOMPARE(model.getVal(0), QVariant(QString("<b>bold</b>")));
    QCOMPARE(model.getSelection(0), QString("bo"));
    QCOMPARE(model.getFav(0), fav(1));
    QCOMPARE(model.getMd5(0), Md5('0'));

    QCOMPARE(model.getType(1), 3);
    QCOMPARE(model.getVal(1).value<QColor>(), QColor(16, 32, 48));
    QCOMPARE(model.getPlain(1), QString("#102030"));

    QCOMPARE(model.getType(2), 2);
    QCOMPARE(model.getVal(2).toString(), Md5('2'));
    QCOMPARE(model.getFav(2), fav(2));

    QCOMPARE(model.getType(3), 0);
    const QList<QUrl> urls = model.getVal(3).value<QList<QUrl>>();
    QCOMPARE(urls, (QList<QUrl>{QUrl("file:///tmp/a"), QUrl("file:///tmp/b")}));

    QCOMPARE(model.getType(4), 4);
    QCOMPARE(model.getSelection(4), QString("ell"));
    QCOMPARE(model.getFav(4), fav(3));
    QCOMPARE(model.getMd5(4), Md5('4'));

    // Every restored row starts visible under both filters, unpinned, with filter index -1.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(model.isVisible(i));
        QVERIFY(model.isVisibleQp(i));
        QVERIFY(!model.isPinned(i));
        QCOMPARE(model.data(model.index(i), CCilpboardListModel::FilterIndexRole).toInt(), -1);
    }
    QVERIFY(KeptFiles().isEmpty());
}

void TestHistoryFile::roundTripKeepsOrderAndFields()
{
    QVERIFY(WriteFile(Path(), FiveKinds(true).bytes));
    CCilpboardListModel first;
    QVERIFY(first.RestoreFromFile(Path()));
    const QString copy = dir->filePath("copy");
    first.Save2FileHelper(copy);
    // The saved copy must equal the bytes it was restored from, so saving writes the rows back
    // last row first, with every field the reader took.
    QCOMPARE(ReadFile(copy), ReadFile(Path()));

    CCilpboardListModel second;
    QVERIFY(second.RestoreFromFile(copy));
    QCOMPARE(second.rowCount(), first.rowCount());
    for (int i = 0; i < first.rowCount(); ++i) {
        // Loops over every role from PlainRole through FilterIndexRole, relying on those roles
        // being consecutive numbers.
        for (int role = CCilpboardListModel::PlainRole; role <= CCilpboardListModel::FilterIndexRole; ++role)
            QCOMPARE(second.data(second.index(i), role), first.data(first.index(i), role));
    }
}

// The identity names the item's picture file and tells items apart: a record
// whose identity is not 32 hex digits (a peer's file, a damaged one) is dropped,
// and so is one without text. The records around it stay.
void TestHistoryFile::recordWithoutTextOrIdentityIsDropped_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("md5");
    QTest::newRow("empty text") << "" << Md5('b');
    QTest::newRow("no identity") << "b"
                                 << "";
    QTest::newRow("identity of 31 digits") << "b" << QString(31, 'b');
    QTest::newRow("identity of 33 digits") << "b" << QString(33, 'b');
    // The last of the 32 digits becomes 'g', so the length is right but the text is not hex.
    QTest::newRow("identity with a letter beyond f") << "b" << QString(Md5('b')).replace(31, 1, 'g');
    // Ten "../" make 30 characters, plus "ab" gives 32: the right length, yet not hex digits.
    QTest::newRow("identity naming a path") << "b" << QString("../").repeated(10) + "ab";
}

void TestHistoryFile::recordWithoutTextOrIdentityIsDropped()
{
    QFETCH(QString, plain);
    QFETCH(QString, md5);
    CHistoryBytes b;
    b.Header(1, 3);
    b.RecordHead(4, "c", Md5('c')).StringValue("c").RecordTail("", -1);
    // Only the middle record takes the row's text and identity; its value is "b" in every row.
    b.RecordHead(4, plain, md5).StringValue("b").RecordTail("", -1);
    b.RecordHead(4, "a", Md5('a')).StringValue("a").RecordTail("", -1);
    QVERIFY(WriteFile(Path(), b.bytes));
    // A record with text but a bad identity logs this warning; one with empty text is dropped
    // without it.
    if (!plain.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record without a valid identity skipped"));
    CCilpboardListModel model;
    QVERIFY(model.RestoreFromFile(Path()));
    // The records around the dropped one stay, in restored order: "a", written last, is row 0.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.getPlain(0), QString("a"));
    QCOMPARE(model.getPlain(1), QString("c"));
}

void TestHistoryFile::pinFileFavouritesResorted()
{
    CHistoryBytes b;
    b.Header(1, 3);
    // Favourite 3 on "c" and 7 on "a", with "b" not a favourite.
    b.RecordHead(4, "c", Md5('c')).StringValue("c").RecordTail("", 3);
    b.RecordHead(4, "b", Md5('b')).StringValue("b").RecordTail("", -1);
    b.RecordHead(4, "a", Md5('a')).StringValue("a").RecordTail("", 7);
    QVERIFY(WriteFile(Path(), b.bytes));
    CCilpboardListModel pin;
    pin.setPin(true);
    QVERIFY(pin.RestoreFromFile(Path()));
    // The pin model puts favourites first in order of their numbers and renumbers them from 1: "c"
    // (3) becomes 1, "a" (7) becomes 2, and "b" follows with -1.
    QCOMPARE(pin.getPlain(0), QString("c"));
    QCOMPARE(pin.getFav(0), 1);
    QCOMPARE(pin.getPlain(1), QString("a"));
    QCOMPARE(pin.getFav(1), 2);
    QCOMPARE(pin.getFav(2), -1);
    // last_favor_num ends as the number of favourites kept, here 2.
    QCOMPARE(pin.property("last_favor_num").toInt(), 2);

    QVERIFY(WriteFile(Path(), FiveKinds(false).bytes));
    QVERIFY(pin.RestoreFromFile(Path()));
    // Restoring the older layout, which carries no favourites, into the same model resets
    // last_favor_num to 0.
    QCOMPARE(pin.property("last_favor_num").toInt(), 0);
}

void TestHistoryFile::pinFileKeepsAtMostNineFavourites_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("favourites");
    // Twelve favourites in order: only the first nine are kept, numbered 1 to 9.
    QTest::newRow("1 to 12") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 9;
    // 0 is not taken as a favourite, leaving 1 to 11, of which nine are kept.
    QTest::newRow("0 to 11") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << 9;
    // Repeated numbers still count as separate favourites, up to nine.
    QTest::newRow("1 to 9, then 1 to 3 again") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3} << 9;
    // None of 0, -5, 10 or 0x7FFFFFFF falls in 1 to 9, so no row stays a favourite.
    QTest::newRow("out of range only") << QList<int>{0, -5, 10, 0x7FFFFFFF} << 0;
}

// A file (ours damaged, or a peer's) may carry any favourite numbers.
void TestHistoryFile::pinFileKeepsAtMostNineFavourites()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, favourites);
    CHistoryBytes b;
    b.Header(1, quint32(numbers.size()));
    for (int i = 0; i < numbers.size(); ++i) {
        const QString text = QString("item %1").arg(i);
        // The identity is i in hex, padded with zeros to 32 digits; item 10, for example, gets 31
        // zeros and then "a".
        b.RecordHead(4, text, QString("%1").arg(i, 32, 16, QLatin1Char('0')))
            .StringValue(text)
            .RecordTail("", numbers.at(i));
    }
    QVERIFY(WriteFile(Path(), b.bytes));
    CCilpboardListModel pin;
    pin.setPin(true);
    QVERIFY(pin.RestoreFromFile(Path()));
    QCOMPARE(pin.rowCount(), numbers.size());
    QList<int> seen;
    for (int i = 0; i < pin.rowCount(); ++i)
        seen << pin.getFav(i);
    QList<int> expected;
    for (int i = 0; i < pin.rowCount(); ++i)
        expected << (i < favourites ? i + 1 : -1);
    QCOMPARE(seen, expected);
    QCOMPARE(pin.property("last_favor_num").toInt(), favourites);
}

// What survives: the records before the damage. What is kept: the file, renamed.
void TestHistoryFile::unreadableFileIsRefusedAndKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rows");

    // The header claims two records and one whole record "old" follows; each row below adds a
    // broken second record.
    const auto good = [] {
        CHistoryBytes b;
        b.Header(1, 2).RecordHead(4, "old", Md5('1')).StringValue("old").RecordTail("", -1);
        return b;
    };
    // Header rows return false and restore no row.
    QTest::newRow("wrong magic") << QByteArray::fromHex("A4B3C2D0 01 00000000") << false << 0;
    QTest::newRow("version 2") << QByteArray::fromHex("A4B3C2D1 02 00000000") << false << 0;
    QTest::newRow("version 0x80") << QByteArray::fromHex("A4B3C2D1 80 00000000") << false << 0;
    QTest::newRow("header cut") << QByteArray::fromHex("A4B3C2") << false << 0;
    {
        CHistoryBytes b = good();
        b.RecordHead(4, "new", Md5('2')).StringValue("new");
        // The second record stops before its tail; restore still returns true, keeping "old".
        QTest::newRow("cut inside a record") << b.bytes << true << 1;
    }
    {
        CHistoryBytes b = good();
        // A url list claims 0x7FFFFFFF urls and none follow.
        b.RecordHead(0, "/x", Md5('2')).UrlListHeader(0x7FFFFFFF);
        QTest::newRow("url count 0x7FFFFFFF") << b.bytes << true << 1;
    }
    {
        CHistoryBytes b = good();
        // A value headed as a variant list that claims 0x7FFFFFFF items, with none after.
        b.RecordHead(4, "list", Md5('2')).Int32(9).Int8(0).Int32(0x7FFFFFFF);
        QTest::newRow("variant list") << b.bytes << true << 1;
    }
    {
        CHistoryBytes b = good();
        // Thirteen bytes: the twelve characters of the name plus its terminating zero.
        const QByteArray name("QVector<int>", 13);
        // A value of a user type named by those 13 bytes, then a count of 0x7FFFFFFF with nothing
        // after.
        b.RecordHead(4, "vec", Md5('2')).Int32(1024).Int8(0).Int32(13).Raw(name).Int32(0x7FFFFFFF);
        QTest::newRow("other user type") << b.bytes << true << 1;
    }
    {
        CHistoryBytes b = good();
        // A string length of 0xFFFFFFF0 bytes, far more than the file still holds.
        b.RecordHead(4, "x", Md5('2')).Int32(0xFFFFFFF0);
        QTest::newRow("string longer than the file") << b.bytes << true << 1;
    }
    // A colour's spec byte beyond the known specs must be refused before it is
    // taken for a QColor::Spec.
    for (const quint8 spec : {quint8(6), quint8(8), quint8(0x80), quint8(0xFF)}) {
        CHistoryBytes b = good();
        b.RecordHead(3, "#010203", Md5('2')).ColorValue(1, 2, 3, spec).RecordTail("", -1);
        QTest::newRow(qPrintable(QString("colour spec %1").arg(spec))) << b.bytes << true << 1;
    }
}

void TestHistoryFile::unreadableFileIsRefusedAndKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, result);
    QFETCH(int, rows);
    QVERIFY(WriteFile(Path(), bytes));
    CCilpboardListModel model;
    // The empty row placed first is gone afterwards in every row, even when restore returns false.
    model.prepend(CBData());
    QCOMPARE(model.RestoreFromFile(Path()), result);
    QCOMPARE(model.rowCount(), rows);
    if (rows)
        QCOMPARE(model.getPlain(0), QString("old"));
    // The file is no longer under its own name; exactly one renamed copy holds the very same
    // bytes.
    QVERIFY(!QFile::exists(Path()));
    const QStringList kept = KeptFiles();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(ReadFile(dir->filePath(kept.first())), bytes);
}

// A history that can't even be opened is kept aside as well, so that no save
// replaces it. A folder in its place can't be opened as a file by anyone.
void TestHistoryFile::unopenableFileIsKept()
{
    // A folder, with something inside, stands where the history file should be.
    QVERIFY(QDir(dir->path()).mkpath("history/inside"));
    CCilpboardListModel model;
    model.prepend(CBData());
    QTest::ignoreMessage(QtWarningMsg, RestoreNotOpened());
    QVERIFY(!model.RestoreFromFile(Path()));
    QCOMPARE(model.rowCount(), 1);
    // Folders are listed too, since what is kept aside here is the folder.
    const QStringList kept = QDir(dir->path()).entryList({"history.unreadable-*"}, QDir::Dirs | QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(QFileInfo(dir->filePath(kept.first() + "/inside")).isDir());

    // With the folder moved away, a save creates a regular file at the path again.
    model.Save2FileHelper(Path());
    QVERIFY(QFileInfo(Path()).isFile());
    QFile::remove(Path());
    QTest::ignoreMessage(QtWarningMsg, RestoreNotOpened());
    QVERIFY(!model.RestoreFromFile(Path()));
    // A second failed open, with nothing at the path, renames nothing more: the folder still holds
    // only the entry kept before.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), kept);
}

void TestHistoryFile::peerFileIsNotMoved()
{
    QVERIFY(WriteFile(Path(), QByteArray::fromHex("A4B3C2D1 02 00000000")));
    CCilpboardListModel model;
    // With the model not local, the refused file stays under its own name.
    model.setLocal(false);
    QVERIFY(!model.RestoreFromFile(Path()));
    QVERIFY(QFile::exists(Path()));
}

void TestHistoryFile::saveIntoMissingFolderFailsAndLogs()
{
    CCilpboardListModel model;
    const QString path = dir->filePath("missing/history");
    // The save warning starts with CHistoryFile's save code and function name; no file appears,
    // and a restore from the same path then logs the not-opened warning.
    QTest::ignoreMessage(
        QtWarningMsg,
        LogStartsWith({QString::number(CHistoryFile::kLogSaveNotOpened), CHistoryFile::kLogSaveFunction}));
    model.Save2FileHelper(path);
    QVERIFY(!QFile::exists(path));
    QTest::ignoreMessage(QtWarningMsg, RestoreNotOpened());
    QVERIFY(!model.RestoreFromFile(path));
}

QTEST_MAIN(TestHistoryFile)
#include "tst_chistoryfile.moc"
