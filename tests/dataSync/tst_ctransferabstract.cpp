/*
 * Tests of the file-offer protocol between two CTransferAbstract objects joined by a real
 * WebSocket pair. The owner sends a protobuf Message whose file_request carries a path and a size
 * as a binary frame. The requester accepts it only if the offer passes its rules: files it expects
 * for that peer, accepted names, size bounds, free disk space and a per-peer cap. An accepted
 * offer starts a CTcpFileReader and is answered with a file_response naming a listen port, and the
 * owner then starts a CTcpFileSender for a file it offered on that socket. init gives each slot a
 * fresh pair and two fresh objects, both marked logged in; Flush uses a text marker to wait until
 * the binary frames sent before it have been handled.
 */
#include "dataSync/ctcpfilereader.h"
#include "dataSync/ctcpfilesender.h"
#include "dataSync/ctransferabstract.h"
#include "foundation/common.h"
#include "messages.pb.h"
#include "support/dataSync/loopbackpair.h"
#include "support/testfiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Copies the serialised bytes into a QByteArray, so the message can be sent as one binary frame.
QByteArray Serialised(const Message& message)
{
    const std::string bytes = message.SerializeAsString();
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

// Two protocol objects, "owner" on the dialling end and "requester" on the
// accepted end, exchanging offers over a real loopback connection.
class TestCTransferAbstract : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void askedForFileArrives_data();
    void askedForFileArrives();
    void offerNotAskedForIsRefused_data();
    void offerNotAskedForIsRefused();
    void framesBeforeLoginAreDropped();
    void answerToNoOfferStartsNoSender_data();
    void answerToNoOfferStartsNoSender();
    void emptyFileIsOfferedWithSizeZero();
    void transfersPerPeerAreCapped();
    void expectedFileIsOnlyForThatPeer_data();
    void expectedFileIsOnlyForThatPeer();
    void downloadNeedsTheRoomItTakes();
    void peersFilesLandInThePrivateCache();

private:
    // Sends a marker text on from and waits until to has handled every frame before it.
    bool Flush(QWebSocket* from, QWebSocket* to);

    // One server for every slot; each slot gets a new connection to it in init.
    CServer m_server;
    QScopedPointer<LoopbackPair> m_pair;
    QScopedPointer<CTransferAbstract> m_owner;
    QScopedPointer<CTransferAbstract> m_requester;
    QScopedPointer<QTemporaryDir> m_dir;
    // Store paths of the requester's readers that finished with the whole file.
    QStringList m_received;
};

void TestCTransferAbstract::initTestCase()
{
    // Needed so QSignalSpy can record the reader and sender pointers carried by the protocol
    // signals.
    qRegisterMetaType<CTcpFileReader*>();
    qRegisterMetaType<CTcpFileSender*>();
    QCOMPARE(m_server.Start(0), QString());
}

void TestCTransferAbstract::init()
{
    m_dir.reset(new QTemporaryDir);
    m_pair.reset(new LoopbackPair);
    QVERIFY(m_pair->Connect(m_server));
    m_owner.reset(new CTransferAbstract);
    m_requester.reset(new CTransferAbstract);
    // Only binary frames reach the protocol objects; text frames, such as Flush's marker, are left
    // alone.
    connect(m_pair->dialled, &QWebSocket::binaryMessageReceived, m_owner.data(), &CTransferAbstract::onBinaryReceived);
    connect(m_pair->accepted, &QWebSocket::binaryMessageReceived, m_requester.data(),
            &CTransferAbstract::onBinaryReceived);
    // The dialling end is watched as a socket this side dialled, and the accepted end as an
    // inbound one.
    m_owner->WatchSocket(m_pair->dialled, false);
    m_requester->WatchSocket(m_pair->accepted, true);
    // Both sides are marked logged in, or their frames would be dropped, as
    // framesBeforeLoginAreDropped shows.
    m_owner->SetLoggedIn(m_pair->dialled);
    m_requester->SetLoggedIn(m_pair->accepted);
    m_received.clear();
    // Readers delete themselves when done: watch them from the moment they start.
    connect(m_requester.data(), &CTransferAbstract::sigReaderStarted, this, [this](CTcpFileReader* reader) {
        connect(reader, &CTcpFileReader::sigReceived, this, [this](QString path) { m_received << path; });
    });
}

void TestCTransferAbstract::cleanup()
{
    // The protocol objects go before the pair, so neither outlives the sockets it watches.
    m_owner.reset();
    m_requester.reset();
    m_pair.reset();
}

// Frames on one connection arrive in order and the slots connected in init run as each frame
// arrives, so the marker reaching to means every earlier binary frame from from was handled.
// Returns false if the marker does not come within 5 s.
bool TestCTransferAbstract::Flush(QWebSocket* from, QWebSocket* to)
{
    QSignalSpy text(to, &QWebSocket::textMessageReceived);
    from->sendTextMessage("flush");
    return text.wait(5000);
}

void TestCTransferAbstract::askedForFileArrives_data()
{
    QTest::addColumn<QString>("ownerName");
    QTest::addColumn<QString>("expectKey");
    QTest::addColumn<QString>("storeName");
    const QString md5 = GetMd5(QString("picture"));
    // Rows: history needs no ExpectFile; a picture named by an MD5 needs an expectation under that
    // name; the third row expects the file by the owner's full path and stores it at a path of its
    // own.
    QTest::newRow("history, always wanted") << "history" << QString() << QString();
    QTest::newRow("asked-for picture") << md5 + ".png" << md5 + ".png" << QString();
    QTest::newRow("download to the chosen path") << "report.pdf"
                                                 << "<path>"
                                                 << "chosen.pdf";
}

void TestCTransferAbstract::askedForFileArrives()
{
    QFETCH(QString, ownerName);
    QFETCH(QString, expectKey);
    QFETCH(QString, storeName);
    const QString ownerPath = m_dir->filePath(ownerName);
    const QByteArray bytes("content of " + ownerName.toUtf8());
    QVERIFY(WriteFile(ownerPath, bytes));
    const QString ip = m_pair->accepted->peerAddress().toString();
    // By default, a peer's file lands in that peer's folder under its own name.
    QString storePath = GetPeerFolderPath(ip) + ownerName;
    if (!storeName.isEmpty())
        storePath = m_dir->filePath(storeName);
    // The peer folder is outside the temporary folder, so a file left there by an earlier run or
    // row must go first.
    QFile::remove(storePath);
    if (!expectKey.isEmpty())
        m_requester->ExpectFile(ip, expectKey == "<path>" ? ownerPath : expectKey, storePath);

    QSignalSpy readerStarted(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    QStringList sent;
    connect(m_owner.data(), &CTransferAbstract::sigSenderStarted, this,
            [&sent](CTcpFileSender* fs) { sent << fs->getPath(); });
    QVERIFY(m_owner->SendOffer(m_pair->dialled, ownerPath));
    QTRY_COMPARE_WITH_TIMEOUT(m_received, QStringList{storePath}, 10000);
    QCOMPARE(readerStarted.count(), 1);
    QCOMPARE(sent, QStringList{ownerPath});
    QCOMPARE(ReadFile(storePath), bytes);
    // A request is answered by one offer only.
    QSignalSpy readerAgain(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    // A second offer of the same file: history is accepted again, while an expected file was used
    // up by the first offer and is refused.
    QVERIFY(m_owner->SendOffer(m_pair->dialled, ownerPath));
    QVERIFY(Flush(m_pair->dialled, m_pair->accepted));
    QCOMPARE(readerAgain.count(), expectKey.isEmpty() ? 1 : 0);
}

void TestCTransferAbstract::offerNotAskedForIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectKey");
    QTest::addColumn<qint64>("size");
    // What the requester reports (empty: nothing, the offer was not asked for). A file
    // over its size bound is refused for that, whatever room the disk has.
    QTest::addColumn<QString>("why");
    const QString md5 = GetMd5(QString("picture"));
    const QString tooLarge = "File too large.";
    QTest::newRow("unknown path") << "/etc/passwd" << QString() << qint64(4) << QString();
    QTest::newRow("picture nobody asked for")
        << "/cache/clipboard/" + md5 + ".png" << QString() << qint64(4) << QString();
    QTest::newRow("other picture than asked")
        << "/cache/clipboard/" + md5 + ".png" << GetMd5(QString("other")) + ".png" << qint64(4) << QString();
    QTest::newRow("name that climbs out") << "/x/../../.bashrc" << QString() << qint64(4) << QString();
    QTest::newRow("path asked of another peer") << "/home/u/report.pdf"
                                                << "<other peer>" << qint64(4) << QString();
    // Size bounds: 64 MiB for history and 256 MiB for an expected picture, checked one byte over
    // each. For example, 67108865 bytes of history are refused as too large.
    QTest::newRow("history of 64 GiB") << "/x/history" << QString() << qint64(64) * 1024 * 1024 * 1024 << tooLarge;
    QTest::newRow("history just over 64 MiB") << "/x/history" << QString() << qint64(64) * 1024 * 1024 + 1 << tooLarge;
    QTest::newRow("asked-for picture of 100 GiB")
        << "/cache/clipboard/" + md5 + ".png" << md5 + ".png" << qint64(100) * 1024 * 1024 * 1024 << tooLarge;
    QTest::newRow("asked-for picture just over 256 MiB")
        << "/cache/clipboard/" + md5 + ".png" << md5 + ".png" << qint64(256) * 1024 * 1024 + 1 << tooLarge;
}

void TestCTransferAbstract::offerNotAskedForIsRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, expectKey);
    QFETCH(qint64, size);
    QFETCH(QString, why);
    const QString ip = m_pair->accepted->peerAddress().toString();
    if (expectKey == "<other peer>")
        m_requester->ExpectFile("10.1.2.3", path, m_dir->filePath("chosen"));
    else if (!expectKey.isEmpty())
        m_requester->ExpectFile(ip, expectKey, m_dir->filePath("chosen"));
    // Taken before the offer, so the slot can show that nothing new appeared in the peer folder.
    const QStringList before = QDir(GetPeerFolderPath(ip)).entryList(QDir::Files);

    // The offer is built by hand, so any path and size can be claimed.
    Message message;
    message.mutable_file_request()->set_file_path(path.toStdString());
    message.mutable_file_request()->set_file_size(size);
    QSignalSpy readerStarted(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    QSignalSpy failed(m_requester.data(), &CTransferAbstract::sigFailed2Receive);
    QSignalSpy answers(m_pair->dialled, &QWebSocket::binaryMessageReceived);
    m_pair->dialled->sendBinaryMessage(Serialised(message));
    // The first flush makes sure the requester handled the offer; the second makes sure any answer
    // it sent has reached the dialled end before answers are counted.
    QVERIFY(Flush(m_pair->dialled, m_pair->accepted));
    QVERIFY(Flush(m_pair->accepted, m_pair->dialled));
    QCOMPARE(readerStarted.count(), 0);
    QCOMPARE(answers.count(), 0);
    QCOMPARE(failed.count(), why.isEmpty() ? 0 : 1);
    // The third argument of sigFailed2Receive is the reason.
    if (!why.isEmpty())
        QCOMPARE(failed.at(0).at(2).toString(), why);
    // No reader was created, not even one that never started listening.
    QVERIFY(m_requester->findChildren<CTcpFileReader*>().isEmpty());
    QCOMPARE(QDir(GetPeerFolderPath(ip)).entryList(QDir::Files), before);
    QVERIFY(!QFile::exists(m_dir->filePath("chosen")));
}

void TestCTransferAbstract::framesBeforeLoginAreDropped()
{
    LoopbackPair fresh;
    QVERIFY(fresh.Connect(m_server));
    CTransferAbstract requester;
    connect(fresh.accepted, &QWebSocket::binaryMessageReceived, &requester, &CTransferAbstract::onBinaryReceived);
    // Watched as a socket this side dialled: an inbound one would be closed instead.
    requester.WatchSocket(fresh.accepted, false);
    QSignalSpy readerStarted(&requester, &CTransferAbstract::sigReaderStarted);
    Message message;
    message.mutable_file_request()->set_file_path("/somewhere/history");
    message.mutable_file_request()->set_file_size(4);
    // Sent to a requester whose socket was never marked logged in.
    fresh.dialled->sendBinaryMessage(Serialised(message));
    QVERIFY(Flush(fresh.dialled, fresh.accepted));
    QCOMPARE(readerStarted.count(), 0);
    // Nor can a socket that is not logged in be offered anything.
    QVERIFY(!requester.SendOffer(fresh.accepted, QFINDTESTDATA("tst_ctransferabstract.cpp")));
}

void TestCTransferAbstract::answerToNoOfferStartsNoSender_data()
{
    QTest::addColumn<bool>("offerFirst");
    QTest::addColumn<bool>("answerTwice");
    // Rows: an answer with no offer at all, and a second answer to an offer that was already
    // answered.
    QTest::newRow("never offered") << false << false;
    QTest::newRow("offer already answered") << true << true;
}

// A peer cannot make this side send a local file it did not offer on that socket.
void TestCTransferAbstract::answerToNoOfferStartsNoSender()
{
    QFETCH(bool, offerFirst);
    QFETCH(bool, answerTwice);
    const QString local = m_dir->filePath("secret.txt");
    QVERIFY(WriteFile(local, "secret"));
    // A sender started by a forged answer would connect here.
    QTcpServer trap;
    QVERIFY(trap.listen(QHostAddress::LocalHost));
    if (offerFirst)
        QVERIFY(m_owner->SendOffer(m_pair->dialled, local));

    Message message;
    message.mutable_file_response()->set_accept(true);
    // The answer names the trap's port and the secret file's path.
    message.mutable_file_response()->set_listen_port(trap.serverPort());
    message.mutable_file_response()->set_file_path(local.toStdString());
    QSignalSpy senderStarted(m_owner.data(), &CTransferAbstract::sigSenderStarted);
    // A first answer to a real offer does start one sender. Deleting its connection ends it, and
    // the slot waits until that sender is gone before sending the same answer again.
    if (answerTwice) {
        m_pair->accepted->sendBinaryMessage(Serialised(message));
        QVERIFY(senderStarted.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(trap.hasPendingConnections(), 5000);
        delete trap.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(m_owner->findChildren<CTcpFileSender*>().isEmpty(), 5000);
        senderStarted.clear();
    }
    m_pair->accepted->sendBinaryMessage(Serialised(message));
    QVERIFY(Flush(m_pair->accepted, m_pair->dialled));
    // The answer is refused: no sender exists and none was started.
    QVERIFY(m_owner->findChildren<CTcpFileSender*>().isEmpty());
    QCOMPARE(senderStarted.count(), 0);
}

void TestCTransferAbstract::emptyFileIsOfferedWithSizeZero()
{
    const QString local = m_dir->filePath("history");
    QVERIFY(WriteFile(local, QByteArray()));
    QSignalSpy offers(m_pair->accepted, &QWebSocket::binaryMessageReceived);
    QSignalSpy readerStarted(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    QVERIFY(m_owner->SendOffer(m_pair->dialled, local));
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, 5000);
    Message offer;
    // The first binary frame the accepted end received is the offer itself.
    const QByteArray frame = offers.at(0).at(0).toByteArray();
    QVERIFY(offer.ParseFromArray(frame.constData(), frame.size()));
    QCOMPARE(QString::fromStdString(offer.file_request().file_path()), local);
    QCOMPARE(offer.file_request().file_size(), qint64(0));
    // An empty file still arrives, as a zero-size file in the peer folder for 127.0.0.1.
    QCOMPARE(QFileInfo(GetPeerFolderPath("127.0.0.1") + "history").size(), qint64(0));
}

// Offers nobody streams for keep their readers open: past four, offers are refused.
void TestCTransferAbstract::transfersPerPeerAreCapped()
{
    QSignalSpy readerStarted(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    QSignalSpy answers(m_pair->dialled, &QWebSocket::binaryMessageReceived);
    // Six history offers from different folders, none of which is ever streamed, so each accepted
    // offer keeps its reader open.
    for (const char* folder : {"a", "b", "c", "d", "e", "f"}) {
        Message message;
        message.mutable_file_request()->set_file_path(QString("/%1/history").arg(folder).toStdString());
        message.mutable_file_request()->set_file_size(10);
        m_pair->dialled->sendBinaryMessage(Serialised(message));
    }
    QVERIFY(Flush(m_pair->dialled, m_pair->accepted));
    QVERIFY(Flush(m_pair->accepted, m_pair->dialled));
    // Four offers are accepted and answered; the fifth and sixth are dropped without an answer.
    QCOMPARE(readerStarted.count(), 4);
    QCOMPARE(answers.count(), 4);
    QCOMPARE(m_requester->TransfersWith(m_pair->accepted->peerAddress().toString()), 4);
}

void TestCTransferAbstract::expectedFileIsOnlyForThatPeer_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("peer left, another came from its address") << true;
    QTest::newRow("asked by another connection manager") << false;
}

// What the user asked one peer for is not taken from whoever comes later from
// that address, nor from a request another protocol object made.
void TestCTransferAbstract::expectedFileIsOnlyForThatPeer()
{
    QFETCH(bool, reconnect);
    const QString ownerPath = m_dir->filePath("report.pdf");
    const QString chosen = m_dir->filePath("chosen.pdf");
    QVERIFY(WriteFile(ownerPath, "report"));
    const QString ip = m_pair->accepted->peerAddress().toString();
    CTransferAbstract other;
    // The expectation is made on the first connection. The pair is then replaced and rewired
    // exactly as in init, so the same address comes back on a new socket.
    if (reconnect) {
        m_requester->ExpectFile(ip, ownerPath, chosen);
        QSignalSpy gone(m_pair->accepted, &QWebSocket::disconnected);
        m_pair->dialled->close();
        QVERIFY(gone.wait(5000));
        m_pair.reset(new LoopbackPair);
        QVERIFY(m_pair->Connect(m_server));
        connect(m_pair->dialled, &QWebSocket::binaryMessageReceived, m_owner.data(),
                &CTransferAbstract::onBinaryReceived);
        connect(m_pair->accepted, &QWebSocket::binaryMessageReceived, m_requester.data(),
                &CTransferAbstract::onBinaryReceived);
        m_owner->WatchSocket(m_pair->dialled, false);
        m_requester->WatchSocket(m_pair->accepted, true);
        m_owner->SetLoggedIn(m_pair->dialled);
        m_requester->SetLoggedIn(m_pair->accepted);
    } else {
        // Another protocol object makes the expectation on the same socket, and m_requester
        // handles the offer.
        other.WatchSocket(m_pair->accepted, true);
        other.SetLoggedIn(m_pair->accepted);
        other.ExpectFile(ip, ownerPath, chosen);
    }
    QSignalSpy readerStarted(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    QVERIFY(m_owner->SendOffer(m_pair->dialled, ownerPath));
    QVERIFY(Flush(m_pair->dialled, m_pair->accepted));
    QCOMPARE(readerStarted.count(), 0);
    QVERIFY(!QFile::exists(chosen));
}

// A file the user asked for may be as large as the disk allows, and no larger: the
// check comes before the offer is answered, so nothing fills the disk half-way.
void TestCTransferAbstract::downloadNeedsTheRoomItTakes()
{
    const QString ip = m_pair->accepted->peerAddress().toString();
    const QString remote = "/home/peer/disk.img";
    const QString chosen = m_dir->filePath("disk.img");
    // Free space where the chosen file would go; the offer claims 1 GiB more than that.
    const qint64 room = QStorageInfo(m_dir->path()).bytesAvailable();
    QVERIFY(room > 0);
    QVERIFY(m_requester->ExpectFile(ip, remote, chosen));
    Message message;
    message.mutable_file_request()->set_file_path(remote.toStdString());
    message.mutable_file_request()->set_file_size(room + qint64(1024) * 1024 * 1024);
    QSignalSpy readerStarted(m_requester.data(), &CTransferAbstract::sigReaderStarted);
    QSignalSpy failed(m_requester.data(), &CTransferAbstract::sigFailed2Receive);
    QSignalSpy answers(m_pair->dialled, &QWebSocket::binaryMessageReceived);
    m_pair->dialled->sendBinaryMessage(Serialised(message));
    QVERIFY(Flush(m_pair->dialled, m_pair->accepted));
    QVERIFY(Flush(m_pair->accepted, m_pair->dialled));
    QCOMPARE(readerStarted.count(), 0);
    QCOMPARE(answers.count(), 0);
    QCOMPARE(failed.count(), 1);
    // The failure names the chosen store path first, with the reason as the third argument.
    QCOMPARE(failed.at(0).at(0).toString(), chosen);
    QCOMPARE(failed.at(0).at(2).toString(), QString("Not enough free space."));
    QVERIFY(!QFile::exists(chosen));
}

// History and pictures from a peer are written on disk in a private folder of the
// cache, never in the RAM-backed runtime folder.
void TestCTransferAbstract::peersFilesLandInThePrivateCache()
{
    const QString ip = m_pair->accepted->peerAddress().toString();
    const QString ownerPath = m_dir->filePath("history");
    QVERIFY(WriteFile(ownerPath, "rows"));
    QVERIFY(m_owner->SendOffer(m_pair->dialled, ownerPath));
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, 10000);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Files from a peer land in the cache location under peers and then the peer's address.
    QCOMPARE(m_received.at(0), cache + "/peers/" + ip + "/history");
    for (const QString& folder : {cache + "/peers", cache + "/peers/" + ip}) {
        struct stat st;
        // lstat does not follow links, so a symlink standing in place of a folder fails the
        // S_ISDIR check.
        QVERIFY2(::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode), qPrintable(folder));
        // Only the owner may enter or read both folders.
        QCOMPARE(int(st.st_mode & 07777), 0700);
    }
    QVERIFY(!m_received.at(0).startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

QTEST_GUILESS_MAIN(TestCTransferAbstract)
#include "tst_ctransferabstract.moc"
