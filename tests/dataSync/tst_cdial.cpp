#include "dataSync/cdial.h"
#include "dataSync/ctransferparser.h"
#include "dataSync/hostcontainer.h"
#include "dataSync/textprotocol.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace TextProtocol;

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");
const QString kPassword = QStringLiteral("pwd-b");
// The dial limit the dials here run on.
constexpr int kLimitMs = 500;

// What answers at the dialled port, on 127.0.0.1.
enum class Peer {
    Nobody,
    // Accepts the connection and never answers the WebSocket handshake.
    SilentPort,
    // Opens the WebSocket and never answers the password.
    Mute,
    // Closes the WebSocket when the password arrives.
    ClosesAtLogin,
    Full,
    WrongPassword,
    RightPassword,
};

// The dialled end: a real server that plays peer, and what it was sent.
class DialledEnd : public QObject
{
public:
    explicit DialledEnd(Peer peer)
        : m_peer(peer)
        , m_server("dialled", QWebSocketServer::NonSecureMode)
    {
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection())
                Answer(socket);
        });
    }

    quint16 Listen()
    {
        if (m_peer == Peer::SilentPort)
            return m_silent.listen(QHostAddress::LocalHost) ? m_silent.serverPort() : 0;
        if (!m_server.listen(QHostAddress::LocalHost))
            return 0;
        const quint16 port = m_server.serverPort();
        if (m_peer == Peer::Nobody)
            m_server.close();
        return port;
    }

    // Whether a connection arrived at the silent port.
    bool Accepted()
    {
        if (!m_accepted && m_silent.hasPendingConnections())
            m_accepted = m_silent.nextPendingConnection();
        return m_accepted;
    }
    // Whether the connection this end accepted has ended.
    bool Ended()
    {
        if (m_peer == Peer::SilentPort)
            return Accepted() && m_accepted->state() == QAbstractSocket::UnconnectedState;
        return m_socket && m_socket->state() == QAbstractSocket::UnconnectedState;
    }

    QStringList texts;

private:
    void Answer(QWebSocket* socket)
    {
        socket->setParent(this);
        m_socket = socket;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
            texts << text;
            if (!text.startsWith(kLogin))
                return;
            if (m_peer == Peer::ClosesAtLogin)
                socket->close();
            else if (m_peer == Peer::Full)
                socket->sendTextMessage(kServerFull);
            else if (m_peer == Peer::WrongPassword)
                socket->sendTextMessage(kLoginRefused);
            else if (m_peer == Peer::RightPassword)
                socket->sendTextMessage(kLoginAccepted);
        });
    }

    Peer m_peer;
    QWebSocketServer m_server;
    QTcpServer m_silent;
    QTcpSocket* m_accepted = nullptr;
    QPointer<QWebSocket> m_socket;
};

} // namespace

Q_DECLARE_METATYPE(Peer)

// One dial of another machine against a real end on 127.0.0.1, with the protocol object
// wired to the dial's socket as the connector wires it.
class TestCDial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void endsWithOneResult_data();
    void endsWithOneResult();
    void cancelEndsOnlyTheDialOfThatAddress();

private:
    // Starts a dial of port; the socket it opens becomes the test's, as a peer socket.
    CDial* Dial(quint16 port);

    QScopedPointer<HostContainer> m_hosts;
    QScopedPointer<CTransferParser> m_parser;
    QObject m_sockets;
    QStringList m_opened;
};

void TestCDial::initTestCase()
{
    qRegisterMetaType<QWebSocket*>();
}

void TestCDial::init()
{
    m_hosts.reset(new HostContainer);
    m_parser.reset(new CTransferParser(m_hosts.data()));
    SyncClocks clocks;
    clocks.loginTimeoutMs = kLimitMs;
    clocks.loginDelayStepMs = kLimitMs / 10;
    m_parser->SetClocks(clocks);
    m_opened.clear();
}

CDial* TestCDial::Dial(quint16 port)
{
    auto* dial = new CDial(kLoopback, kPassword, *m_parser);
    connect(dial, &CDial::sigOpened, this, [this](QWebSocket* socket, QString pwd) {
        m_opened << pwd;
        socket->setParent(&m_sockets);
        m_parser->WatchSocket(socket, false);
        connect(socket, &QWebSocket::textMessageReceived, m_parser.data(), &CTransferParser::onTextReceived);
    });
    dial->Start(port);
    return dial;
}

void TestCDial::endsWithOneResult_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("atTheLimit");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    const QString noAnswer = "No answer from 127.0.0.1.";
    QTest::newRow("nobody listens") << Peer::Nobody << false << false << false << "Connection refused.";
    QTest::newRow("the port never answers") << Peer::SilentPort << false << true << false << noAnswer;
    QTest::newRow("the password is never answered") << Peer::Mute << true << true << false << noAnswer;
    QTest::newRow("closed instead of an answer") << Peer::ClosesAtLogin << true << false << false << noAnswer;
    QTest::newRow("two peers there already")
        << Peer::Full << true << false << false << "The server can only support two clients.";
    QTest::newRow("wrong password") << Peer::WrongPassword << true << false << false << "Password incorrect.";
    QTest::newRow("right password") << Peer::RightPassword << true << false << true << QString();
}

// Whatever the other end does, the dial reports exactly one result, at the latest at the
// dial limit, and goes; a failed dial lets its connection go too.
void TestCDial::endsWithOneResult()
{
    QFETCH(Peer, peer);
    QFETCH(bool, opens);
    QFETCH(bool, atTheLimit);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    DialledEnd end(peer);
    const quint16 port = end.Listen();
    QVERIFY(port != 0);
    QElapsedTimer clock;
    clock.start();
    QPointer<CDial> dial = Dial(port);
    QSignalSpy results(dial.data(), &CDial::sigResult);
    QVERIFY(results.wait(10 * kLimitMs));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(results.first(), (QVariantList{ok, msg}));
    // Coarse timers may fire a little early.
    if (atTheLimit)
        QVERIFY2(elapsed >= kLimitMs * 9 / 10, qPrintable(QString::number(elapsed)));
    QTRY_VERIFY(dial.isNull());
    QCOMPARE(results.count(), 1);
    QCOMPARE(m_opened, opens ? QStringList{kPassword} : QStringList());
    if (opens)
        QCOMPARE(end.texts.value(0), Login(kPassword));
    if (ok)
        QTRY_COMPARE(end.texts, (QStringList{Login(kPassword), kAskOs}));
    if (peer != Peer::Nobody && !ok)
        QTRY_VERIFY(end.Ended());
}

// A cancel names the address it cancels: another address's leaves the dial going.
void TestCDial::cancelEndsOnlyTheDialOfThatAddress()
{
    DialledEnd end(Peer::SilentPort);
    const quint16 port = end.Listen();
    QVERIFY(port != 0);
    QPointer<CDial> dial = Dial(port);
    QSignalSpy results(dial.data(), &CDial::sigResult);
    QTRY_VERIFY(end.Accepted());
    dial->onCancel("10.1.1.1");
    QVERIFY(results.isEmpty());
    dial->onCancel(kLoopback);
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first(), (QVariantList{false, QString("Connection canceled.")}));
    QTRY_VERIFY(dial.isNull());
    QCOMPARE(results.count(), 1);
    QTRY_VERIFY(end.Ended());
}

QTEST_GUILESS_MAIN(TestCDial)
#include "tst_cdial.moc"
