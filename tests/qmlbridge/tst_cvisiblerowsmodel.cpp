#include "qmlbridge/cvisiblerowsmodel.h"
#include "support/clipboard/itemrows.h"
#include "support/clipboard/modelchecker.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// "item 0" .. "item n-1", newest first.
QVector<CBData> Items(int count)
{
    QVector<CBData> rows;
    for (int i = 0; i < count; ++i)
        rows << TextRow(QString("item %1:").arg(i));
    return rows;
}

// The rows of the list that its quick-paste (or main) search leaves.
QVector<int> Shown(const CCilpboardListModel& list, bool quickpaste)
{
    QVector<int> rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        const CBData& d = list.Rows().at(i);
        if (quickpaste ? d.is_visible_qp : d.is_visible)
            rows << i;
    }
    return rows;
}

void Search(CCilpboardListModel& list, bool quickpaste, const QString& key)
{
    if (quickpaste)
        list.filterTextQuickPaste(key);
    else
        list.filterText(key);
}

// The view's rows are the rows shown, each with the list's roles and its number in the list.
void ExpectShows(const CVisibleRowsModel& view, const CCilpboardListModel& list, bool quickpaste)
{
    const QVector<int> shown = Shown(list, quickpaste);
    QCOMPARE(view.rowCount(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(view.sourceRow(i), shown.at(i));
        QCOMPARE(view.viewRow(shown.at(i)), i);
        QCOMPARE(view.data(view.index(i), CVisibleRowsModel::SourceRowRole).toInt(), shown.at(i));
        QCOMPARE(view.data(view.index(i), CCilpboardListModel::PlainRole).toString(),
                 list.Rows().at(shown.at(i)).plain);
    }
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!shown.contains(row))
            QCOMPARE(view.viewRow(row), -1);
    }
}

// A list and the view of it, both under the model checks all along.
struct Watched
{
    explicit Watched(bool quickpaste, int count = 0)
    {
        view.setQuickpaste(quickpaste);
        view.setSource(list.get());
        list->initData(Items(count));
    }
    std::unique_ptr<CCilpboardListModel> list = std::make_unique<CCilpboardListModel>();
    CVisibleRowsModel view;
    ModelChecker list_checker{list.get()};
    ModelChecker view_checker{&view};
};

} // namespace

class TestVisibleRowsModel : public QObject
{
    Q_OBJECT
private slots:
    void showsTheRowsItsSearchLeaves_data();
    void showsTheRowsItsSearchLeaves();
    void searchArrivesAsRangesOrOneReset_data();
    void searchArrivesAsRangesOrOneReset();
    void followsRowsAddedRemovedAndMoved_data();
    void followsRowsAddedRemovedAndMoved();
};

void TestVisibleRowsModel::showsTheRowsItsSearchLeaves_data()
{
    QTest::addColumn<bool>("quickpaste");
    QTest::newRow("main window") << false;
    QTest::newRow("quick paste") << true;
}

// Each view follows its own window's search and no other.
void TestVisibleRowsModel::showsTheRowsItsSearchLeaves()
{
    QFETCH(bool, quickpaste);
    Watched w(quickpaste, 12);
    ExpectShows(w.view, *w.list, quickpaste);
    Search(*w.list, quickpaste, "item 1");
    QCOMPARE(Shown(*w.list, quickpaste), (QVector<int>{1, 10, 11}));
    ExpectShows(w.view, *w.list, quickpaste);
    Search(*w.list, !quickpaste, "item 2");
    ExpectShows(w.view, *w.list, quickpaste);
    Search(*w.list, quickpaste, "nothing");
    QCOMPARE(w.view.rowCount(), 0);
    QCOMPARE(w.view.sourceRow(0), -1);
    Search(*w.list, quickpaste, "");
    ExpectShows(w.view, *w.list, quickpaste);
    QCOMPARE(w.view.roleNames().value(CVisibleRowsModel::SourceRowRole), QByteArray("row"));
    QCOMPARE(w.view.roleNames().value(CCilpboardListModel::IsVisibleQpRole), QByteArray("is_visible_qp"));
}

void TestVisibleRowsModel::searchArrivesAsRangesOrOneReset_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("removals");
    QTest::addColumn<int>("insertions");
    QTest::addColumn<int>("resets");
    // 10,000 rows "item 0:" .. "item 9999:".
    QTest::newRow("one row deep in the list") << ""
                                              << "item 9876:" << 2 << 0 << 0;
    QTest::newRow("cleared again") << "item 9876:"
                                   << "" << 0 << 2 << 0;
    // Rows 9, 90 .. 97 | 99, 900 .. 979 | 990 .. 999, 9000 .. 9799 | 9900 .. 9999 join
    // the rows shown; 98, 980 .. 989 and 9800 .. 9899 stay between them.
    QTest::newRow("a search that adds rows") << "item 98"
                                             << "item 9" << 0 << 4 << 0;
    QTest::newRow("rows shown here and there") << ""
                                               << "5" << 0 << 0 << 1;
    QTest::newRow("the same search") << "5"
                                     << "5" << 0 << 0 << 0;
}

// A view takes a search in one go: a few ranges of rows, or a reset when the rows
// it leaves are scattered, never thousands of signals; and it tells how many
// rows shown again lie above each row.
void TestVisibleRowsModel::searchArrivesAsRangesOrOneReset()
{
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(int, removals);
    QFETCH(int, insertions);
    QFETCH(int, resets);
    Watched w(false, 10000);
    w.list->filterText(before);
    QSignalSpy removed(&w.view, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&w.view, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&w.view, &QAbstractItemModel::modelReset);
    QSignalSpy taken(&w.view, &CVisibleRowsModel::sigShownRowsChanged);
    w.list->filterText(key);
    QCOMPARE(removed.count(), removals);
    QCOMPARE(inserted.count(), insertions);
    QCOMPARE(reset.count(), resets);
    QCOMPARE(taken.count(), removals + insertions + resets > 0 ? 1 : 0);
    if (!taken.isEmpty())
        QCOMPARE(taken.at(0).at(0).toBool(), true);
    ExpectShows(w.view, *w.list, false);
    // Where a row growing in starts: below the rows shown again above it.
    QVector<bool> shown_again(w.view.rowCount());
    for (const QList<QVariant>& range : qAsConst(inserted)) {
        for (int row = range.at(1).toInt(); row <= range.at(2).toInt(); ++row)
            shown_again[row] = true;
    }
    int above = 0;
    for (int row = 0; row < w.view.rowCount(); ++row) {
        QCOMPARE(w.view.insertedAbove(row), above);
        above += shown_again.at(row) ? 1 : 0;
    }
}

void TestVisibleRowsModel::followsRowsAddedRemovedAndMoved_data()
{
    QTest::addColumn<QString>("search");
    QTest::newRow("all rows shown") << "";
    QTest::newRow("some rows hidden") << "item 1";
}

// Rows of the list come and go and move while a search is on: the view follows
// with the matching signals (the tester checks them) and its rows stay numbered.
void TestVisibleRowsModel::followsRowsAddedRemovedAndMoved()
{
    QFETCH(QString, search);
    Watched w(true, 14);
    w.list->filterTextQuickPaste(search);
    QSignalSpy taken(&w.view, &CVisibleRowsModel::sigShownRowsChanged);
    QSignalSpy changed(&w.view, &QAbstractItemModel::dataChanged);
    const auto step = [&](const char* what, const std::function<void()>& change) {
        const int before = taken.count();
        change();
        QVERIFY2(!QTest::currentTestFailed(), what);
        ExpectShows(w.view, *w.list, true);
        QVERIFY2(taken.count() > before && !taken.last().at(0).toBool(), what);
    };
    CBData hidden = TextRow("a new row that no search finds");
    hidden.is_visible_qp = search.isEmpty();
    step("shown row on top", [&] { w.list->prepend(TextRow("item 1 new")); });
    step("hidden row on top", [&] { w.list->prepend(hidden); });
    // The rows below it stand for other rows of the list now: views hear of it.
    QCOMPARE(changed.last().at(1).toModelIndex().row(), w.view.rowCount() - 1);
    QCOMPARE(changed.last().at(2).value<QVector<int>>(), QVector<int>{CVisibleRowsModel::SourceRowRole});
    step("row removed", [&] { w.list->removeAt(3); });
    step("rows removed", [&] { w.list->rmRows(2, 5); });
    step("row moved up", [&] { w.list->moveSingleRow(8, 0); });
    step("row moved down", [&] { w.list->moveSingleRow(0, 7); });
    step("row moved next to itself", [&] { w.list->moveSingleRow(4, 5); });
    step("list shortened", [&] { w.list->UpdateMaxItemCount(6); });
    step("list emptied", [&] { w.list->clear(); });
    step("list filled", [&] { w.list->initData(Items(20)); });
    w.list.reset();
    QCOMPARE(w.view.rowCount(), 0);
    QVERIFY(!w.view.source());
}

QTEST_MAIN(TestVisibleRowsModel)
#include "tst_cvisiblerowsmodel.moc"
