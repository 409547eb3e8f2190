/*
 * Checks CListRules, which the main window asks where Left and Right lead among its lists and what
 * Ctrl+D may delete. nextList takes a list index, the count of connected hosts and a direction;
 * the rows trace one walk: History, then Pins, then one index per host counted up from FirstHost,
 * with NoList past either end. deletion turns four facts into one CListRules verdict: whether the
 * view is local, whether it shows the pins, the current row and the favourite number. The last
 * test shows the views reach the same calls and enum values through the ListRules singleton in
 * QML.
 */
#include "qmlbridge/clistrules.h"
#include "qmlbridge/cqmltypes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QTest>

// The main window's rules for Left and Right over its lists and for Ctrl+D.
class TestListRules : public QObject
{
    Q_OBJECT
private slots:
    void nextList_data();
    void nextList();
    void deletion_data();
    void deletion();
    void viewsReachTheRules();

private:
    CListRules m_rules;
};

void TestListRules::nextList_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("hosts");
    QTest::addColumn<bool>("to_right");
    QTest::addColumn<int>("to");
    // Host lists are numbered up from FirstHost, so with two hosts the walk's right end is
    // FirstHost + 1.
    const int host0 = CListRules::FirstHost;
    const int host1 = CListRules::FirstHost + 1;
    QTest::newRow("history, right: the pins") << int(CListRules::History) << 0 << true << int(CListRules::Pins);
    // Nothing lies left of the history, whatever the host count; the 2 hosts here change nothing.
    QTest::newRow("history, left: the walk's start")
        << int(CListRules::History) << 2 << false << int(CListRules::NoList);
    // With no host connected, the pins are the rightmost list.
    QTest::newRow("pins, right, no host: the walk's end")
        << int(CListRules::Pins) << 0 << true << int(CListRules::NoList);
    QTest::newRow("pins, right: the first host") << int(CListRules::Pins) << 1 << true << host0;
    QTest::newRow("pins, left: the history") << int(CListRules::Pins) << 1 << false << int(CListRules::History);
    QTest::newRow("first host, right, one host") << host0 << 1 << true << int(CListRules::NoList);
    QTest::newRow("first host, right, two hosts") << host0 << 2 << true << host1;
    QTest::newRow("first host, left: the pins") << host0 << 2 << false << int(CListRules::Pins);
    QTest::newRow("second host, right: the walk's end") << host1 << 2 << true << int(CListRules::NoList);
    QTest::newRow("second host, left: the first host") << host1 << 2 << false << host0;
    // A host's list whose host has just gone leads nowhere.
    QTest::newRow("a host no longer connected") << int(CListRules::NoList) << 1 << false << int(CListRules::NoList);
    // FirstHost + 1 with only one host connected is out of range, so the walk gives NoList even
    // going left, where a valid second host would reach the first.
    QTest::newRow("a host past those connected") << host1 << 1 << false << int(CListRules::NoList);
}

void TestListRules::nextList()
{
    QFETCH(int, from);
    QFETCH(int, hosts);
    QFETCH(bool, to_right);
    QFETCH(int, to);
    QCOMPARE(m_rules.nextList(from, hosts, to_right), to);
}

void TestListRules::deletion_data()
{
    QTest::addColumn<bool>("local_view");
    QTest::addColumn<bool>("pin_list");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("favourite");
    QTest::addColumn<int>("deletion");
    // A host's list is refused before the row is looked at, so even row -1 gives RefuseRemote
    // rather than DeleteNothing.
    QTest::newRow("a host's row") << false << false << 3 << -1 << int(CListRules::RefuseRemote);
    QTest::newRow("a host's list without a current row") << false << false << -1 << -1 << int(CListRules::RefuseRemote);
    QTest::newRow("no current row") << true << false << -1 << -1 << int(CListRules::DeleteNothing);
    QTest::newRow("no current pin") << true << true << -1 << -1 << int(CListRules::DeleteNothing);
    // Row 0 of the history is told apart from the rest: DeleteTopRow here, DeleteRow for row 4.
    QTest::newRow("the history's top row") << true << false << 0 << -1 << int(CListRules::DeleteTopRow);
    QTest::newRow("a lower history row") << true << false << 4 << -1 << int(CListRules::DeleteRow);
    QTest::newRow("a pin") << true << true << 0 << -1 << int(CListRules::DeletePin);
    // Favourite numbers count from 0, so only -1 means "not a favourite"; any favourite pin asks
    // first instead of being deleted.
    QTest::newRow("a favourite pin") << true << true << 2 << 1 << int(CListRules::AskFavourite);
    QTest::newRow("favourite number 0") << true << true << 0 << 0 << int(CListRules::AskFavourite);
}

void TestListRules::deletion()
{
    QFETCH(bool, local_view);
    QFETCH(bool, pin_list);
    QFETCH(int, row);
    QFETCH(int, favourite);
    QFETCH(int, deletion);
    QCOMPARE(m_rules.deletion(local_view, pin_list, row, favourite), deletion);
}

// The views call the rules through the registered singleton, by their names.
void TestListRules::viewsReachTheRules()
{
    // The types are registered before the component loads so that the CTypes import resolves; if
    // creation still fails, the component's error text is shown in the failure message.
    RegisterQmlTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.12\nimport CTypes 1.0\nQtObject {\n"
                      "  property int to: ListRules.nextList(ListRules.Pins, 2, true)\n"
                      "  property bool top: ListRules.deletion(true, false, 0, -1) === ListRules.DeleteTopRow\n"
                      "}",
                      QUrl());
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // Pins with two hosts leads right to FirstHost, the same answer the C++ rows give.
    QCOMPARE(object->property("to").toInt(), int(CListRules::FirstHost));
    QVERIFY(object->property("top").toBool());
}

QTEST_MAIN(TestListRules)
#include "tst_clistrules.moc"
