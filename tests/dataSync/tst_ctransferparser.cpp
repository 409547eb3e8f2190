#include "dataSync/textprotocol.h"
#include "dataSync/transferlimits.h"
#include "foundation/common.h"
#include "messages.pb.h"
#include "support/chistorybytes.h"
#include "support/dataSync/rawwebsocket.h"
#include "support/dataSync/syncpeerprocess.h"

#include <QDirIterator>
#include <QFile>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

using namespace TextProtocol;

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");
const QHostAddress kStranger("127.0.0.2");

QByteArray Serialised(const Message& message)
{
    const std::string bytes = message.SerializeAsString();
    return QByteArray(bytes.data(), int(bytes.size()));
}

QByteArray Offer(const QString& path, qint64 size)
{
    Message message;
    message.mutable_file_request()->set_file_path(path.toStdString());
    message.mutable_file_request()->set_file_size(size);
    return Serialised(message);
}

QByteArray Answer(const QString& path, quint16 port)
{
    Message message;
    message.mutable_file_response()->set_accept(true);
    message.mutable_file_response()->set_listen_port(port);
    message.mutable_file_response()->set_file_path(path.toStdString());
    return Serialised(message);
}

// Streams bytes to a reader's port from the stranger's own address.
bool StreamFromStranger(quint16 port, const QByteArray& bytes)
{
    QTcpSocket stream;
    if (!stream.bind(kStranger))
        return false;
    stream.connectToHost(QHostAddress::LocalHost, port);
    if (!stream.waitForConnected(5000))
        return false;
    stream.write(bytes);
    while (stream.bytesToWrite() > 0) {
        if (!stream.waitForBytesWritten(5000))
            return false;
    }
    stream.disconnectFromHost();
    return true;
}

// Whether peer's peak memory stayed less than boundKib above beforeKib; says how far it
// rose when not.
bool PeakRoseLessThan(SyncPeer& peer, qint64 beforeKib, qint64 boundKib)
{
    const qint64 rise = peer.MemoryKib("VmHWM") - beforeKib;
    if (rise < boundKib)
        return true;
    qWarning() << "peak memory rose by" << rise << "KiB";
    return false;
}

// Index of the first record with that address in the peer's table, or -1.
int IndexOf(SyncPeer& peer, const QString& ip)
{
    const QStringList hosts = peer.Hosts();
    for (int i = 0; i < hosts.size(); ++i) {
        if (hosts.at(i).startsWith(ip + " "))
            return i;
    }
    return -1;
}

} // namespace

// A peer program (the target) connected to an honest peer, and a hostile
// machine at 127.0.0.2 that tries what a well-behaved peer never sends.
class TestCTransferParser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void wordsAreThoseOtherVersionsSpeak_data();
    void wordsAreThoseOtherVersionsSpeak();
    void firstFrameMustBeTheLogin_data();
    void firstFrameMustBeTheLogin();
    void silentClientIsDropped();
    void pendingLoginsHoldNoPeerPlace();
    void idleSocketsOfManyHostsGiveWayToADialler();
    void onlySharedThingsAreServed_data();
    void onlySharedThingsAreServed();
    void answerToNoOfferReadsNothing();
    void offersAreTakenOnlyWhenAskedFor();
    void oversizedFrameEndsOnlyThatConnection();
    void failedHistoryIsAskedForAFewTimesOnly();
    void copiedPeerFileIsNotShared();
    void downloadIsOnlyForThePeerAsked_data();
    void downloadIsOnlyForThePeerAsked();
    void oneHostCannotLockOthersOut();
    void historyOfferStreamsWhatItAnnounced();
    void peerHistoryStopsAtTenThousandRows();
    void wrongPasswordSlowsOnlyThatAddress();
    void waitingSocketsOfTwoHostsLeaveRoomForAThird();
    void unreadRepliesStayBounded();
    void silentPeerIsDropped();
    void unansweredHistoryOffersHoldOneCopy();
    void peerHistoryAddressesAreBounded();
    void grownHistoryStillArrives();

private:
    bool Login(RawWebSocket& hostile);
    // Login, then the answers a peer named "evil" gives, up to the target asking for its history.
    bool LoginAsPeer(RawWebSocket& hostile);
    // The honest peer and the target still exchange new items both ways.
    bool HonestPeerStillServed();
    // Offers the hostile's history to the target; the port it answers with, 0 when none.
    quint16 OfferHistory(RawWebSocket& hostile, const QByteArray& history);

    // The function whose rows share the peers now running; empty when none do.
    QByteArray m_sharedBy;
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<SyncPeer> m_target;
    QScopedPointer<SyncPeer> m_honest;
    QString m_shared;
};

// Rows of these functions only ask the target and leave nothing the next row could
// see once their hostile has gone: they share one pair of peers.
static bool RowsSharePeers(const QByteArray& function)
{
    return function == "onlySharedThingsAreServed";
}

void TestCTransferParser::init()
{
    if (!m_sharedBy.isEmpty() && m_sharedBy == QTest::currentTestFunction()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);
        return;
    }
    // These run the target on shortened clocks; the others on the program's own, so that
    // sockets a test keeps waiting stay for as long as it needs them.
    const auto make = [](int pingMs, int silentMs, int loginMs, int delayStepMs) {
        return SyncClocks{pingMs, silentMs, loginMs, delayStepMs};
    };
    static const QHash<QByteArray, SyncClocks> quickClocks{
        {"silentClientIsDropped", make(30000, 90000, 500, 50)},
        {"waitingSocketsOfTwoHostsLeaveRoomForAThird", make(30000, 90000, 10000, 250)},
        {"wrongPasswordSlowsOnlyThatAddress", make(30000, 90000, 10000, 300)},
        {"unreadRepliesStayBounded", make(250, 60000, 10000, 1000)},
        {"silentPeerIsDropped", make(250, 1500, 10000, 1000)},
    };
    const SyncClocks clocks = quickClocks.value(QTest::currentTestFunction());
    m_dir.reset(new QTemporaryDir);
    m_shared = m_dir->filePath("shared.txt");
    QFile shared(m_shared);
    QVERIFY(shared.open(QIODevice::WriteOnly));
    shared.write("shared on purpose");
    shared.close();

    m_target.reset(new SyncPeer("secret", clocks));
    m_honest.reset(new SyncPeer("honest"));
    m_target->Launch();
    m_honest->Launch();
    QVERIFY(m_target->Started());
    QVERIFY(m_honest->Started());
    m_target->Send({"add-file", m_shared});
    const QString sharedMd5 = m_target->WaitFor({"added"}).value(1);
    QVERIFY(IsMd5Text(sharedMd5));
    m_honest->Send({"dial", kLoopback, QString::number(m_target->port), "secret"});
    QCOMPARE(m_honest->WaitFor({"connect-result"}).value(1), QString("1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_honest->Rows(0), QStringList{sharedMd5}, 15000);
}

void TestCTransferParser::cleanup()
{
    m_sharedBy.clear();
    if (!QTest::currentTestFailed() && RowsSharePeers(QTest::currentTestFunction())) {
        m_sharedBy = QTest::currentTestFunction();
        return;
    }
    // Both end side by side.
    for (SyncPeer* peer : {m_honest.data(), m_target.data()}) {
        if (peer)
            peer->Send({"quit"});
    }
    m_honest.reset();
    m_target.reset();
}

void TestCTransferParser::cleanupTestCase()
{
    m_honest.reset();
    m_target.reset();
}

bool TestCTransferParser::Login(RawWebSocket& hostile)
{
    if (!hostile.Open(kStranger, m_target->port))
        return false;
    hostile.SendText(TextProtocol::Login("secret"));
    return hostile.WaitText(kLoginAccepted);
}

bool TestCTransferParser::LoginAsPeer(RawWebSocket& hostile)
{
    if (!Login(hostile) || !hostile.WaitText(kAskOs))
        return false;
    hostile.SendText(kOsMac);
    if (!hostile.WaitText(kAskHost))
        return false;
    hostile.SendText(HostAnswer("evil"));
    return hostile.WaitText(HistoryRequest());
}

bool TestCTransferParser::HonestPeerStillServed()
{
    m_honest->Send({"add-text", "from the honest peer"});
    m_target->Send({"add-text", "for the honest peer"});
    const int index = IndexOf(*m_target, kLoopback);
    return QTest::qWaitFor(
        [&] {
            return m_target->Rows(index).value(0) == GetMd5(QString("from the honest peer"))
                && m_honest->Rows(0).value(0) == GetMd5(QString("for the honest peer"));
        },
        15000);
}

quint16 TestCTransferParser::OfferHistory(RawWebSocket& hostile, const QByteArray& history)
{
    hostile.SendBinary(Offer("/evil/history", history.size()));
    const int before = hostile.binaries.size();
    Message answer;
    if (!QTest::qWaitFor([&] { return hostile.binaries.size() > before; }, 10000)
        || !answer.ParseFromArray(hostile.binaries.last().constData(), hostile.binaries.last().size())
        || QString::fromStdString(answer.file_response().file_path()) != "/evil/history")
        return 0;
    return quint16(answer.file_response().listen_port());
}

void TestCTransferParser::wordsAreThoseOtherVersionsSpeak_data()
{
    QTest::addColumn<QStringList>("lines");
    QFile file(QString(TEST_SOURCE_DIR) + "/dataSync/textprotocol.txt");
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines;
    QString name;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith("= ")) {
            if (!name.isEmpty())
                QTest::newRow(qPrintable(name)) << lines;
            name = line.mid(2);
            lines.clear();
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            lines << line;
        }
    }
    QTest::newRow(qPrintable(name)) << lines;
}

// The words are spelled in the test's file as the other side spells them, so a change to
// the program's spelling shows here and not only on another machine.
void TestCTransferParser::wordsAreThoseOtherVersionsSpeak()
{
    QFETCH(QStringList, lines);
    std::vector<std::unique_ptr<RawWebSocket>> machines;
    auto arrive = [&](const QHostAddress& from) {
        machines.push_back(std::make_unique<RawWebSocket>());
        return machines.back()->Open(from, m_target->port);
    };
    QVERIFY(arrive(kStranger));
    const QString md5 = GetMd5(QString("an item without a picture"));
    for (const QString& line : qAsConst(lines)) {
        const QString text = line.mid(2)
                                 .replace("<host>", QSysInfo::machineHostName())
                                 .replace("<pictures>", m_target->cache + "/clipboard/")
                                 .replace("<md5>", md5);
        RawWebSocket& machine = *machines.back();
        if (line.startsWith("> "))
            machine.SendText(text);
        else if (line.startsWith("< "))
            QVERIFY2(machine.WaitText(text), qPrintable(text + " not among: " + machine.texts.join(" | ")));
        else if (line.startsWith("! "))
            m_target->Send(text.split(' '));
        else if (line.startsWith("+ "))
            QVERIFY(arrive(QHostAddress(text)));
        else
            QFAIL(qPrintable("not a line of a conversation: " + line));
    }
}

void TestCTransferParser::firstFrameMustBeTheLogin_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QStringList>("replies");
    QTest::newRow("request") << false << HistoryRequest().toUtf8() << QStringList();
    QTest::newRow("reply of a peer") << false << HostAnswer("evil").toUtf8() << QStringList();
    QTest::newRow("offer") << true << Offer("/evil/history", 4) << QStringList();
    QTest::newRow("answer") << true << Answer("/tmp/shared.txt", 1) << QStringList();
    QTest::newRow("wrong password") << false << TextProtocol::Login("wrong").toUtf8() << QStringList{kLoginRefused};
}

// A dialler sends its password first: anything else closes the socket, and the
// right password after it no longer logs in.
void TestCTransferParser::firstFrameMustBeTheLogin()
{
    QFETCH(bool, binary);
    QFETCH(QByteArray, frame);
    QFETCH(QStringList, replies);
    RawWebSocket hostile;
    QVERIFY(hostile.Open(kStranger, m_target->port));
    if (binary)
        hostile.SendBinary(frame);
    else
        hostile.SendText(QString::fromUtf8(frame));
    hostile.SendText(TextProtocol::Login("secret"));
    hostile.SendText(kAskOs);
    QTRY_VERIFY_WITH_TIMEOUT(hostile.closed, 5000);
    QVERIFY(HonestPeerStillServed());
    QCOMPARE(hostile.texts, replies);
    QVERIFY(hostile.binaries.isEmpty());
    QCOMPARE(m_target->Hosts().size(), 1);
}

void TestCTransferParser::silentClientIsDropped()
{
    RawWebSocket hostile;
    QVERIFY(hostile.Open(kStranger, m_target->port));
    QTRY_VERIFY_WITH_TIMEOUT(hostile.closed, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 5000);
}

// Sockets that have not logged in wait beside the two peers, a few from each address and
// a few more in all; the two-peer limit is checked again when one of them logs in.
void TestCTransferParser::pendingLoginsHoldNoPeerPlace()
{
    // Each address waits with its full share, so only the bound in all can make room.
    RawWebSocket waiting[TransferLimits::kMaxPendingLogins];
    for (int i = 0; i < TransferLimits::kMaxPendingLogins; ++i) {
        const QHostAddress from(QString("127.0.0.%1").arg(10 + i / TransferLimits::kMaxPendingLoginsPerAddress));
        QVERIFY(waiting[i].Open(from, m_target->port));
    }
    // One more takes the place of the one that has waited longest.
    RawWebSocket fresh;
    QVERIFY(fresh.Open(QHostAddress("127.0.0.100"), m_target->port));
    QTRY_VERIFY_WITH_TIMEOUT(waiting[0].closed, 5000);
    QVERIFY(!fresh.closed);
    QVERIFY(fresh.texts.isEmpty());

    // One closed for a wrong first frame leaves room for a dialler from another
    // machine with the right password.
    RawWebSocket& wrong = waiting[TransferLimits::kMaxPendingLogins - 1];
    wrong.SendText(kAskOs);
    QTRY_VERIFY_WITH_TIMEOUT(wrong.closed, 5000);
    RawWebSocket third;
    QVERIFY(third.Open(QHostAddress("127.0.0.3"), m_target->port));
    third.SendText(TextProtocol::Login("secret"));
    QVERIFY(third.WaitText(kLoginAccepted));
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 2, 10000);

    waiting[1].SendText(TextProtocol::Login("secret"));
    QVERIFY(waiting[1].WaitText(kServerFull));
    QTRY_VERIFY_WITH_TIMEOUT(waiting[1].closed, 5000);
    QVERIFY(!waiting[1].texts.contains(kLoginAccepted));
    QCOMPARE(m_target->Hosts().size(), 2);
}

// Sixteen hosts holding two idle sockets each fill every waiting place; a dialler that
// logs in at once still gets through, and only the socket that waited longest gives way.
void TestCTransferParser::idleSocketsOfManyHostsGiveWayToADialler()
{
    constexpr int kHosts = TransferLimits::kMaxPendingLogins / TransferLimits::kMaxPendingLoginsPerAddress;
    QCOMPARE(kHosts, 16);
    RawWebSocket idle[TransferLimits::kMaxPendingLogins];
    for (int i = 0; i < TransferLimits::kMaxPendingLogins; ++i)
        QVERIFY(idle[i].Open(QHostAddress(QString("127.0.1.%1").arg(1 + i % kHosts)), m_target->port));
    RawWebSocket dialler;
    QVERIFY(dialler.Open(QHostAddress("127.0.0.3"), m_target->port));
    dialler.SendText(TextProtocol::Login("secret"));
    QVERIFY(dialler.WaitText(kLoginAccepted));
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(idle[0].closed, 5000);
    QVERIFY(idle[0].texts.isEmpty());
    for (int i = 1; i < TransferLimits::kMaxPendingLogins; ++i)
        QVERIFY2(!idle[i].closed, qPrintable(QString::number(i)));
    QVERIFY(HonestPeerStillServed());
}

void TestCTransferParser::onlySharedThingsAreServed_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    const QString notFound = kNotFound;
    const QString img = kPicture;
    QTest::newRow("system file") << "/etc/passwd" << notFound + "/etc/passwd";
    QTest::newRow("system file with a save path")
        << "/etc/passwd" + QString(kSavePathSeparator) + "/tmp/x" << notFound + "/etc/passwd";
    QTest::newRow("folder") << "/etc" << notFound + "/etc";
    QTest::newRow("the target's settings") << "<settings>" << notFound + "<settings>";
    QTest::newRow("next to a shared file") << "<beside>" << notFound + "<beside>";
    QTest::newRow("relative name") << "shared.txt" << notFound + "shared.txt";
    QTest::newRow("picture name that climbs")
        << img + "../../../../etc/passwd" << notFound + "<pictures>../../../../etc/passwd.png";
    QTest::newRow("picture of no item") << img + GetMd5(QString("x"))
                                        << notFound + "<pictures>" + GetMd5(QString("x")) + ".png";
    QTest::newRow("path longer than a path can be") << "/" + QString(5000, 'a') << notFound + "/" + QString(4095, 'a');
    QTest::newRow("long path of two-byte characters")
        << "/" + QString(3000, QChar(0xe9)) << notFound + "/" + QString(2047, QChar(0xe9));
    QTest::newRow("shared file") << "<shared>" << QString();
}

void TestCTransferParser::onlySharedThingsAreServed()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    const QString settings = m_target->Root() + "/config/Varnekit.ini";
    const QString beside = m_dir->filePath("beside.txt");
    QFile(beside).open(QIODevice::WriteOnly);
    for (QString* text : {&request, &reply}) {
        text->replace("<settings>", settings).replace("<beside>", beside).replace("<shared>", m_shared);
        text->replace("<pictures>", m_target->cache + "/clipboard/");
    }
    RawWebSocket hostile;
    QVERIFY(Login(hostile));
    hostile.SendText(kFileRequest + request);
    if (reply.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(hostile.binaries.size(), 1, 5000);
        Message offer;
        QVERIFY(offer.ParseFromArray(hostile.binaries.at(0).constData(), hostile.binaries.at(0).size()));
        QCOMPARE(QString::fromStdString(offer.file_request().file_path()), m_shared);
        return;
    }
    QVERIFY(hostile.WaitText(reply));
    QVERIFY(hostile.Sync());
    QCOMPARE(hostile.binaries.size(), 0);
}

// An answer only counts for an offer this side made on that socket and not yet answered.
void TestCTransferParser::answerToNoOfferReadsNothing()
{
    QTcpServer trap;
    QVERIFY(trap.listen(kStranger));
    QTcpServer reader;
    QVERIFY(reader.listen(kStranger));
    RawWebSocket hostile;
    QVERIFY(Login(hostile));
    const QString settings = m_target->Root() + "/config/Varnekit.ini";
    hostile.SendBinary(Answer(settings, trap.serverPort()));
    hostile.SendBinary(Answer(m_shared, trap.serverPort()));

    // Real offers, answered: only these make the target connect. Two offers of the
    // same file in flight are two offers, each answered once.
    hostile.SendText(HistoryRequest());
    hostile.SendText(HistoryRequest());
    QTRY_COMPARE_WITH_TIMEOUT(hostile.binaries.size(), 2, 10000);
    Message offer;
    QVERIFY(offer.ParseFromArray(hostile.binaries.at(0).constData(), hostile.binaries.at(0).size()));
    const QString history = QString::fromStdString(offer.file_request().file_path());
    QCOMPARE(QFileInfo(history).fileName(), QString("history"));
    QCOMPARE(hostile.binaries.at(1), hostile.binaries.at(0));
    for (int i = 0; i < 2; ++i) {
        hostile.SendBinary(Answer(history, reader.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(reader.hasPendingConnections(), 10000);
        QTcpSocket* stream = reader.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(stream->state() == QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(stream->readAll().size(), int(offer.file_request().file_size()));
    }

    // Answering an offer once more does not send it again.
    hostile.SendBinary(Answer(history, reader.serverPort()));
    QVERIFY(hostile.Sync());
    QVERIFY(!trap.hasPendingConnections());
    QVERIFY(!reader.hasPendingConnections());
    QVERIFY(HonestPeerStillServed());
}

// The target takes the history it asked for, over a stream from the hostile's
// own address only, keeps its well-formed rows, and takes nothing unasked.
void TestCTransferParser::offersAreTakenOnlyWhenAskedFor()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));

    hostile.SendBinary(Offer("/home/evil/.bashrc", 5));
    hostile.SendBinary(Offer(m_target->temp + "../../config/Varnekit.ini", 5));
    hostile.SendBinary(Offer("/evil/" + GetMd5(QString("x")) + ".png", 5));
    QVERIFY(hostile.Sync());
    QCOMPARE(hostile.binaries.size(), 0);

    const QString good = GetMd5(QString("good row"));
    const QByteArray history = CHistoryBytes()
                                   .Header(1, 2)
                                   .RecordHead(4, "bad row", "../../../../etc/passwd")
                                   .StringValue("bad row")
                                   .RecordTail("", -1)
                                   .RecordHead(4, "good row", good)
                                   .StringValue("good row")
                                   .RecordTail("", -1)
                                   .bytes;
    const quint16 port = OfferHistory(hostile, history);
    QVERIFY(port != 0);

    QTcpSocket wrongAddress;
    wrongAddress.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(wrongAddress.waitForConnected(5000));
    wrongAddress.write(history);
    QTRY_VERIFY_WITH_TIMEOUT(wrongAddress.state() == QAbstractSocket::UnconnectedState, 10000);

    QVERIFY(StreamFromStranger(port, history));

    QTRY_VERIFY_WITH_TIMEOUT(m_target->Hosts().contains("127.0.0.2 osx evil 1"), 10000);
    QCOMPARE(m_target->Rows(IndexOf(*m_target, "127.0.0.2")), QStringList{good});
    QDirIterator files(m_target->Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).fileName();
        QVERIFY2(name != ".bashrc" && !name.endsWith(".png"), qPrintable(name));
    }
    QVERIFY(HonestPeerStillServed());
}

void TestCTransferParser::oversizedFrameEndsOnlyThatConnection()
{
    RawWebSocket hostile;
    QVERIFY(Login(hostile));
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 2, 5000);
    hostile.SendText(QString(2 * 1024 * 1024, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(hostile.closed, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);
    QVERIFY(HonestPeerStillServed());
}

void TestCTransferParser::failedHistoryIsAskedForAFewTimesOnly()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    for (int i = 0; i < 6; ++i)
        hostile.SendText(NotFound(kHistoryFileName));
    // Answered after every error above was handled.
    hostile.SendText(kAskHost);
    QTRY_VERIFY_WITH_TIMEOUT(hostile.texts.contains(HostAnswer(QSysInfo::machineHostName())), 10000);
    QCOMPARE(hostile.texts.count(HistoryRequest()), 3);
}

// A peer's file item copied here is only text: it cannot make a local file
// (here the target's settings) something the peer may fetch.
void TestCTransferParser::copiedPeerFileIsNotShared()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    const QString settings = m_target->Root() + "/config/Varnekit.ini";
    QVERIFY(QFile::exists(settings));
    const QByteArray history = CHistoryBytes()
                                   .Header(1, 1)
                                   .RecordHead(0, settings, GetMd5(QString("evil file")))
                                   .UrlListValue({QUrl::fromLocalFile(settings).toEncoded()})
                                   .RecordTail("", -1)
                                   .bytes;
    const quint16 port = OfferHistory(hostile, history);
    QVERIFY(port != 0);
    QVERIFY(StreamFromStranger(port, history));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->Hosts().contains("127.0.0.2 osx evil 1"), 10000);

    // Copied twice: one text item, found again by the md5 of its text.
    const QString index = QString::number(IndexOf(*m_target, "127.0.0.2"));
    const QString asText = GetMd5(settings);
    for (int i = 0; i < 2; ++i) {
        m_target->Send({"copy-remote", index, "0"});
        QTRY_COMPARE_WITH_TIMEOUT(m_target->Rows(-1).value(0), asText, 10000);
    }
    QCOMPARE(m_target->Rows(-1).count(asText), 1);

    hostile.SendText(kFileRequest + settings);
    QVERIFY(hostile.WaitText(NotFound(settings)));
    // The copy changed the target's history, so that is offered to the peer, and only that.
    const auto offered = [&hostile] {
        QStringList paths;
        for (const QByteArray& frame : qAsConst(hostile.binaries)) {
            Message offer;
            if (!offer.ParseFromArray(frame.constData(), frame.size()))
                paths << "<not a message>";
            else if (offer.has_file_request())
                paths << QString::fromStdString(offer.file_request().file_path());
        }
        return paths;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!offered().isEmpty(), 10000);
    QVERIFY(hostile.Sync());
    for (const QString& path : offered())
        QCOMPARE(QFileInfo(path).fileName(), QString("history"));
}

void TestCTransferParser::downloadIsOnlyForThePeerAsked_data()
{
    QTest::addColumn<bool>("askedOfConnectedPeer");
    QTest::newRow("asked before any peer was there") << false;
    QTest::newRow("asked of a peer that left") << true;
}

// A file the user asked for lands at the chosen path only when the peer asked
// offers it: not when someone else later comes from the same address.
void TestCTransferParser::downloadIsOnlyForThePeerAsked()
{
    QFETCH(bool, askedOfConnectedPeer);
    const QString remote = "/evil/report.pdf";
    const QString chosen = m_dir->filePath("chosen.pdf");
    if (askedOfConnectedPeer) {
        RawWebSocket first;
        QVERIFY(LoginAsPeer(first));
        m_target->Send({"download-file", "127.0.0.2", remote, chosen});
        QVERIFY(first.WaitText(FileRequest(remote, chosen)));
    } else {
        m_target->Send({"download-file", "127.0.0.2", remote, chosen});
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);
    RawWebSocket later;
    QVERIFY(LoginAsPeer(later));
    later.SendBinary(Offer(remote, 6));
    QVERIFY(later.Sync());
    QCOMPARE(later.binaries.size(), 0);
    QVERIFY(!QFile::exists(chosen));
}

// Every offer of the history streams exactly the bytes it announced, however the
// history changes before the offer is answered; the copies go when nothing needs them.
void TestCTransferParser::historyOfferStreamsWhatItAnnounced()
{
    QTcpServer reader;
    QVERIFY(reader.listen(kStranger));
    RawWebSocket hostile;
    QVERIFY(Login(hostile));
    QList<Message> offers;
    for (const char* text : {"changed after the first offer", "changed after the second offer", ""}) {
        hostile.SendText(HistoryRequest());
        QTRY_COMPARE_WITH_TIMEOUT(hostile.binaries.size(), offers.size() + 1, 10000);
        Message offer;
        QVERIFY(offer.ParseFromArray(hostile.binaries.last().constData(), hostile.binaries.last().size()));
        offers << offer;
        if (*text) {
            m_target->Send({"add-text", text});
            QTRY_COMPARE_WITH_TIMEOUT(m_target->Rows(-1).value(0), GetMd5(QString(text)), 10000);
        }
    }
    QVERIFY(offers.at(1).file_request().file_size() > offers.at(0).file_request().file_size());
    QVERIFY(offers.at(2).file_request().file_size() > offers.at(1).file_request().file_size());

    // Answered in another order than offered; the last offer is never answered.
    for (int i : {1, 0}) {
        const QString path = QString::fromStdString(offers.at(i).file_request().file_path());
        QCOMPARE(QFileInfo(path).fileName(), QString("history"));
        hostile.SendBinary(Answer(path, reader.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(reader.hasPendingConnections(), 10000);
        QTcpSocket* stream = reader.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(stream->state() == QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(qint64(stream->readAll().size()), qint64(offers.at(i).file_request().file_size()));
    }
    hostile.Abort();
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QDirIterator files(m_target->temp, {"history*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            return !files.hasNext();
        }(),
        10000);
}

// A peer's list holds at most 10,000 rows (the settings allow 300), however many
// its history file has.
void TestCTransferParser::peerHistoryStopsAtTenThousandRows()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    const int rows = 12000;
    CHistoryBytes history;
    history.Header(1, rows);
    for (int i = 0; i < rows; ++i) {
        const QString text = QString("row %1").arg(i);
        history.RecordHead(4, text, GetMd5(text)).StringValue(text).RecordTail("", -1);
    }
    const quint16 port = OfferHistory(hostile, history.bytes);
    QVERIFY(port != 0);
    QVERIFY(StreamFromStranger(port, history.bytes));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->Hosts().contains("127.0.0.2 osx evil 1"), 15000);
    QCOMPARE(m_target->Rows(IndexOf(*m_target, "127.0.0.2")).size(), 10000);
    QVERIFY(HonestPeerStillServed());
}

// Two sockets per address may wait for their login: a host that keeps opening idle
// sockets fills only its own share.
void TestCTransferParser::oneHostCannotLockOthersOut()
{
    RawWebSocket idle[4];
    for (RawWebSocket& socket : idle)
        QVERIFY(socket.Open(kStranger, m_target->port));
    for (int i : {2, 3}) {
        QVERIFY(idle[i].WaitText(kServerFull));
        QTRY_VERIFY_WITH_TIMEOUT(idle[i].closed, 5000);
    }
    RawWebSocket other;
    QVERIFY(other.Open(QHostAddress("127.0.0.3"), m_target->port));
    other.SendText(TextProtocol::Login("secret"));
    QVERIFY(other.WaitText(kLoginAccepted));
    QVERIFY(!idle[0].closed && !idle[1].closed);
}

// After a wrong password an address waits before its next login is answered;
// other addresses are answered at once, and a right password ends the wait.
void TestCTransferParser::wrongPasswordSlowsOnlyThatAddress()
{
    const QHostAddress third("127.0.0.3");
    RawWebSocket guess;
    QVERIFY(guess.Open(kStranger, m_target->port));
    guess.SendText(TextProtocol::Login("wrong"));
    QVERIFY(guess.WaitText(kLoginRefused));

    RawWebSocket again;
    RawWebSocket elsewhere;
    QVERIFY(again.Open(kStranger, m_target->port));
    QVERIFY(elsewhere.Open(third, m_target->port));
    again.SendText(TextProtocol::Login("secret"));
    elsewhere.SendText(TextProtocol::Login("wrong"));
    QVERIFY(elsewhere.WaitText(kLoginRefused));
    QVERIFY(again.texts.isEmpty());
    QVERIFY(again.WaitText(kLoginAccepted));
    again.Abort();
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);

    // The stranger's wait ended with its login; the third address now waits.
    RawWebSocket thirdAgain;
    RawWebSocket strangerAgain;
    QVERIFY(thirdAgain.Open(third, m_target->port));
    QVERIFY(strangerAgain.Open(kStranger, m_target->port));
    thirdAgain.SendText(TextProtocol::Login("wrong"));
    strangerAgain.SendText(TextProtocol::Login("wrong"));
    QVERIFY(strangerAgain.WaitText(kLoginRefused));
    QVERIFY(thirdAgain.texts.isEmpty());
    QVERIFY(thirdAgain.WaitText(kLoginRefused));
}

// Sockets waiting for their login are bounded per address, not by a few in all: two
// hosts keeping sockets open, idle or held back after wrong passwords, leave a third
// room to log in. A held socket that closes gives its room back at once.
void TestCTransferParser::waitingSocketsOfTwoHostsLeaveRoomForAThird()
{
    // Three wrong passwords from the stranger: its next logins wait four delay steps (1 s here).
    for (int i = 0; i < 3; ++i) {
        RawWebSocket guess;
        QVERIFY(guess.Open(kStranger, m_target->port));
        guess.SendText(TextProtocol::Login("wrong"));
        QVERIFY(guess.WaitText(kLoginRefused));
    }
    RawWebSocket held[2];
    RawWebSocket idle[2];
    for (RawWebSocket& socket : held) {
        QVERIFY(socket.Open(kStranger, m_target->port));
        socket.SendText(TextProtocol::Login("wrong"));
    }
    for (RawWebSocket& socket : idle)
        QVERIFY(socket.Open(QHostAddress("127.0.0.4"), m_target->port));
    RawWebSocket third;
    QVERIFY(third.Open(QHostAddress("127.0.0.3"), m_target->port));
    third.SendText(TextProtocol::Login("secret"));
    QVERIFY(third.WaitText(kLoginAccepted));

    // The third leaves room for another peer; the target sees the held sockets go
    // before it sees the third go.
    for (RawWebSocket& socket : held)
        socket.Abort();
    third.Abort();
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);
    RawWebSocket again;
    QVERIFY(again.Open(kStranger, m_target->port));
    again.SendText(TextProtocol::Login("wrong"));
    QVERIFY2(again.WaitText(kLoginRefused), qPrintable(again.texts.join(",") + (again.closed ? " closed" : "")));
    QVERIFY(!again.texts.contains(kServerFull));
}

// A peer that asks and never reads the replies makes the target hold a few MiB of them
// at most, and is dropped when it goes on so; the honest peer is served throughout.
void TestCTransferParser::unreadRepliesStayBounded()
{
    RawWebSocket hostile;
    QVERIFY(Login(hostile));
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 2, 10000);
    const qint64 before = m_target->MemoryKib("VmRSS");
    QVERIFY(before > 0);
    hostile.StopReading();
    // 64 MB of replies, each naming a path of 4000 bytes.
    const QString request = kFileRequest + ("/" + QString(4000, 'a'));
    for (int i = 0; i < 16000; ++i)
        hostile.SendText(request);
    QVERIFY(hostile.WaitWritten());
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 30000);
    QVERIFY(PeakRoseLessThan(*m_target, before, 32 * 1024));
    QVERIFY(HonestPeerStillServed());
}

// Logged-in peers are pinged: one that never answers is dropped, the honest peer (a
// QWebSocket answers pings on its own) stays.
void TestCTransferParser::silentPeerIsDropped()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    QTRY_VERIFY_WITH_TIMEOUT(hostile.pings > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(hostile.closed, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_target->Hosts().size(), 1, 10000);
    QVERIFY(HonestPeerStillServed());
}

// A peer whose history arrived is offered the target's history after every change; one
// that never answers holds a single copy of it, however many changes come.
void TestCTransferParser::unansweredHistoryOffersHoldOneCopy()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    const QByteArray history = CHistoryBytes().Header(1, 0).bytes;
    const quint16 port = OfferHistory(hostile, history);
    QVERIFY(port != 0);
    QVERIFY(StreamFromStranger(port, history));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->Hosts().contains("127.0.0.2 osx evil 1"), 10000);

    const QString large(100000, 'x');
    for (int i = 0; i < 10; ++i) {
        const int offers = hostile.binaries.size();
        m_target->Send({"add-text", large + QString::number(i)});
        QTRY_VERIFY_WITH_TIMEOUT(hostile.binaries.size() > offers, 10000);
    }
    // The honest peer answers its offers: once it shows the last change, only the
    // hostile's offer holds a copy.
    QTRY_COMPARE_WITH_TIMEOUT(m_honest->Rows(0).value(0), GetMd5(large + "9"), 15000);
    const auto copies = [&] {
        QStringList found;
        QDirIterator files(m_target->temp, {"history"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 1, 10000);
}

// File rows with millions of one-byte addresses would take gigabytes once read: past
// 100,000 addresses in all a peer's history is refused as damaged, keeping the rows
// before.
void TestCTransferParser::peerHistoryAddressesAreBounded()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    const qint64 before = m_target->MemoryKib("VmRSS");
    QVERIFY(before > 0);
    const quint32 addresses = 6000000;
    const QString good = GetMd5(QString("good row"));
    CHistoryBytes history;
    // The file holds the last row first.
    history.Header(1, 2).RecordHead(4, "good row", good).StringValue("good row").RecordTail("", -1);
    history.RecordHead(0, "many files", GetMd5(QString("many files")))
        .UrlListHeader(addresses)
        .Raw(CHistoryBytes().Int32(1).Raw("a").bytes.repeated(int(addresses)))
        .RecordTail("", -1);
    const quint16 port = OfferHistory(hostile, history.bytes);
    QVERIFY(port != 0);
    QVERIFY(StreamFromStranger(port, history.bytes));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->Hosts().contains("127.0.0.2 osx evil 1"), 30000);
    QCOMPARE(m_target->Rows(IndexOf(*m_target, "127.0.0.2")), QStringList{good});
    QVERIFY(PeakRoseLessThan(*m_target, before, 200 * 1024));
    QVERIFY(HonestPeerStillServed());
}

// A peer streams its history as the file is when the offer is answered; when it grew
// since the offer, the announced bytes are taken as the history.
void TestCTransferParser::grownHistoryStillArrives()
{
    RawWebSocket hostile;
    QVERIFY(LoginAsPeer(hostile));
    const QString first = GetMd5(QString("first row"));
    const auto row = [](CHistoryBytes& bytes, const QString& text) {
        bytes.RecordHead(4, text, GetMd5(text)).StringValue(text).RecordTail("", -1);
    };
    CHistoryBytes offered;
    offered.Header(1, 1);
    row(offered, "first row");
    CHistoryBytes grown;
    grown.Header(1, 2);
    row(grown, "first row");
    row(grown, "copied since the offer");
    const quint16 port = OfferHistory(hostile, offered.bytes);
    QVERIFY(port != 0);
    QVERIFY(StreamFromStranger(port, grown.bytes));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->Hosts().contains("127.0.0.2 osx evil 1"), 10000);
    QCOMPARE(m_target->Rows(IndexOf(*m_target, "127.0.0.2")), QStringList{first});
}

QTEST_GUILESS_MAIN(TestCTransferParser)
#include "tst_ctransferparser.moc"
