/*
 * Tests of the WebSocket server and client over real sockets on this machine. One CServer starts
 * on a free port in initTestCase, and every slot after it shares that server. LoopbackPair
 * connects a dialled socket to a server and exposes the accepted end, so a test can drive both
 * sides. The slots cover restarting, the URL a client dials, frames passing through, the refused
 * IPv6 client and frames over the size limit.
 */
#include "dataSync/cclient.h"
#include "dataSync/cserver.h"
#include "dataSync/textprotocol.h"
#include "support/dataSync/loopbackpair.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

class TestCServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listeningIsTheServersOwn();
    void clientDialsTheUrl();
    void arrivedSocketCarriesFrames();
    void ipv6ClientIsNotAccepted();
    void oversizedFrameClosesTheConnection_data();
    void oversizedFrameClosesTheConnection();

private:
    CServer m_server;
};

void TestCServer::initTestCase()
{
    qRegisterMetaType<QWebSocket*>();
    // Start(0) takes any free port and returns an empty string on success; every later slot relies
    // on this listening server.
    QCOMPARE(m_server.Start(0), QString());
    QVERIFY(m_server.isListening());
    QCOMPARE(m_server.serverName(), QString("varnekit_server"));
    QCOMPARE(m_server.serverAddress(), QHostAddress(QHostAddress::AnyIPv4));
}

// A second Start of a listening server opens nothing new; a closed one listens
// again, and another server object is not held back by this one.
void TestCServer::listeningIsTheServersOwn()
{
    // A second Start of the listening server must succeed without moving it to another port.
    const quint16 port = m_server.serverPort();
    QCOMPARE(m_server.Start(0), QString());
    QCOMPARE(m_server.serverPort(), port);
    CServer second;
    QCOMPARE(second.Start(0), QString());
    QVERIFY(second.isListening());
    // Both servers listen at once, each on its own port.
    QVERIFY(second.serverPort() != port);
    second.close();
    QCOMPARE(second.Start(0), QString());
    QVERIFY(second.isListening());
    LoopbackPair pair;
    // Proves the reopened server really accepts, not just that isListening is set.
    QVERIFY(pair.Connect(second));
}

void TestCServer::clientDialsTheUrl()
{
    CClient client;
    QSignalSpy started(&client, &CClient::sigStartedConnecting);
    client.Connect("192.168.1.20", 3859);
    // sigStartedConnecting is emitted within Connect itself, with the address as given.
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(0).toString(), QString("192.168.1.20"));
    QCOMPARE(client.socket()->requestUrl(), QUrl("ws://192.168.1.20:3859"));
    QCOMPARE(client.socket()->parent(), &client);
    // Drops the pending connect, since no server is at that address.
    client.socket()->abort();
}

void TestCServer::arrivedSocketCarriesFrames()
{
    LoopbackPair pair;
    QVERIFY(pair.Connect(m_server));
    // The accepted socket is parented to the server that took it.
    QCOMPARE(pair.accepted->parent(), &m_server);
    QSignalSpy text(pair.accepted, &QWebSocket::textMessageReceived);
    pair.dialled->sendTextMessage(TextProtocol::kAskOs);
    QVERIFY(text.wait(5000));
    QCOMPARE(text.at(0).at(0).toString(), QString(TextProtocol::kAskOs));
}

void TestCServer::ipv6ClientIsNotAccepted()
{
    QSignalSpy arrived(&m_server, &CServer::SigClientArrived);
    QWebSocket socket;
    QSignalSpy failed(&socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
    // The server listens on AnyIPv4 only, so a dial of the IPv6 loopback must fail and never reach
    // SigClientArrived.
    socket.open(QUrl(QString("ws://[::1]:%1").arg(m_server.serverPort())));
    QVERIFY(failed.wait(10000));
    QVERIFY(socket.state() != QAbstractSocket::ConnectedState);
    QCOMPARE(arrived.count(), 0);
}

void TestCServer::oversizedFrameClosesTheConnection_data()
{
    QTest::addColumn<bool>("fromServer");
    QTest::newRow("client to server") << false;
    QTest::newRow("server to client") << true;
}

// Both ends refuse a frame over 1 MiB instead of buffering it.
void TestCServer::oversizedFrameClosesTheConnection()
{
    QFETCH(bool, fromServer);
    LoopbackPair pair;
    QVERIFY(pair.Connect(m_server));
    // The row picks the direction; the same oversized frame is tried both ways.
    QWebSocket* from = fromServer ? pair.accepted : pair.dialled;
    QWebSocket* to = fromServer ? pair.dialled : pair.accepted;
    QSignalSpy binary(to, &QWebSocket::binaryMessageReceived);
    QSignalSpy gone(to, &QWebSocket::disconnected);
    // 16 bytes past 1 MiB, just over the bound.
    from->sendBinaryMessage(QByteArray(1024 * 1024 + 16, 'x'));
    QVERIFY(gone.wait(10000));
    // The receiving end disconnects without delivering any part of the frame.
    QCOMPARE(binary.count(), 0);
}

QTEST_GUILESS_MAIN(TestCServer)
#include "tst_cserver.moc"
