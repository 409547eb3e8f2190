/*
 * Tests of the raw TCP file transfer, in which CTcpFileReader listens for one connection from an
 * expected address and writes the announced number of bytes into a store file, while
 * CTcpFileSender connects and streams a local file. Some slots pair a real reader with a real
 * sender. Others put a plain QTcpSocket in place of the sender, or a QTcpServer in place of the
 * reader, so the test decides exactly which bytes flow and when they stop. Readers and senders are
 * parented to the test object, and QPointer watches check the ones that delete themselves when
 * done. Each slot gets a fresh temporary folder from init.
 */
#include "dataSync/ctcpfilereader.h"
#include "dataSync/ctcpfilesender.h"
#include "support/testfiles.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds size bytes that are not a simple repeat, so a lost, doubled or swapped chunk changes the
// content. For example, i = 1 gives 31, and i = 251 gives (7781 + 1) & 0xff = 102.
QByteArray Pattern(qint64 size)
{
    // Left uninitialised because the loop writes every byte.
    QByteArray bytes(int(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[int(i)] = char((i * 31 + i / 251) & 0xff);
    return bytes;
}

} // namespace

class TestCTcpFileStream : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fileArrivesWhole_data();
    void fileArrivesWhole();
    void replacesLongerOldContent();
    void missingFolderFailsToListen();
    void badStreamIsReportedAndDiscarded_data();
    void badStreamIsReportedAndDiscarded();
    void longerStreamKeepsTheAnnouncedBytes_data();
    void longerStreamKeepsTheAnnouncedBytes();
    void refusesOtherAddressesAndSecondConnection();
    void unreadableSourceEndsTheStream();
    void idleReaderGivesUp();
    void senderStreamsTheAnnouncedSize_data();
    void senderStreamsTheAnnouncedSize();
    void senderEndsWhenEitherSideStops_data();
    void senderEndsWhenEitherSideStops();
    void senderGivesUpOnAStalledReader();

private:
    // Starts a reader for size bytes into store, from 127.0.0.1.
    CTcpFileReader* StartReader(qint64 size, const QString& store);
    // Starts a reader for size bytes into store.bin, which holds "previous", and connects
    // raw to it.
    CTcpFileReader* StartReaderForRawPeer(qint64 size, QTcpSocket& raw);

    // Recreated in init, so no slot sees files left by another.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestCTcpFileStream::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

CTcpFileReader* TestCTcpFileStream::StartReader(qint64 size, const QString& store)
{
    // The reader takes its stream only from 127.0.0.1. startListen returns an empty string on
    // success and a message otherwise.
    auto* reader = new CTcpFileReader(size, store, "127.0.0.1", this);
    const QString err = reader->startListen();
    if (!err.isEmpty()) {
        qWarning() << err;
        // On failure the reader is deleted here, so callers only need to check for null.
        delete reader;
        return nullptr;
    }
    return reader;
}

CTcpFileReader* TestCTcpFileStream::StartReaderForRawPeer(qint64 size, QTcpSocket& raw)
{
    const QString store = m_dir->filePath("store.bin");
    // The store starts with known content, so a slot can tell whether a failed stream left it
    // untouched.
    if (!WriteFile(store, "previous"))
        return nullptr;
    CTcpFileReader* reader = StartReader(size, store);
    if (!reader)
        return nullptr;
    raw.connectToHost("127.0.0.1", reader->serverPort());
    // Null if the raw socket is not connected within 5 s; the reader then stays parented to the
    // test object.
    return raw.waitForConnected(5000) ? reader : nullptr;
}

void TestCTcpFileStream::fileArrivesWhole_data()
{
    QTest::addColumn<qint64>("size");
    // Sizes around the chunk boundary: nothing, one byte, exactly one chunk, and one byte more,
    // which forces a second chunk.
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one chunk") << CTcpFileSender::kChunkSize;
    QTest::newRow("two chunks") << CTcpFileSender::kChunkSize + 1;
}

void TestCTcpFileStream::fileArrivesWhole()
{
    QFETCH(qint64, size);
    const QByteArray bytes = Pattern(size);
    const QString source = m_dir->filePath("source.bin");
    const QString store = m_dir->filePath("store.bin");
    QVERIFY(WriteFile(source, bytes));

    CTcpFileReader* reader = StartReader(size, store);
    QVERIFY(reader);
    // The reader listens on every IPv4 address and filters peers by address afterwards.
    QCOMPARE(reader->serverAddress(), QHostAddress(QHostAddress::AnyIPv4));
    QSignalSpy received(reader, &CTcpFileReader::sigReceived);
    QSignalSpy progress(reader, &CTcpFileReader::sigProgress);
    auto* sender = new CTcpFileSender(source, "127.0.0.1", this);
    QSignalSpy started(sender, &CTcpFileSender::sigStarted);
    QSignalSpy sent(sender, &CTcpFileSender::sigSent);
    sender->connectToHost("127.0.0.1", reader->serverPort());

    // Generous bound for the two-chunk row on a slow machine.
    QVERIFY(received.wait(30000));
    QCOMPARE(received.at(0).at(0).toString(), store);
    // sigReceived carries the store path, then the peer address.
    QCOMPARE(received.at(0).at(1).toString(), QString("127.0.0.1"));
    QCOMPARE(started.count(), 1);
    QCOMPARE(sent.count(), 1);
    QVERIFY(ReadFile(store, kMissingFile) == bytes);

    qlonglong total = 0;
    int lastRate = -1;
    // Each progress report names the file without its folder, carries a percentage that never goes
    // down, and carries the bytes of that report. For the two-chunk row, the byte counts add up to
    // kChunkSize + 1.
    for (const QList<QVariant>& report : progress) {
        QCOMPARE(report.at(0).toString(), QString("store.bin"));
        QVERIFY(report.at(2).toInt() >= lastRate);
        lastRate = report.at(2).toInt();
        total += report.at(3).toLongLong();
    }
    QCOMPARE(total, size);
    // An empty file may finish without any report at 100, so the final percentage is checked only
    // when there were bytes.
    if (size > 0)
        QCOMPARE(lastRate, 100);
}

void TestCTcpFileStream::replacesLongerOldContent()
{
    const QString source = m_dir->filePath("source.bin");
    const QString store = m_dir->filePath("store.bin");
    QVERIFY(WriteFile(source, "new"));
    // The old store is longer than the new content; afterwards it holds only "new", with no old
    // tail left behind.
    QVERIFY(WriteFile(store, "much longer old content"));
    CTcpFileReader* reader = StartReader(3, store);
    QVERIFY(reader);
    QSignalSpy received(reader, &CTcpFileReader::sigReceived);
    auto* sender = new CTcpFileSender(source, "127.0.0.1", this);
    sender->connectToHost("127.0.0.1", reader->serverPort());
    QVERIFY(received.wait(10000));
    QCOMPARE(ReadFile(store), QByteArray("new"));
}

void TestCTcpFileStream::missingFolderFailsToListen()
{
    // A store in a folder that does not exist fails at startListen, before any peer could connect.
    CTcpFileReader reader(3, m_dir->filePath("no/such/folder/file"), "127.0.0.1");
    QVERIFY(!reader.startListen().isEmpty());
    QVERIFY(!reader.isListening());
}

void TestCTcpFileStream::badStreamIsReportedAndDiscarded_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<qint64>("announced");
    // Three bytes of an announced ten, and no bytes at all for an announced one.
    QTest::newRow("short") << QByteArray("abc") << qint64(10);
    QTest::newRow("nothing for a zero-size file's neighbour") << QByteArray() << qint64(1);
}

// A stream shorter than announced never replaces the store file.
void TestCTcpFileStream::badStreamIsReportedAndDiscarded()
{
    QFETCH(QByteArray, stream);
    QFETCH(qint64, announced);
    const QString store = m_dir->filePath("store.bin");
    QTcpSocket raw;
    CTcpFileReader* reader = StartReaderForRawPeer(announced, raw);
    QVERIFY(reader);
    QSignalSpy received(reader, &CTcpFileReader::sigReceived);
    QSignalSpy failed(reader, &CTcpFileReader::sigError);
    raw.write(stream);
    // waitForBytesWritten returns false when there is nothing to write, so the empty row passes
    // here.
    QVERIFY(raw.waitForBytesWritten(5000) || stream.isEmpty());
    // The close is what tells the reader the stream ended short.
    raw.disconnectFromHost();
    QVERIFY(failed.wait(10000));
    QCOMPARE(received.count(), 0);
    // sigError carries the store path first.
    QCOMPARE(failed.at(0).at(0).toString(), store);
    QCOMPARE(ReadFile(store), QByteArray("previous"));
    // Only store.bin remains in the folder, so no partial data was left beside it either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"store.bin"});
}

void TestCTcpFileStream::longerStreamKeepsTheAnnouncedBytes_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<qint64>("announced");
    // Rows: twelve bytes at once for four announced, four bytes and then four more, and three
    // bytes for an announced empty file.
    QTest::newRow("longer in one piece") << QByteArray("abcdefghijkl") << QByteArray() << qint64(4);
    QTest::newRow("more after the whole file") << QByteArray("abcd") << QByteArray("efgh") << qint64(4);
    QTest::newRow("bytes for an empty file") << QByteArray("xyz") << QByteArray() << qint64(0);
}

// A file that grew after it was offered streams longer than announced: the announced
// bytes are the file, the rest is dropped, and the reader ends without waiting for the
// sender to stop.
void TestCTcpFileStream::longerStreamKeepsTheAnnouncedBytes()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, later);
    QFETCH(qint64, announced);
    const QString store = m_dir->filePath("store.bin");
    QTcpSocket raw;
    CTcpFileReader* reader = StartReaderForRawPeer(announced, raw);
    QVERIFY(reader);
    QSignalSpy received(reader, &CTcpFileReader::sigReceived);
    QSignalSpy failed(reader, &CTcpFileReader::sigError);
    QSignalSpy progress(reader, &CTcpFileReader::sigProgress);
    raw.write(first);
    QVERIFY(raw.waitForBytesWritten(5000));
    if (!later.isEmpty()) {
        // Waits until the reader has reported the whole announced size in one report, so the later
        // bytes arrive only after the file is complete.
        QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 1, 5000);
        QCOMPARE(progress.at(0).at(3).toLongLong(), announced);
        raw.write(later);
        QVERIFY(raw.waitForBytesWritten(5000));
    }
    // raw never disconnects, so the reader must end on its own once it has the announced bytes.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(received.at(0).at(0).toString(), store);
    // For example, "abcdefghijkl" with 4 announced keeps "abcd", and the empty-file row keeps
    // nothing.
    QCOMPARE(ReadFile(store), first.left(int(announced)));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"store.bin"});
}

void TestCTcpFileStream::refusesOtherAddressesAndSecondConnection()
{
    const QString store = m_dir->filePath("store.bin");
    CTcpFileReader* reader = StartReader(5, store);
    QVERIFY(reader);
    const quint16 port = reader->serverPort();
    QSignalSpy received(reader, &CTcpFileReader::sigReceived);

    QTcpSocket stranger;
    // Bound to another loopback address, so this connection comes from an address the reader was
    // not told to expect.
    QVERIFY(stranger.bind(QHostAddress("127.0.0.2")));
    QSignalSpy strangerGone(&stranger, &QTcpSocket::disconnected);
    stranger.connectToHost("127.0.0.1", port);
    QVERIFY(stranger.waitForConnected(5000));
    stranger.write("EVIL!");
    // The reader drops the stranger; its "EVIL!" never reaches the store, which ends up holding
    // "hello".
    QVERIFY(strangerGone.wait(5000));

    QTcpSocket honest;
    honest.connectToHost("127.0.0.1", port);
    QVERIFY(honest.waitForConnected(5000));
    // Once the peer is in, the reader stops listening: a second connection is refused.
    QTRY_VERIFY_WITH_TIMEOUT(!reader->isListening(), 5000);
    QTcpSocket late;
    late.connectToHost("127.0.0.1", port);
    // With the listener closed, nothing accepts the late socket.
    QVERIFY(!late.waitForConnected(5000));

    honest.write("hello");
    QVERIFY(honest.waitForBytesWritten(5000));
    // The disconnect after exactly the five announced bytes completes the file.
    honest.disconnectFromHost();
    QVERIFY(received.wait(10000));
    QCOMPARE(ReadFile(store), QByteArray("hello"));
}

void TestCTcpFileStream::unreadableSourceEndsTheStream()
{
    const QString store = m_dir->filePath("store.bin");
    CTcpFileReader* reader = StartReader(7, store);
    QVERIFY(reader);
    QSignalSpy failed(reader, &CTcpFileReader::sigError);
    // The source does not exist; the QPointer shows whether the sender deletes itself.
    QPointer<CTcpFileSender> sender = new CTcpFileSender(m_dir->filePath("missing"), "127.0.0.1", this);
    QSignalSpy sent(sender.data(), &CTcpFileSender::sigSent);
    sender->connectToHost("127.0.0.1", reader->serverPort());
    QVERIFY(failed.wait(10000));
    // The reader reports an error, the sender never reports a send, and no store file is created.
    QCOMPARE(sent.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(sender.isNull(), 5000);
    QVERIFY(!QFile::exists(store));
}

void TestCTcpFileStream::idleReaderGivesUp()
{
    CTcpFileReader* reader = StartReader(7, m_dir->filePath("store.bin"));
    QVERIFY(reader);
    // 50 ms with nobody connecting is enough for the reader to give up, report an error and delete
    // itself.
    reader->setIdleTimeout(50);
    QPointer<CTcpFileReader> alive(reader);
    QSignalSpy failed(reader, &CTcpFileReader::sigError);
    QVERIFY(failed.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);
}

void TestCTcpFileStream::senderStreamsTheAnnouncedSize_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("announced");
    // Rows: a file larger than announced, one that grew past a chunk boundary, and one smaller
    // than announced. The sender's fourth argument is the announced size.
    QTest::newRow("file grew since the offer") << qint64(5000) << qint64(3000);
    QTest::newRow("file grew past a chunk") << CTcpFileSender::kChunkSize + 10 << CTcpFileSender::kChunkSize;
    QTest::newRow("file shrank since the offer") << qint64(3000) << qint64(5000);
}

// The sender streams what its offer announced: the first bytes of a file that grew,
// and a short stream (reported by the reader) for one that shrank.
void TestCTcpFileStream::senderStreamsTheAnnouncedSize()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, announced);
    const QByteArray bytes = Pattern(fileSize);
    const QString source = m_dir->filePath("source.bin");
    const QString store = m_dir->filePath("store.bin");
    QVERIFY(WriteFile(source, bytes));
    CTcpFileReader* reader = StartReader(announced, store);
    QVERIFY(reader);
    QSignalSpy received(reader, &CTcpFileReader::sigReceived);
    QSignalSpy failed(reader, &CTcpFileReader::sigError);
    auto* sender = new CTcpFileSender(source, "127.0.0.1", this, announced);
    QSignalSpy sent(sender, &CTcpFileSender::sigSent);
    sender->connectToHost("127.0.0.1", reader->serverPort());
    // Waits for either outcome, whichever row this is.
    QTRY_VERIFY_WITH_TIMEOUT(received.count() + failed.count() > 0, 30000);
    // When the file is at least as large as announced, the reader receives only the announced
    // prefix; for example, 3000 of 5000 bytes.
    if (fileSize >= announced) {
        QCOMPARE(received.count(), 1);
        QCOMPARE(sent.count(), 1);
        QVERIFY(ReadFile(store, kMissingFile) == bytes.left(int(announced)));
    } else {
        QCOMPARE(failed.count(), 1);
        // A file that shrank gives a short stream, so the store is never created.
        QVERIFY(!QFile::exists(store));
    }
}

void TestCTcpFileStream::senderEndsWhenEitherSideStops_data()
{
    QTest::addColumn<bool>("readerLeaves");
    QTest::newRow("the reader goes away") << true;
    QTest::newRow("the sender is aborted") << false;
}

// A stream cut from either end ends on both: the sender neither hangs nor takes the
// process down, and an aborted sender really closes the connection.
void TestCTcpFileStream::senderEndsWhenEitherSideStops()
{
    QFETCH(bool, readerLeaves);
    const QString source = m_dir->filePath("source.bin");
    QVERIFY(WriteFile(source, Pattern(3 * CTcpFileSender::kChunkSize)));
    QTcpServer server;
    // A plain server plays the reader, so the test decides when reading stops.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QPointer<CTcpFileSender> sender = new CTcpFileSender(source, "127.0.0.1", this);
    QSignalSpy sent(sender.data(), &CTcpFileSender::sigSent);
    sender->connectToHost("127.0.0.1", server.serverPort());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* stream = server.nextPendingConnection();
    // Caps what the socket takes from the network, so the sender cannot have pushed the whole file
    // before the cut.
    stream->setReadBufferSize(64 * 1024);
    // Waits for some data, so the cut falls mid-stream.
    QTRY_VERIFY_WITH_TIMEOUT(stream->bytesAvailable() > 0, 5000);
    if (readerLeaves) {
        stream->abort();
    } else {
        sender->abort();
        // Drains the incoming data so the close from the aborted sender is seen; reaching
        // UnconnectedState proves the abort closed the connection.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                stream->readAll();
                return stream->state() == QAbstractSocket::UnconnectedState;
            }(),
            5000);
    }
    // The sender either deletes itself or at least reaches UnconnectedState, and it does not hang.
    QTRY_VERIFY_WITH_TIMEOUT(sender.isNull() || sender->state() == QAbstractSocket::UnconnectedState, 10000);
    // A cut stream never counts as sent.
    QCOMPARE(sent.count(), 0);
}

// A reader that stops taking bytes would keep the sender, and its place among the
// transfers with that peer, for ever: the sender gives up after its idle limit.
void TestCTcpFileStream::senderGivesUpOnAStalledReader()
{
    const QString source = m_dir->filePath("source.bin");
    QVERIFY(WriteFile(source, Pattern(3 * CTcpFileSender::kChunkSize)));
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QPointer<CTcpFileSender> sender = new CTcpFileSender(source, "127.0.0.1", this);
    // A 200 ms idle limit keeps the wait short.
    sender->setIdleTimeout(200);
    QSignalSpy sent(sender.data(), &CTcpFileSender::sigSent);
    sender->connectToHost("127.0.0.1", server.serverPort());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* stream = server.nextPendingConnection();
    // Takes what fits in a small buffer and never reads it.
    stream->setReadBufferSize(64 * 1024);
    // The stalled sender deletes itself without any help from the reader side.
    QTRY_VERIFY_WITH_TIMEOUT(sender.isNull(), 10000);
    QCOMPARE(sent.count(), 0);
    // Less than the whole file arrived, so the sender gave up mid-stream rather than finishing.
    QVERIFY(stream->bytesAvailable() < 3 * CTcpFileSender::kChunkSize);
}

QTEST_GUILESS_MAIN(TestCTcpFileStream)
#include "tst_ctcpfilereader.moc"
