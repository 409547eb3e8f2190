/*
 * Drives the main window against two sync peers that are started locally and dialed at the two
 * loopback addresses, so each peer gets its own host list after the local history and pin lists.
 * initTestCase starts the app and both peers, seeds their texts and connects both. The slots run
 * in declaration order and share that connector state. Each test resets the local lists with
 * SetLists and ShowFresh. The last two tests close connections, so they must run after the others.
 * cleanupTestCase fails if the app logged any warnings.
 */
#include "mainwindowdriver.h"
#include "support/dataSync/syncpeerprocess.h"

#include <QSignalSpy>

namespace {

// Two machines on this one, each under an address of its own so the window
// tells them apart: 127.0.0.1 and 127.0.0.2, both on the loopback device.
const QString kHostA = QStringLiteral("127.0.0.1");
const QString kHostB = QStringLiteral("127.0.0.2");

} // namespace

// The main window with two real peers connected: the lists of both hosts,
// their search fields, and what the keys do on a host's list.
class TestMainWindowHosts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void leftAndRightWalkHistoryPinsAndBothHosts();
    void hostListsAreReadOnly();
    void spaceOnHostRowCopiesItToTheHistory();
    void searchFieldsFollowTheirHosts();
    void peerListKeepsOutOfThePreview();

private:
    bool Dial(SyncPeer& peer, const QString& ip);
    void Walk(Qt::Key key, const QString& expected);
    CConnector& Connector() { return m.app.Main().Connector(); }

    MainWindowDriver m;
    SyncPeer a{"pwd-a"};
    SyncPeer b{"pwd-b"};
};

// The password is chosen by which peer object was passed, not by ip. The call succeeds only if
// sigConnectResult's first argument is true and the host then appears in the connector and reports
// initialized, each waited up to 15 seconds.
bool TestMainWindowHosts::Dial(SyncPeer& peer, const QString& ip)
{
    QSignalSpy result(&Connector(), &CConnector::sigConnectResult);
    Connector().connect2Server(ip, &peer == &a ? "pwd-a" : "pwd-b", peer.port);
    // If the result is emitted inside connect2Server, the spy already holds it and wait times out
    // looking for another, so only an empty spy counts as failure.
    if (!result.wait(15000) && result.isEmpty())
        return false;
    return result.first().first().toBool()
        && QTest::qWaitFor(
               [&] {
                   // Right after the result the host may not be listed yet; a negative index keeps
                   // the poll going.
                   const int index = Connector().getHostsIndex(ip);
                   return index >= 0 && Connector().isInit(index);
               },
               15000);
}

void TestMainWindowHosts::initTestCase()
{
    QVERIFY(m.app.Start());
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    // Texts are added before dialing, in this order: row 0 of A's list is "newest on a" and row 1
    // is "older on a", as later tests expect.
    a.Send({"add-text", "older on a"});
    a.Send({"add-text", "newest on a"});
    b.Send({"add-text", "only on b"});
    QVERIFY(Dial(a, kHostA));
    QVERIFY(Dial(b, kHostB));
    // Hosts are indexed in dial order, so later calls to getModel(0) mean A until A is closed.
    QCOMPARE(Connector().getHostsCount(), 2);
    QCOMPARE(Connector().getHostsIP(0), kHostA);
    QCOMPARE(Connector().getHostsIP(1), kHostB);
    // Three lists: the local history, the pins, and one per connected host.
    QTRY_COMPARE(m.Eval("lists_container.count").toInt(), 3);
}

void TestMainWindowHosts::cleanupTestCase()
{
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

// A local list is named by its objectName and a host list by its IP, so a single expected string
// covers both, and the list must also hold focus.
void TestMainWindowHosts::Walk(Qt::Key key, const QString& expected)
{
    m.Key(key);
    QVERIFY(m.WaitListsIdle());
    QTRY_COMPARE(m.Eval("lists_container.getCurModel().isLocal() ? lists_container.getCurList().objectName"
                        " : lists_container.getCurModel().getIp()")
                     .toString(),
                 expected);
    QVERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
}

void TestMainWindowHosts::leftAndRightWalkHistoryPinsAndBothHosts()
{
    m.SetLists({"local one", "local two"}, {"local pin"});
    QVERIFY(m.ShowFresh());
    Walk(Qt::Key_Right, "pin_list");
    Walk(Qt::Key_Right, kHostA);
    // Each host list has its own filter loader, numbered by host position plus one, and only the
    // current one is visible.
    QTRY_VERIFY(!m.Find("pin_view_btn")->property("visible").toBool());
    QVERIFY(m.Find("loader_filter_1")->property("visible").toBool());
    QCOMPARE(m.Eval("lists_container.getCurModel().getPlain(0)").toString(), QString("newest on a"));
    Walk(Qt::Key_Right, kHostB);
    QVERIFY(m.Find("loader_filter_2")->property("visible").toBool());
    QVERIFY(!m.Find("loader_filter_1")->property("visible").toBool());
    QCOMPARE(m.Eval("lists_container.getCurModel().getPlain(0)").toString(), QString("only on b"));
    // Right on the last host stays put, and D moves like Right; later, A moves like Left, and Left
    // on the history stays put.
    Walk(Qt::Key_Right, kHostB);
    Walk(Qt::Key_D, kHostB);

    Walk(Qt::Key_Left, kHostA);
    Walk(Qt::Key_A, "pin_list");
    QVERIFY(m.Find("filter_pin")->property("visible").toBool());
    Walk(Qt::Key_Left, "main_list");
    Walk(Qt::Key_Left, "main_list");
    QVERIFY(m.Find("filter_main")->property("visible").toBool());
}

void TestMainWindowHosts::hostListsAreReadOnly()
{
    m.SetLists({"local one"});
    QVERIFY(m.ShowFresh());
    Walk(Qt::Key_Right, "pin_list");
    Walk(Qt::Key_Right, kHostA);
    QTRY_COMPARE(m.CurrentRow(), 0);
    const int rows = Connector().getModel(0)->rowCount();
    // Both Ctrl+D and Ctrl+Shift+D must show the toast and never open a confirmation dialog.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        m.Key(Qt::Key_D, modifiers);
        QVERIFY(!m.Find("dlg_confirm"));
        QTRY_VERIFY(m.Find("toasts"));
        QCOMPARE(m.Eval("loader_toast.item.model.get(0).text").toString(), QString("Cannot delete remote data."));
    }
    // The remote row count is unchanged after both delete attempts.
    QCOMPARE(Connector().getModel(0)->rowCount(), rows);
    // Return pins only local history rows.
    m.Key(Qt::Key_Return);
    QCOMPARE(m.Pins().rowCount(), 0);
}

void TestMainWindowHosts::spaceOnHostRowCopiesItToTheHistory()
{
    m.SetLists({"local one"});
    QVERIFY(m.ShowFresh());
    Walk(Qt::Key_Right, "pin_list");
    Walk(Qt::Key_Right, kHostA);
    m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), 1);
    // Space on row 1 of A's list copies "older on a" to the top of the local history and to the
    // clipboard, and moves the focus back to main_list.
    m.Key(Qt::Key_Space);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("main_list"));
    QCOMPARE(m.History().getPlain(0), QString("older on a"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("older on a"));
}

// When host 0 leaves, host 1 moves up: its list, its search field and the
// field's text go with it.
void TestMainWindowHosts::searchFieldsFollowTheirHosts()
{
    m.SetLists({"local one"});
    QVERIFY(m.ShowFresh());
    Walk(Qt::Key_Right, "pin_list");
    Walk(Qt::Key_Right, kHostA);
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("newest");
    m.Key(Qt::Key_Tab);
    Walk(Qt::Key_Right, kHostB);
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("only");
    QCOMPARE(m.Eval("filter_box.curText()").toString(), QString("only"));
    QCOMPARE(m.Find("loader_filter_2")->property("ip").toString(), kHostB);

    // Closing A is triggered through the connector's own signal, and the spy confirms that an
    // update of the host set follows.
    QSignalSpy updated(&Connector(), &CConnector::sigUpdateConnection);
    emit Connector().sigCloseConnection(kHostA);
    QTRY_COMPARE(Connector().getHostsCount(), 1);
    QTRY_VERIFY(!updated.isEmpty());
    QTRY_COMPARE(m.Eval("lists_container.count").toInt(), 2);

    // B has moved to position 1, so loader 1 now carries B's IP and its text "only", while loader
    // 2 is no longer active.
    QObject* field1 = m.Find("loader_filter_1");
    QCOMPARE(field1->property("ip").toString(), kHostB);
    QCOMPARE(field1->property("item").value<QObject*>()->property("text").toString(), QString("only"));
    QVERIFY(field1->property("visible").toBool());
    QVERIFY(!m.Find("loader_filter_2")->property("active").toBool());
    QCOMPARE(m.Eval("filter_box.curText()").toString(), QString("only"));
    QCOMPARE(m.Eval("lists_container.getCurModel().getIp()").toString(), kHostB);
    QCOMPARE(m.Eval("lists_container.getCurList().model.getIp()").toString(), kHostB);

    // Typing in the field now filters host B's list, the one it belongs to.
    m.Key(Qt::Key_F, Qt::ControlModifier);
    // Four backspaces erase "only". "zzz" then matches nothing, so row 0 of model 0, now B's, is
    // hidden.
    m.Key(Qt::Key_Backspace);
    m.Key(Qt::Key_Backspace);
    m.Key(Qt::Key_Backspace);
    m.Key(Qt::Key_Backspace);
    m.Type("zzz");
    QVERIFY(!Connector().getModel(0)->isVisible(0));
    m.Key(Qt::Key_Tab);
    Walk(Qt::Key_Left, "pin_list");
}

// A machine that connects while the lists are on screen: its list waits beside
// them, out of sight, and never shows over the preview.
void TestMainWindowHosts::peerListKeepsOutOfThePreview()
{
    // A is already closed by the previous test; emitting the signal for both addresses still
    // brings the count to zero.
    for (const QString& ip : {kHostA, kHostB})
        emit Connector().sigCloseConnection(ip);
    QTRY_COMPARE(Connector().getHostsCount(), 0);
    QTRY_COMPARE(m.Eval("lists_container.count").toInt(), 1);
    m.SetLists({"local one", "local two"});
    QVERIFY(m.ShowFresh());
    // The preview area is grabbed before dialing and compared pixel for pixel afterwards, so a new
    // host list drawn over it would fail the test.
    const QRect preview = m.SceneRect(qobject_cast<QQuickItem*>(m.Find("details_wnd")));
    const QImage before = m.SettledGrab().copy(preview);

    QVERIFY(Dial(a, kHostA));
    QTRY_COMPARE(m.Eval("lists_container.count").toInt(), 2);
    // The enabled state of btn_1 is waited for as the sign that the new host list is in place.
    QTRY_VERIFY(m.Find("btn_1")->property("enabled").toBool());
    QCOMPARE(m.SettledGrab().copy(preview), before);
    QCOMPARE(m.CurrentList(), QString("main_list"));
    QVERIFY(Dial(b, kHostB));
}

QTEST_MAIN(TestMainWindowHosts)
#include "tst_mainwindow_hosts.moc"
