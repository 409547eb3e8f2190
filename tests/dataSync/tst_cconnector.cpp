#include "foundation/common.h"
#include "support/dataSync/syncpeerprocess.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

// The record a peer shows for the other side once the handshake and history are through.
QString ReadyHost()
{
    return kLoopback + " osx " + QSysInfo::machineHostName() + " 1";
}

} // namespace

// Two (or three) real peers in processes of their own, talking on 127.0.0.1.
class TestCConnector : public QObject
{
    Q_OBJECT
private slots:
    void handshakeShowsEachOthersHistory();
    void picturesAndFilesArriveByteIdentical();
    void dialledAtAnotherOwnAddress();
    void disconnectClearsBothSides_data();
    void disconnectClearsBothSides();
    void peerLeavingWhileItsFolderIsALink();
    void peerFilesGoAtQuit();
    void loginIsRefused_data();
    void loginIsRefused();
    void rightPasswordAfterSixWrongIsAnsweredInTime();
    void thirdMachineIsRefused();
    void ownAddressIsNotDialled();
    void dialCanBeCancelled();
    void dialEndsWithOneResult_data();
    void dialEndsWithOneResult();

private:
    // a dials b with b's password and both wait for the other's history.
    bool Connect(SyncPeer& a, SyncPeer& b, const QString& pwd);
    // Both start, then a dials b.
    bool StartConnected(SyncPeer& a, SyncPeer& b);
};

bool TestCConnector::Connect(SyncPeer& a, SyncPeer& b, const QString& pwd)
{
    a.Send({"dial", kLoopback, QString::number(b.port), pwd});
    if (a.WaitFor({"connect-result"}) != QStringList{"connect-result", "1", ""})
        return false;
    return QTest::qWaitFor([&] { return a.Hosts() == QStringList{ReadyHost()}; }, 15000)
        && QTest::qWaitFor([&] { return b.Hosts() == QStringList{ReadyHost()}; }, 15000);
}

bool TestCConnector::StartConnected(SyncPeer& a, SyncPeer& b)
{
    return a.Start() && b.Start() && Connect(a, b, "pwd-b");
}

void TestCConnector::handshakeShowsEachOthersHistory()
{
    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    a.Send({"add-text", "copied on a"});
    b.Send({"add-text", "copied on b"});
    b.Send({"add-text", "second on b"});
    QVERIFY(Connect(a, b, "pwd-b"));
    QCOMPARE(a.Rows(0), (QStringList{GetMd5(QString("second on b")), GetMd5(QString("copied on b"))}));
    QCOMPARE(b.Rows(0), QStringList{GetMd5(QString("copied on a"))});

    // A later copy on either side reaches the other's list.
    b.Send({"add-text", "later on b"});
    QTRY_COMPARE_WITH_TIMEOUT(a.Rows(0).value(0), GetMd5(QString("later on b")), 15000);
    a.Send({"add-text", "later on a"});
    QTRY_COMPARE_WITH_TIMEOUT(b.Rows(0).value(0), GetMd5(QString("later on a")), 15000);
    for (SyncPeer* peer : {&a, &b}) {
        QVERIFY(!peer->Log().contains("pwd-a"));
        QVERIFY(!peer->Log().contains("pwd-b"));
    }
}

void TestCConnector::picturesAndFilesArriveByteIdentical()
{
    QTemporaryDir dir;
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) & 0xff, 255));
    }
    QVERIFY(image.save(dir.filePath("picture.png")));
    const QString big = dir.filePath("big.bin");
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 7 + i / 1024);
        for (int i = 0; i < 10; ++i)
            file.write(block);
        file.write("!");
    }

    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    b.Send({"add-image", dir.filePath("picture.png")});
    const QString md5 = b.WaitFor({"added"}).value(1);
    QVERIFY(IsMd5Text(md5));
    b.Send({"add-file", big});
    QVERIFY(!b.WaitFor({"added"}).isEmpty());
    QVERIFY(Connect(a, b, "pwd-b"));
    QCOMPARE(a.Rows(0).size(), 2);

    a.Send({"download-img", kLoopback, md5});
    const QString picture = a.cache + "/peers/" + kLoopback + "/" + md5 + ".png";
    QVERIFY(!a.WaitFor({"downloaded", picture}).isEmpty());
    QCOMPARE(ReadFile(picture, kMissingFile), ReadFile(b.cache + "/clipboard/" + md5 + ".png", kMissingFile));
    // An address that is no peer names no folder.
    a.Send({"download-img", "../../outside", md5});
    QCOMPARE(a.Hosts().size(), 1);
    QVERIFY(!QFileInfo::exists(a.Root() + "/outside"));

    // The downloaded picture is where the core looks for a peer's picture when it is copied over.
    a.Send({"copy-remote", "0", QString::number(a.Rows(0).indexOf(md5))});
    QTRY_COMPARE_WITH_TIMEOUT(a.Rows(-1), QStringList{md5}, 10000);
    QCOMPARE(ReadFile(a.cache + "/clipboard/" + md5 + ".png", kMissingFile), ReadFile(picture, kMissingFile));
    QTRY_COMPARE_WITH_TIMEOUT(b.Rows(0), QStringList{md5}, 15000);

    const QString saved = dir.filePath("saved.bin");
    a.Send({"download-file", kLoopback, big, saved});
    QCOMPARE(a.WaitFor({"downloaded", saved}), (QStringList{"downloaded", saved, kLoopback}));
    QCOMPARE(QFileInfo(saved).size(), QFileInfo(big).size());
    QVERIFY(ReadFile(saved, kMissingFile) == ReadFile(big, kMissingFile));

    // What b's history does not hold is not served, even though it exists.
    a.Send({"download-file", kLoopback, dir.filePath("picture.png"), dir.filePath("stolen.png")});
    QCOMPARE(a.WaitFor({"download-err"}).value(3), QString("File not found"));
    QVERIFY(!QFile::exists(dir.filePath("stolen.png")));
}

// b listens on every address of this machine and a dials it at 127.0.0.2, so each
// knows the other by another address: the file streams must come from the address
// the receiving side knows, or it refuses them and no history ever arrives.
void TestCConnector::dialledAtAnotherOwnAddress()
{
    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    a.Send({"add-text", "copied on a"});
    b.Send({"add-text", "copied on b"});
    a.Send({"dial", "127.0.0.2", QString::number(b.port), "pwd-b"});
    QCOMPARE(a.WaitFor({"connect-result"}), (QStringList{"connect-result", "1", ""}));
    QTRY_COMPARE_WITH_TIMEOUT(a.Hosts(), QStringList{"127.0.0.2 osx " + QSysInfo::machineHostName() + " 1"}, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(b.Hosts(), QStringList{ReadyHost()}, 15000);
    QCOMPARE(a.Rows(0), QStringList{GetMd5(QString("copied on b"))});
    QCOMPARE(b.Rows(0), QStringList{GetMd5(QString("copied on a"))});
}

void TestCConnector::disconnectClearsBothSides_data()
{
    QTest::addColumn<bool>("dialledSideCloses");
    QTest::newRow("dialling side closes") << false;
    QTest::newRow("dialled side closes") << true;
}

void TestCConnector::disconnectClearsBothSides()
{
    QFETCH(bool, dialledSideCloses);
    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    QVERIFY(StartConnected(a, b));
    QVERIFY(QFileInfo::exists(a.cache + "/peers/" + kLoopback + "/history"));
    (dialledSideCloses ? b : a).Send({"close", kLoopback});
    QTRY_VERIFY_WITH_TIMEOUT(a.Hosts().isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(b.Hosts().isEmpty(), 15000);
    // What the peer sent goes with it.
    QVERIFY(!QFileInfo::exists(a.cache + "/peers/" + kLoopback));
}

// The peer's folder was swapped for a link (it can no longer be had as a private
// folder): nothing is removed, neither where it leads nor the folder a was started in.
void TestCConnector::peerLeavingWhileItsFolderIsALink()
{
    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    QVERIFY(StartConnected(a, b));
    const QString folder = a.cache + "/peers/" + kLoopback;
    QTemporaryDir elsewhere;
    QVERIFY(QFile(elsewhere.filePath("kept")).open(QIODevice::WriteOnly));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile::link(elsewhere.path(), folder));

    b.Send({"close", kLoopback});
    QTRY_VERIFY_WITH_TIMEOUT(a.Hosts().isEmpty(), 15000);
    QVERIFY(a.Quit());
    QVERIFY(QFileInfo::exists(elsewhere.filePath("kept")));
    QVERIFY(QFileInfo::exists(a.StartFolder() + "/own file"));
}

void TestCConnector::peerFilesGoAtQuit()
{
    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    QVERIFY(StartConnected(a, b));
    QVERIFY(QFileInfo::exists(a.cache + "/peers/" + kLoopback + "/history"));
    QVERIFY(a.Quit());
    QVERIFY(!QFileInfo::exists(a.cache + "/peers/" + kLoopback));
    QVERIFY(QFileInfo::exists(a.cache + "/clipboard"));
}

void TestCConnector::loginIsRefused_data()
{
    QTest::addColumn<QString>("localPwd");
    QTest::addColumn<QString>("dialPwd");
    QTest::newRow("wrong password") << "pwd-b"
                                    << "pwd-x";
    QTest::newRow("part of the password") << "pwd-b"
                                          << "pwd-";
    QTest::newRow("no local password admits nobody") << ""
                                                     << "";
}

void TestCConnector::loginIsRefused()
{
    QFETCH(QString, localPwd);
    QFETCH(QString, dialPwd);
    SyncPeer a("pwd-a");
    SyncPeer b(localPwd);
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    a.Send({"dial", kLoopback, QString::number(b.port), dialPwd});
    QCOMPARE(a.WaitFor({"connect-result"}), (QStringList{"connect-result", "0", "Password incorrect."}));
    QTRY_VERIFY_WITH_TIMEOUT(a.Hosts().isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(b.Hosts().isEmpty(), 15000);
    // Neither side logs a password, the one tried nor the one held.
    for (const QString& pwd : {localPwd, dialPwd, QString("pwd-a")}) {
        if (!pwd.isEmpty()) {
            QVERIFY2(!a.Log().contains(pwd.toUtf8()), qPrintable(pwd));
            QVERIFY2(!b.Log().contains(pwd.toUtf8()), qPrintable(pwd));
        }
    }
}

// Each wrong password makes the next login from that address wait longer, but never as
// long as a dialler waits for its login: after six wrong ones the right one still
// connects. Both run on clocks of the same proportions as the program's, only shorter.
void TestCConnector::rightPasswordAfterSixWrongIsAnsweredInTime()
{
    SyncPeer a("pwd-a", QuickClocks());
    SyncPeer b("pwd-b", QuickClocks());
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    for (int i = 0; i < 6; ++i) {
        a.Send({"dial", kLoopback, QString::number(b.port), "pwd-x"});
        QCOMPARE(a.WaitFor({"connect-result"}), (QStringList{"connect-result", "0", "Password incorrect."}));
    }
    QVERIFY(Connect(a, b, "pwd-b"));
}

// b holds two peers (one it dialled, one that dialled it): a third is turned away.
void TestCConnector::thirdMachineIsRefused()
{
    SyncPeer a("pwd-a");
    SyncPeer b("pwd-b");
    SyncPeer c("pwd-c");
    QVERIFY(a.Start());
    QVERIFY(b.Start());
    QVERIFY(c.Start());
    b.Send({"dial", kLoopback, QString::number(a.port), "pwd-a"});
    QCOMPARE(b.WaitFor({"connect-result"}).value(1), QString("1"));
    c.Send({"dial", kLoopback, QString::number(b.port), "pwd-b"});
    QCOMPARE(c.WaitFor({"connect-result"}).value(1), QString("1"));
    QTRY_COMPARE_WITH_TIMEOUT(b.Hosts().size(), 2, 15000);

    a.Send({"dial", kLoopback, QString::number(b.port), "pwd-b"});
    QCOMPARE(a.WaitFor({"connect-result"}),
             (QStringList{"connect-result", "0", "The server can only support two clients."}));
    QCOMPARE(b.Hosts().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(a.Hosts().size(), 1, 15000);

    QCOMPARE(b.Ask({"connectable", kLoopback}, "connectable").value(0).value(1), QString("Connection exists."));
    QCOMPARE(b.Ask({"connectable", "10.9.8.7"}, "connectable").value(0).value(1),
             QString("You may have two remote connections at most."));
}

// The machine's own address is refused before anything else is looked at.
void TestCConnector::ownAddressIsNotDialled()
{
    SyncPeer a("pwd-a");
    QVERIFY(a.Start());
    const QString own = a.Ask({"connectable", "10.9.8.7"}, "connectable").value(0).value(2);
    QVERIFY(!own.isEmpty());
    // ctest runs this with an address of its own (support/dataSync/with-own-address).
    if (own == "Get local IP address failed.")
        QSKIP("This machine has no IPv4 address but 127.0.0.1, so it has no own address to dial.");
    QCOMPARE(a.Ask({"connectable", own}, "connectable").value(0).value(1), QString("Can not connect to localhost."));
}

void TestCConnector::dialCanBeCancelled()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    SyncPeer a("pwd-a");
    QVERIFY(a.Start());
    // Accepted by the kernel but never answered: the WebSocket handshake hangs.
    a.Send({"dial", kLoopback, QString::number(silent.serverPort()), "pwd"});
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 10000);
    a.Send({"cancel", "10.1.1.1"});
    a.Send({"cancel", kLoopback});
    // Answered after both cancels: whatever they reported is in by then.
    QVERIFY(a.Hosts().isEmpty());
    QCOMPARE(a.WaitFor({"connect-result"}, 0), (QStringList{"connect-result", "0", "Connection canceled."}));
    QVERIFY(a.WaitFor({"connect-result"}, 0).isEmpty());
}

void TestCConnector::dialEndsWithOneResult_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("quickClocks");
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<QString>("result");
    // Well before the login limit (the program's own, 10 s).
    QTest::newRow("nobody listens: at once") << "none" << false << 5000 << "Connection refused.";
    QTest::newRow("the password is never answered: at the login limit")
        << "silent" << true << 15000 << "No answer from 127.0.0.1.";
    QTest::newRow("closed before the password is answered")
        << "closing" << false << 5000 << "No answer from 127.0.0.1.";
}

// A WebSocket server that opens the connection and then says nothing, or closes it.
void TestCConnector::dialEndsWithOneResult()
{
    QFETCH(QString, server);
    QFETCH(bool, quickClocks);
    QFETCH(int, withinMs);
    QFETCH(QString, result);
    QWebSocketServer peer("mute peer", QWebSocketServer::NonSecureMode);
    QVERIFY(peer.listen(QHostAddress::LocalHost));
    const quint16 port = peer.serverPort();
    int opened = 0;
    connect(&peer, &QWebSocketServer::newConnection, [&] {
        while (QWebSocket* socket = peer.nextPendingConnection()) {
            socket->setParent(&peer);
            ++opened;
            if (server == "closing")
                socket->close();
        }
    });
    if (server == "none")
        peer.close();
    SyncPeer a("pwd-a", quickClocks ? QuickClocks() : SyncClocks());
    QVERIFY(a.Start());
    a.Send({"dial", kLoopback, QString::number(port), "pwd"});
    QCOMPARE(a.WaitFor({"connect-result"}, withinMs), (QStringList{"connect-result", "0", result}));
    QCOMPARE(opened, server == "none" ? 0 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(a.Hosts().isEmpty(), 15000);
    QVERIFY(a.WaitFor({"connect-result"}, 0).isEmpty());
}

QTEST_GUILESS_MAIN(TestCConnector)
#include "tst_cconnector.moc"
