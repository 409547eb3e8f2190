/*
 * Tests CCilpboardListModel, the list model behind the history, the pin list and a peer's list.
 * Most tests build a CheckedModel, add text rows with prepend, and watch the model's signals with
 * QSignalSpy. Settle drains the zero-delay timers, so that coalesced row-change bursts and queued
 * saves have run before anything is checked. The saving tests share the history and pin files on
 * disk, which init deletes before each test, and they call FinishBackgroundSaves to wait for saves
 * still running. The filter tests check the main and quick-paste visibility separately, including
 * the function-key numbers given to quick-paste rows from row 9 on.
 */
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/chistoryfile.h"
#include "clipboard/mimemarks.h"
#include "foundation/common.h"
#include "platform/dummy/cosdummy.h"
#include "support/clipboard/itemrows.h"
#include "support/clipboard/modelchecker.h"
#include "support/logtext.h"
#include "support/scopedosservices.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <climits>

namespace {

// A list model checked for as long as it lives (see ModelChecker).
class CheckedModel : public CCilpboardListModel
{
    // Built in the member initialiser, so the checker is attached before the test adds any row.
    ModelChecker m_checker{this};
};

// Prepends from n-1 down to 0, so row i reads QString::number(i). For example, n = 3 gives "0",
// "1", "2", and several tests rely on that order.
void Fill(CCilpboardListModel& model, int n)
{
    for (int i = n - 1; i >= 0; --i)
        model.prepend(TextRow(QString::number(i)));
}

// Runs the zero-delay timers of the row-change coalescing and the queued save.
void Settle()
{
    // Several rounds are run, so that work posted by a timer in one round gets its turn in the
    // next.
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
    void savePauseFollowsTheLastSave_data();
    void savePauseFollowsTheLastSave();
    void savedOnceChangesPause_data();
    void savedOnceChangesPause();
    void fullDiskKeepsTheLastWholeFile();
    void burstCoalescesRemovalAndInsertion();
    void resetSavesEmptyFile();
    void updateMaxItemCount_data();
    void updateMaxItemCount();
    void initDataWithNoRowsAnnouncesNothing();
    void imageLookupByKind();
    void filterText_data();
    void filterText();
    void filterSignals();
    void quickPasteFilterNumbersFromRowNine();
    void filterAnnouncesChangedRowsOnce_data();
    void filterAnnouncesChangedRowsOnce();
    void navigation_data();
    void navigation();
    void moveRow2TopWritesMarkedContent();
    void moveSingleRowBothWays();
    void favouritesRenumberedAndOnTop();
    void updateSelectionByMd5();
    void rowOfFunctionKey_data();
    void rowOfFunctionKey();
};

void TestListModel::init()
{
    // Saves need both folders to exist. Removing both files means each test starts without a saved
    // history or pin list, which the save tests check by looking at whether the file exists.
    QDir().mkpath(HistoryFolderPath(false));
    QDir().mkpath(HistoryFolderPath(true));
    QFile::remove(HistoryFilePath(false));
    QFile::remove(HistoryFilePath(true));
}

void TestListModel::rolesAndOutOfRangeData()
{
    CheckedModel model;
    const QHash<int, QByteArray> names = model.roleNames();
    // The roles start at Qt::UserRole + 1 (257) in this order, so filter_index is 266.
    const QList<QByteArray> expected{"plain",         "val",      "type", "pin_status", "is_visible",
                                     "is_visible_qp", "selected", "md5",  "fav_num",    "filter_index"};
    QCOMPARE(names.size(), 10);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(names.value(257 + i), expected.at(i));

    model.prepend(TextRow("a"));
    QCOMPARE(model.data(model.index(0), 257), QVariant(QString("a")));
    // A row without a quick-paste number reads -1 for filter_index.
    QCOMPARE(model.data(model.index(0), 266), QVariant(-1));
    // 256 and 267 lie just outside the role range.
    QVERIFY(!model.data(model.index(0), 256).isValid());
    QVERIFY(!model.data(model.index(0), 267).isValid());
    QVERIFY(!model.data(QModelIndex(), 257).isValid());
    CheckedModel longer;
    Fill(longer, 2);
    // Row 1 of the longer model is past the end of this one-row model, so the index must read as
    // invalid.
    QVERIFY(!model.data(longer.index(1), 257).isValid());
}

void TestListModel::updateDataSignalsOnlyRealChanges()
{
    CheckedModel model;
    Fill(model, 2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Writing the current value -1, and writing the unknown role 300, both return true but emit no
    // dataChanged. Only the real change to 4 is announced, for row 1 and FavNumRole alone.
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
    CheckedModel model;
    Fill(model, 2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Before the start, one past the end, and far past it: each getter gives its empty value, and
    // each change is ignored.
    for (int row : {-1, 2, 1000}) {
        QCOMPARE(model.getPlain(row), QString());
        QCOMPARE(model.getMd5(row), QString());
        QVERIFY(!model.getVal(row).isValid());
        QCOMPARE(model.getType(row), int(CBData::Unknown));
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
    CheckedModel model;
    // Nine rows whose three counts add up to 9, so each type falls into exactly one group.
    for (int type : {0, 1, 2, 2, 3, 4, 4, 5, 9})
        model.prepend(ItemRow(type, QString::number(type), QString::number(type)));
    QCOMPARE(model.getImgCount(), 2);
    QCOMPARE(model.getTextCount(), 3);
    QCOMPARE(model.getOthersCount(), 4);
    // prepend puts the last row added first, so the order is 9, 5, 4, 4, 3, 2, 2, 1, 0 and "3" is
    // row 4.
    QCOMPARE(model.indexOfMD5(GetMd5(QString("3"))), 4);
    QCOMPARE(model.indexOfMD5("nothing"), -1);
}

void TestListModel::autoSaveAfterBursts_data()
{
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("period");
    // period is the burst on which an automatic save happens: 15 for the history and 2 for the pin
    // list. The non-local row checks that no file is written at all.
    QTest::newRow("history") << false << true << 15;
    QTest::newRow("pin") << true << true << 2;
    QTest::newRow("peer") << false << false << 15;
}

void TestListModel::autoSaveAfterBursts()
{
    QFETCH(bool, pin);
    QFETCH(bool, local);
    QFETCH(int, period);
    CheckedModel model;
    model.setPin(pin);
    model.setLocal(local);
    QSignalSpy bursts(&model, &CCilpboardListModel::sigRowChanged);
    // period-1 prepends, each settled into a burst of its own: one short of a save, so the file
    // must still be absent.
    for (int i = 1; i < period; ++i) {
        model.prepend(TextRow(QString::number(i)));
        Settle();
    }
    QCOMPARE(bursts.count(), period - 1);
    model.FinishBackgroundSaves();
    QVERIFY(!QFile::exists(HistoryFilePath(pin)));
    // The period-th burst triggers the save, which is written only for a local model.
    model.prepend(TextRow("last"));
    Settle();
    model.FinishBackgroundSaves();
    QCOMPARE(QFile::exists(HistoryFilePath(pin)), local);
    if (!local)
        return;
    QFile::remove(HistoryFilePath(pin));
    // Removals count as bursts too. After the save the count starts over, so period-1 removals
    // write nothing.
    for (int i = 1; i < period; ++i) {
        model.removeAt(0);
        Settle();
    }
    model.FinishBackgroundSaves();
    QVERIFY(!QFile::exists(HistoryFilePath(pin)));
}

void TestListModel::savePauseFollowsTheLastSave_data()
{
    QTest::addColumn<qint64>("last_save_ms");
    QTest::addColumn<int>("pause_ms");
    // 0, 15 and 200 ms give the 2 s floor. 201 ms gives 2010 ms, and 3 s gives 30 s. A month times
    // ten is beyond int, so the result is capped at INT_MAX.
    QTest::newRow("never saved") << qint64(0) << 2000;
    QTest::newRow("a quick save") << qint64(15) << 2000;
    QTest::newRow("a save of 200 ms") << qint64(200) << 2000;
    QTest::newRow("a save of 201 ms") << qint64(201) << 2010;
    QTest::newRow("a save of 3 s") << qint64(3000) << 30000;
    QTest::newRow("a save of a month") << qint64(31) * 24 * 3600 * 1000 << INT_MAX;
}

// The longer of 2 s and ten times what the last save took.
void TestListModel::savePauseFollowsTheLastSave()
{
    QFETCH(qint64, last_save_ms);
    QFETCH(int, pause_ms);
    // SavePauseMs is static, so no model is needed.
    QCOMPARE(CCilpboardListModel::SavePauseMs(last_save_ms), pause_ms);
}

void TestListModel::savedOnceChangesPause_data()
{
    QTest::addColumn<bool>("pin");
    QTest::addColumn<QString>("change");
    QTest::newRow("history: a copy") << false << "row";
    QTest::newRow("history: a selection") << false << "selection";
    QTest::newRow("pin list: a pin") << true << "row";
    QTest::newRow("pin list: a favourite") << true << "favourite";
}

// A change is on disk a moment after the last one, however few changes there were.
void TestListModel::savedOnceChangesPause()
{
    QFETCH(bool, pin);
    QFETCH(QString, change);
    CheckedModel model;
    model.setPin(pin);
    Fill(model, 3);
    // Fill's three prepends, settled together, make one burst.
    Settle();
    // Two bursts so far: the pin list's save on every second burst is not the one seen.
    model.removeAt(2);
    Settle();
    // The file is saved and then deleted, so when it reappears it proves a save that followed the
    // single change below.
    model.saveCurData();
    const QString file = HistoryFilePath(pin);
    QVERIFY(QFile::remove(file));

    if (change == "row")
        model.prepend(TextRow("new"));
    else if (change == "selection")
        model.updateData(1, "part", CCilpboardListModel::SelectedRole);
    else
        model.updateData(0, 1, CCilpboardListModel::FavNumRole);
    Settle();
    model.FinishBackgroundSaves();
    // Right after the change nothing has been written yet: the save waits out the pause.
    QVERIFY(!QFile::exists(file));
    // The pause: the longer of 2 s and ten times what the last save took.
    QCOMPARE(model.PendingSaveDelayMs(), int(qMax<qint64>(2000, 10 * model.LastSaveMs())));
    // Polled for up to 10 s, which is well over the 2 s minimum pause.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 10000);
    model.FinishBackgroundSaves();

    CheckedModel saved;
    saved.setPin(pin);
    // Read back into a second model with the same pin flag, so that rows, selections and favourite
    // numbers can be compared.
    QVERIFY(saved.RestoreFromFile(file));
    QCOMPARE(saved.rowCount(), model.rowCount());
    for (int i = 0; i < model.rowCount(); ++i) {
        QCOMPARE(saved.getMd5(i), model.getMd5(i));
        QCOMPARE(saved.getSelection(i), model.getSelection(i));
        QCOMPARE(saved.getFav(i), model.getFav(i));
    }
}

// The history on a full disk keeps its last whole file through saves and a quit, the
// log says so once, and the rows copied meanwhile reach the file once there is room.
void TestListModel::fullDiskKeepsTheLastWholeFile()
{
    // Sets up a small disk over the history folder. The test is skipped where that cannot be done.
    SmallDisk disk(HistoryFolderPath(false));
    SKIP_WITHOUT_SMALL_DISK(disk);
    const QString file = HistoryFilePath(false);
    CheckedModel model;
    Fill(model, 20);
    Settle();
    // A whole file written while there is still room. Every failed save that follows must leave
    // exactly these bytes.
    model.saveCurData();
    const QByteArray whole = ReadFile(file);
    QVERIFY(!whole.isEmpty());
    QVERIFY(disk.Fill());

    CapturedLog log;
    // Three copies, each followed by a background save that cannot be written. The file stays
    // unchanged, and the model keeps reporting unsaved changes.
    for (int i = 0; i < 3; ++i) {
        model.prepend(TextRow(QString("copied while full %1").arg(i)));
        Settle();
        model.SaveInBackground();
        model.FinishBackgroundSaves();
        Settle();
        QCOMPARE(ReadFile(file), whole);
        QVERIFY(model.HasUnsavedChanges());
    }
    model.saveCurData(); // as at quit
    QCOMPARE(ReadFile(file), whole);
    QVERIFY(model.HasUnsavedChanges());
    // Four failed saves log the not-written message only once.
    QCOMPARE(log.count(CHistoryFile::kLogSaveNotWrittenText), 1);

    QVERIFY(disk.Free());
    // Once there is room, the model saves again by itself, without another change or call, and
    // logs kLogSavedAgain.
    QTRY_COMPARE_WITH_TIMEOUT(log.count(CCilpboardListModel::kLogSavedAgain), 1, 10000);
    QVERIFY(!model.HasUnsavedChanges());
    CheckedModel saved;
    QVERIFY(saved.RestoreFromFile(file));
    // The 20 rows plus the three copied while the disk was full, with the newest first.
    QCOMPARE(saved.rowCount(), 23);
    QCOMPARE(saved.getPlain(0), QString("copied while full 2"));
    QCOMPARE(log.count(CHistoryFile::kLogSaveNotWrittenText), 1);
}

void TestListModel::burstCoalescesRemovalAndInsertion()
{
    CheckedModel model;
    Fill(model, 3);
    Settle();
    QSignalSpy bursts(&model, &CCilpboardListModel::sigRowChanged);
    QSignalSpy instant(&model, &CCilpboardListModel::sigRowChangedInstant);
    // A removal and an insertion in the same turn of the event loop give two instant signals but
    // only one coalesced burst.
    model.removeAt(2);
    model.prepend(TextRow("new"));
    Settle();
    QCOMPARE(instant.count(), 2);
    QCOMPARE(bursts.count(), 1);
}

void TestListModel::resetSavesEmptyFile()
{
    CheckedModel model;
    model.resetModelData();
    QFile f(HistoryFilePath(false));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // resetModelData writes the file at once, without Settle, and an empty list gives exactly
    // these bytes.
    QCOMPARE(f.readAll(), QByteArray::fromHex("A4B3C2D1 01 00000000"));
}

void TestListModel::updateMaxItemCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("removals");
    // Columns: the rows before, the new maximum, the rows left, and the rowsRemoved signals
    // expected. A maximum of 0 or below still keeps one row.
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
    CheckedModel model;
    Fill(model, rows);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.UpdateMaxItemCount(size);
    QCOMPARE(model.rowCount(), left);
    QCOMPARE(removed.count(), removals);
    // Each removal starts at row left, so rows are dropped one signal at a time just past the kept
    // ones, and the newest row "0" survives.
    for (const QList<QVariant>& args : removed)
        QCOMPARE(args.at(1).toInt(), left);
    QCOMPARE(model.getPlain(0), QString("0"));
}

void TestListModel::initDataWithNoRowsAnnouncesNothing()
{
    CheckedModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    // An empty list announces no insertion at all.
    model.initData({});
    QCOMPARE(inserted.count(), 0);
    model.initData({TextRow("a"), TextRow("b")});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.getPlain(1), QString("b"));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // A second initData replaces the rows, and the old rows are removed with a single signal.
    model.initData({TextRow("c")});
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void TestListModel::imageLookupByKind()
{
    const QString md5 = GetMd5(QString("picture"));
    // The folder path is joined straight to the file name, so it must end with a separator.
    const QString cached = HistoryFolderPath(false) + md5 + ".png";
    QFile local(cached);
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();

    CheckedModel history;
    QVERIFY(history.isImgExists(md5));
    QCOMPARE(history.getImgUrl(md5), QUrl::fromLocalFile(cached));
    // A name that reaches outside the folder is not reported as an existing picture.
    QVERIFY(!history.isImgExists("../history"));

    CheckedModel peer;
    peer.setLocal(false);
    peer.setIp("127.0.0.1");
    // A non-local model with an address looks for pictures in that peer's folder. The URL is given
    // whether or not the file exists.
    const QString peer_file = GetPeerFolderPath("127.0.0.1") + md5 + ".png";
    QCOMPARE(peer.getImgUrl(md5), QUrl::fromLocalFile(peer_file));
    QVERIFY(!peer.isImgExists(md5));
    QFile remote(peer_file);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.close();
    QVERIFY(peer.isImgExists(md5));
    QVERIFY(QFile::remove(peer_file));
    QVERIFY(QFile::remove(cached));
}

void TestListModel::filterText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVector<bool>>("visible");
    // rows: "Apple pie", "banana", "Grape", "a.b?c"
    QTest::newRow("other case") << "APPLE" << QVector<bool>{true, false, false, false};
    // Matching ignores case, and * stands for any run of characters: "a*E" matches "Apple pie" and
    // "Grape". "[lp]e" matches through "le" and "pe".
    QTest::newRow("star between letters") << "a*E" << QVector<bool>{true, false, true, false};
    QTest::newRow("question mark") << "b?n" << QVector<bool>{false, true, false, false};
    QTest::newRow("brackets") << "[lp]e" << QVector<bool>{true, false, true, false};
    QTest::newRow("dot is literal") << "a.b" << QVector<bool>{false, false, false, true};
    QTest::newRow("nothing") << "kiwi" << QVector<bool>{false, false, false, false};
    QTest::newRow("empty shows all") << "" << QVector<bool>{true, true, true, true};
}

void TestListModel::filterText()
{
    QFETCH(QString, key);
    QFETCH(QVector<bool>, visible);
    CheckedModel model;
    // Prepended in reverse, so the rows read in the order listed in the table's comment.
    for (const char* plain : {"a.b?c", "Grape", "banana", "Apple pie"})
        model.prepend(TextRow(plain));
    // A filter that matches nothing comes first, so the key under test must make rows visible
    // again.
    model.filterText("zzz");
    model.filterText(key);
    model.filterTextQuickPaste(key);
    for (int i = 0; i < visible.size(); ++i) {
        QCOMPARE(model.isVisible(i), visible.at(i));
        QCOMPARE(model.isVisibleQp(i), visible.at(i));
    }
}

void TestListModel::filterSignals()
{
    CheckedModel model;
    QSignalSpy none(&model, &CCilpboardListModel::sigQPFilterNoItemVisible);
    // An empty filter on an empty model emits once, with false.
    model.filterText("");
    QCOMPARE(none.count(), 1);
    QCOMPARE(none.takeFirst().at(0).toBool(), false);
    model.prepend(TextRow("text"));
    // Filtering the main list down to nothing does not emit this signal.
    model.filterText("x");
    QCOMPARE(none.count(), 0);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Repeating the same key changes nothing, so nothing is announced.
    model.filterText("x");
    QCOMPARE(changed.count(), 0);
}

void TestListModel::quickPasteFilterNumbersFromRowNine()
{
    CheckedModel model;
    // Thirteen rows, with "hit" at rows 2, 10 and 12.
    for (int i = 12; i >= 0; --i)
        model.prepend(TextRow((i == 2 || i == 10 || i == 12 ? "hit " : "miss ") + QString::number(i)));
    QSignalSpy none(&model, &CCilpboardListModel::sigQPFilterNoItemVisible);
    model.filterTextQuickPaste("");
    const auto index = [&](int row) {
        return model.data(model.index(row), CCilpboardListModel::FilterIndexRole).toInt();
    };
    // Without a search, numbers start at row 9: row 8 has none, row 9 has 0 and row 12 has 3.
    QCOMPARE(index(8), -1);
    QCOMPARE(index(9), 0);
    QCOMPARE(index(12), 3);

    // With "HIT", the visible rows from row 9 on are 10 and 12, numbered 0 and 1. Row 2 is visible
    // but below row 9, so it has none. The hidden rows 9 and 11 keep their earlier numbers.
    model.filterTextQuickPaste("HIT");
    QCOMPARE(index(10), 0);
    QCOMPARE(index(12), 1);
    QCOMPARE(index(2), -1);
    QCOMPARE(index(9), 0);
    QCOMPARE(index(11), 2);
    QVERIFY(model.isVisibleQp(2));
    QVERIFY(!model.isVisibleQp(9));
    QVERIFY(model.isVisible(9));
    // Each quick-paste filter emits once: false for "" and for "HIT", and true for "kiwi", which
    // matches nothing.
    QCOMPARE(none.count(), 2);
    QCOMPARE(none.at(1).at(0).toBool(), false);

    model.filterTextQuickPaste("kiwi");
    QCOMPARE(none.count(), 3);
    QCOMPARE(none.at(2).at(0).toBool(), true);
}

void TestListModel::filterAnnouncesChangedRowsOnce_data()
{
    QTest::addColumn<bool>("quickpaste");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("key");
    // The changed rows from the first to the last, and the roles written; none: first -1.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QVector<int>>("roles");
    const int visible = CCilpboardListModel::IsVisibleRole;
    const int visible_qp = CCilpboardListModel::IsVisibleQpRole;
    const int function_key = CCilpboardListModel::FilterIndexRole;
    // rows: "a0", "b1", "a2", "b3", ... "b11"
    QTest::newRow("search") << false << ""
                            << "b" << 0 << 10 << QVector<int>{visible};
    QTest::newRow("narrower search") << false << "b"
                                     << "b1" << 3 << 9 << QVector<int>{visible};
    QTest::newRow("same search again") << false << "b"
                                       << "b" << -1 << -1 << QVector<int>{};
    QTest::newRow("cleared") << false << "b"
                             << "" << 0 << 10 << QVector<int>{visible};
    QTest::newRow("cleared again") << false << ""
                                   << "" << -1 << -1 << QVector<int>{};
    // Row 11 is the second row shown from row 9 on: its F-key number goes from 2 to 1.
    QTest::newRow("quick paste search") << true << ""
                                        << "b" << 0 << 11 << QVector<int>{visible_qp, function_key};
    QTest::newRow("quick paste cleared") << true << "b"
                                         << "" << 0 << 11 << QVector<int>{visible_qp, function_key};
    // Row 11 alone was shown: its F-key number changes before the rows above it show again.
    QTest::newRow("quick paste cleared after one row") << true << "b11"
                                                       << "" << 0 << 11 << QVector<int>{visible_qp, function_key};
    QTest::newRow("quick paste same search") << true << "b"
                                             << "b" << -1 << -1 << QVector<int>{};
}

// However many rows a search changes, views hear of it once, and not at all when
// nothing changed.
void TestListModel::filterAnnouncesChangedRowsOnce()
{
    QFETCH(bool, quickpaste);
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QVector<int>, roles);
    CheckedModel model;
    // Even rows start with "a" and odd rows with "b".
    for (int i = 11; i >= 0; --i)
        model.prepend(TextRow(QString(i % 2 ? "b%1" : "a%1").arg(i)));
    const auto filter = [&](const QString& text) {
        if (quickpaste)
            model.filterTextQuickPaste(text);
        else
            model.filterText(text);
    };
    filter("");
    filter(before);
    // Attached only after the earlier filters, so it sees just the step from before to key.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    filter(key);
    if (first == -1) {
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), first);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), last);
    QVector<int> announced = changed.at(0).at(2).value<QVector<int>>();
    // Sorted, so that the order of roles inside the signal does not matter.
    std::sort(announced.begin(), announced.end());
    QCOMPARE(announced, roles);
}

void TestListModel::navigation_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    // -1 means there is no such row. Asking for the next row from -1 starts at the first visible
    // row.
    QTest::newRow("next of 1") << "next" << 1 << 0 << 3;
    QTest::newRow("next of 3") << "next" << 3 << 0 << -1;
    QTest::newRow("next of -1") << "next" << -1 << 0 << 1;
    QTest::newRow("prev of 3") << "prev" << 3 << 0 << 1;
    QTest::newRow("prev of 1") << "prev" << 1 << 0 << -1;
    QTest::newRow("prev of -1") << "prev" << -1 << 0 << -1;
    QTest::newRow("start") << "start" << 0 << 0 << 1;
    QTest::newRow("end") << "end" << 0 << 0 << 3;
    QTest::newRow("next page 1,1") << "nextPage" << 1 << 1 << 3;
    QTest::newRow("next page 1,0") << "nextPage" << 1 << 0 << 1;
    // Where the page asked for runs past the visible rows, the end row 3 is given instead.
    QTest::newRow("next page 1,5 falls back") << "nextPage" << 1 << 5 << 3;
    QTest::newRow("next page past end") << "nextPage" << 7 << 0 << 3;
    QTest::newRow("previous page 3,5 falls back") << "prevPage" << 3 << 5 << 1;
    QTest::newRow("previous page 4,1") << "prevPage" << 4 << 1 << 1;
    QTest::newRow("previous page 3,0") << "prevPage" << 3 << 0 << 3;
    QTest::newRow("previous page -1") << "prevPage" << -1 << 0 << 1;
}

void TestListModel::navigation()
{
    QFETCH(QString, call);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, expected);
    CheckedModel model;
    // The rows read no4, yes3, no2, yes1, no0, so a "yes" filter leaves rows 1 and 3 visible.
    for (const char* plain : {"no", "yes", "no", "yes", "no"})
        model.prepend(TextRow(plain + QString::number(model.rowCount())));
    // The main and quick-paste filters must give the same answers.
    for (bool qp : {false, true}) {
        if (qp)
            model.filterTextQuickPaste("yes");
        else
            model.filterText("yes");
        int got = -2;
        if (call == "next")
            got = model.getNextVisibleRow(a, qp);
        else if (call == "prev")
            got = model.getPrevVisibleRow(a, qp);
        else if (call == "start")
            got = model.getVisibleStart(qp);
        else if (call == "end")
            got = model.getVisibleEnd(qp);
        else if (call == "nextPage")
            got = model.getNextPage(a, b, qp);
        else
            got = model.getPreviousPage(a, b, qp);
        QCOMPARE(got, expected);
    }
    // With nothing visible, every lookup gives -1.
    model.filterText("none");
    model.filterTextQuickPaste("none");
    QCOMPARE(model.getVisibleStart(false), -1);
    QCOMPARE(model.getVisibleEnd(true), -1);
    QCOMPARE(model.getNextPage(0, 1, true), -1);
}

void TestListModel::moveRow2TopWritesMarkedContent()
{
    // moveRow2Top writes to the clipboard, so COSDummy is installed as the OS services for this
    // scope.
    COSDummy os;
    ScopedOSServices use(&os);
    CheckedModel model;
    Fill(model, 3);
    model.updateData(2, 5, CCilpboardListModel::FavNumRole);
    QSignalSpy written(QGuiApplication::clipboard(), &QClipboard::changed);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Row 0 is already on top, and -1 and 3 are out of range: none of these moves a row or writes
    // the clipboard.
    model.moveRow2Top(0, true);
    model.moveRow2Top(-1);
    model.moveRow2Top(3);
    QCOMPARE(written.count(), 0);
    QCOMPARE(moved.count(), 0);

    // Moving row 2 keeps its favourite number and writes its text with both marks. The true
    // argument is what sets kRoll2Top4Main, as the later call without it shows.
    model.moveRow2Top(2, true);
    QCOMPARE(model.getPlain(0), QString("2"));
    QCOMPARE(model.getFav(0), 5);
    QCOMPARE(model.getPlain(1), QString("0"));
    QCOMPARE(moved.count(), 1);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QVERIFY(mime);
    QCOMPARE(mime->text(), QString("2"));
    QCOMPARE(mime->property(MimeMarks::kFilter).toString(), QString("true"));
    QCOMPARE(mime->property(MimeMarks::kRoll2Top4Main).toString(), QString("true"));

    model.moveRow2Top(1);
    mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QCOMPARE(mime->text(), QString("0"));
    QVERIFY(mime->property(MimeMarks::kRoll2Top4Main).toString().isEmpty());
}

void TestListModel::moveSingleRowBothWays()
{
    CheckedModel model;
    Fill(model, 4);
    // Moving a row onto itself, or to row 4 of a four-row model, fails.
    QVERIFY(!model.moveSingleRow(1, 1));
    QVERIFY(!model.moveSingleRow(1, 4));
    QVERIFY(model.moveSingleRow(3, 0));
    QCOMPARE(model.getPlain(0), QString("3"));
    QVERIFY(model.moveSingleRow(0, 3));
    QCOMPARE(model.getPlain(3), QString("3"));
    QCOMPARE(model.getPlain(0), QString("0"));
}

void TestListModel::favouritesRenumberedAndOnTop()
{
    CheckedModel history;
    Fill(history, 3);
    history.updateData(2, 4, CCilpboardListModel::FavNumRole);
    // In a model that is not a pin list, sorting leaves favourite number 4 on row 2.
    history.SortDataFavor();
    QCOMPARE(history.getFav(2), 4);

    CheckedModel pin;
    pin.setPin(true);
    Fill(pin, 8);
    pin.updateData(1, 5, CCilpboardListModel::FavNumRole);
    pin.updateData(4, 2, CCilpboardListModel::FavNumRole);
    pin.updateData(7, 7, CCilpboardListModel::FavNumRole);
    QSignalSpy count(&pin, &CCilpboardListModel::last_favor_numChanged);
    // Favourites 5, 2 and 7 (rows 1, 4 and 7) move to the top ordered by number and are renumbered
    // 1 to 3. The other rows keep their order with -1.
    pin.SortDataFavor();
    const QStringList order{"4", "1", "7", "0", "2", "3", "5", "6"};
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(pin.getPlain(i), order.at(i));
        QCOMPARE(pin.getFav(i), i < 3 ? i + 1 : -1);
    }
    QCOMPARE(pin.property("last_favor_num").toInt(), 3);
    QCOMPARE(count.count(), 1);
    // A second sort changes nothing, so last_favor_numChanged is not emitted again.
    pin.SortDataFavor();
    QCOMPARE(count.count(), 1);
}

void TestListModel::updateSelectionByMd5()
{
    CheckedModel model;
    Fill(model, 2);
    // Row 1 holds "1", so its md5 finds it. An unknown md5 changes nothing.
    model.updateSelection(GetMd5(QString("1")), "sel");
    model.updateSelection("unknown", "x");
    QCOMPARE(model.getSelection(1), QString("sel"));
    QCOMPARE(model.getSelection(0), QString());
}

void TestListModel::rowOfFunctionKey_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    // Rows 2, 10, 12 and 15 say "hit", the others "miss".
    QTest::newRow("no search: F1 is row 9") << 20 << QStringList{""} << 1 << 9;
    QTest::newRow("no search: F8 is row 16") << 20 << QStringList{""} << 8 << 16;
    QTest::newRow("no search: past the last row") << 12 << QStringList{""} << 4 << -1;
    QTest::newRow("no F0") << 20 << QStringList{""} << 0 << -1;
    QTest::newRow("no F9") << 20 << QStringList{""} << 9 << -1;
    // Row 9 keeps the F1 of the search before while the new one hides it.
    QTest::newRow("search: F1 is the first match from row 9 on") << 20 << QStringList{"", "hit"} << 1 << 10;
    // The matches from row 9 on are rows 10, 12 and 15, so F3 is row 15 and there is no F4. With
    // "miss", the eighth match is row 19.
    QTest::newRow("search: F3") << 20 << QStringList{"", "hit"} << 3 << 15;
    QTest::newRow("search: fewer matches than keys") << 20 << QStringList{"", "hit"} << 4 << -1;
    QTest::newRow("search: F8 is the eighth match") << 20 << QStringList{"", "miss"} << 8 << 19;
    // "hit 2" matches only row 2, which lies below row 9.
    QTest::newRow("search: a match below row 9 has a digit") << 20 << QStringList{"", "hit 2"} << 1 << -1;
    QTest::newRow("search: nothing matches") << 20 << QStringList{"", "kiwi"} << 1 << -1;
    QTest::newRow("search cleared again") << 20 << QStringList{"", "hit", ""} << 1 << 9;
}

void TestListModel::rowOfFunctionKey()
{
    QFETCH(int, rows);
    QFETCH(QStringList, searches);
    QFETCH(int, key);
    QFETCH(int, row);
    // A plain model here, without the checker.
    CCilpboardListModel model;
    for (int i = rows - 1; i >= 0; --i)
        model.prepend(TextRow((i == 2 || i == 10 || i == 12 || i == 15 ? "hit " : "miss ") + QString::number(i)));
    for (const QString& search : searches)
        model.filterTextQuickPaste(search);
    QCOMPARE(model.rowOfFunctionKey(key), row);
    // The row carries the label of that key.
    if (row != -1)
        QCOMPARE(model.data(model.index(row), CCilpboardListModel::FilterIndexRole).toInt(), key - 1);
}

QTEST_MAIN(TestListModel)
#include "tst_ccilpboardlistmodel.moc"
