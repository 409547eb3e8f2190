#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

CBData Item(const QString& plain, int type = CQmlTypes::Text)
{
    CBData d;
    d.type = type;
    d.val = plain;
    d.plain = plain;
    d.md5 = GetMd5(plain);
    return d;
}

void Fill(CCilpboardListModel& model, int n)
{
    for (int i = n - 1; i >= 0; --i)
        model.prepend(Item(QString::number(i)));
}

// Runs the zero-delay timers of the row-change coalescing and the queued save.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rolesAndOutOfRangeData();
    void updateDataSignalsOnlyRealChanges();
    void badRowsAreIgnored();
    void countsByTypeAddUp();
    void autoSaveAfterBursts_data();
    void autoSaveAfterBursts();
    void burstCoalescesRemovalAndInsertion();
    void resetSavesEmptyFile();
    void updateMaxItemCount_data();
    void updateMaxItemCount();
    void initDataWithNoRowsAnnouncesNothing();
    void imageLookupByKind();
};

void TestListModel::init()
{
    QDir().mkpath(HistoryFolderPath(false));
    QDir().mkpath(HistoryFolderPath(true));
    QFile::remove(HistoryFilePath(false));
    QFile::remove(HistoryFilePath(true));
}

void TestListModel::rolesAndOutOfRangeData()
{
    CCilpboardListModel model;
    const QHash<int, QByteArray> names = model.roleNames();
    const QList<QByteArray> expected{"plain",      "val",      "type", "pin_status", "is_visible", "is_visible_qp",
                                     "selected",   "md5",      "fav_num", "filter_index"};
    QCOMPARE(names.size(), 10);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(names.value(257 + i), expected.at(i));

    model.prepend(Item("a"));
    QCOMPARE(model.data(model.index(0), 257), QVariant(QString("a")));
    QCOMPARE(model.data(model.index(0), 266), QVariant(-1));
    QVERIFY(!model.data(model.index(0), 256).isValid());
    QVERIFY(!model.data(model.index(0), 267).isValid());
    QVERIFY(!model.data(QModelIndex(), 257).isValid());
    CCilpboardListModel longer;
    Fill(longer, 2);
    QVERIFY(!model.data(longer.index(1), 257).isValid());
}

void TestListModel::updateDataSignalsOnlyRealChanges()
{
    CCilpboardListModel model;
    Fill(model, 2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.updateData(1, -1, CCilpboardListModel::FavNumRole));
    QVERIFY(model.updateData(1, true, 300));
    QCOMPARE(changed.count(), 0);
    QVERIFY(model.updateData(1, 4, CCilpboardListModel::FavNumRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{CCilpboardListModel::FavNumRole});
    QCOMPARE(model.getFav(1), 4);
    QCOMPARE(model.getFav(0), -1);
}

// Rows come from QML as plain numbers: a bad one must read as nothing and change nothing.
void TestListModel::badRowsAreIgnored()
{
    CCilpboardListModel model;
    Fill(model, 2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    for (int row : {-1, 2, 1000}) {
        QCOMPARE(model.getPlain(row), QString());
        QCOMPARE(model.getMd5(row), QString());
        QVERIFY(!model.getVal(row).isValid());
        QCOMPARE(model.getType(row), int(CQmlTypes::Unknown));
        QCOMPARE(model.getFav(row), -1);
        QVERIFY(!model.isVisible(row));
        QVERIFY(!model.isPinned(row));
        model.removeItem(row);
        model.updateData(row, 3, CCilpboardListModel::FavNumRole);
        QCOMPARE(model.takeAt(row).md5, QString());
    }
    model.rmRows(1, 0);
    model.rmRows(0, 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(removed.count(), 0);
}

void TestListModel::countsByTypeAddUp()
{
    CCilpboardListModel model;
    for (int type : {0, 1, 2, 2, 3, 4, 4, 5, 9})
        model.prepend(Item(QString::number(type), type));
    QCOMPARE(model.getImgCount(), 2);
    QCOMPARE(model.getTextCount(), 3);
    QCOMPARE(model.getOthersCount(), 4);
    QCOMPARE(model.indexOfMD5(GetMd5(QString("3"))), 4);
    QCOMPARE(model.indexOfMD5("nothing"), -1);
}

void TestListModel::autoSaveAfterBursts_data()
{
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("period");
    QTest::newRow("history") << false << true << 15;
    QTest::newRow("pin") << true << true << 2;
    QTest::newRow("peer") << false << false << 15;
}

void TestListModel::autoSaveAfterBursts()
{
    QFETCH(bool, pin);
    QFETCH(bool, local);
    QFETCH(int, period);
    CCilpboardListModel model;
    model.setPin(pin);
    model.setLocal(local);
    QSignalSpy bursts(&model, &CCilpboardListModel::sigRowChanged);
    for (int i = 1; i < period; ++i) {
        model.prepend(Item(QString::number(i)));
        Settle();
    }
    QCOMPARE(bursts.count(), period - 1);
    QVERIFY(!QFile::exists(HistoryFilePath(pin)));
    model.prepend(Item("last"));
    Settle();
    QCOMPARE(QFile::exists(HistoryFilePath(pin)), local);
    if (!local)
        return;
    QFile::remove(HistoryFilePath(pin));
    for (int i = 1; i < period; ++i) {
        model.removeAt(0);
        Settle();
    }
    QVERIFY(!QFile::exists(HistoryFilePath(pin)));
}

void TestListModel::burstCoalescesRemovalAndInsertion()
{
    CCilpboardListModel model;
    Fill(model, 3);
    Settle();
    QSignalSpy bursts(&model, &CCilpboardListModel::sigRowChanged);
    QSignalSpy instant(&model, &CCilpboardListModel::sigRowChangedInstant);
    model.removeAt(2);
    model.prepend(Item("new"));
    Settle();
    QCOMPARE(instant.count(), 2);
    QCOMPARE(bursts.count(), 1);
}

void TestListModel::resetSavesEmptyFile()
{
    CCilpboardListModel model;
    model.resetModelData();
    QFile f(HistoryFilePath(false));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray::fromHex("A4B3C2D1 01 00000000"));
}

void TestListModel::updateMaxItemCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("removals");
    QTest::newRow("5 to 3") << 5 << 3 << 3 << 2;
    QTest::newRow("3 to 3") << 3 << 3 << 3 << 0;
    QTest::newRow("3 to 0 keeps one") << 3 << 0 << 1 << 2;
    QTest::newRow("3 to -4 keeps one") << 3 << -4 << 1 << 2;
}

void TestListModel::updateMaxItemCount()
{
    QFETCH(int, rows);
    QFETCH(int, size);
    QFETCH(int, left);
    QFETCH(int, removals);
    CCilpboardListModel model;
    Fill(model, rows);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.UpdateMaxItemCount(size);
    QCOMPARE(model.rowCount(), left);
    QCOMPARE(removed.count(), removals);
    for (const QList<QVariant>& args : removed)
        QCOMPARE(args.at(1).toInt(), left);
    QCOMPARE(model.getPlain(0), QString("0"));
}

void TestListModel::initDataWithNoRowsAnnouncesNothing()
{
    CCilpboardListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    model.initData({});
    QCOMPARE(inserted.count(), 0);
    model.initData({Item("a"), Item("b")});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.getPlain(1), QString("b"));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.initData({Item("c")});
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void TestListModel::imageLookupByKind()
{
    const QString md5 = GetMd5(QString("picture"));
    const QString cached = HistoryFolderPath(false) + md5 + ".png";
    QFile local(cached);
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();

    CCilpboardListModel history;
    QVERIFY(history.isImgExists(md5));
    QCOMPARE(history.getImgUrl(md5), QUrl::fromLocalFile(cached));
    QVERIFY(!history.isImgExists("../history"));

    CCilpboardListModel peer;
    peer.setLocal(false);
    peer.setIp("127.0.0.1");
    const QString peer_file = GetAppTempFolderPath("127.0.0.1") + md5 + ".png";
    QCOMPARE(peer.getImgUrl(md5), QUrl::fromLocalFile(peer_file));
    QVERIFY(!peer.isImgExists(md5));
    QFile remote(peer_file);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.close();
    QVERIFY(peer.isImgExists(md5));
    QVERIFY(QFile::remove(peer_file));
    QVERIFY(QFile::remove(cached));
}

QTEST_MAIN(TestListModel)
#include "tst_ccilpboardlistmodel.moc"
