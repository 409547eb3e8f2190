#include "app/csingleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The running instance's side of the hand-over, talked to as any local program
// could: only the one request does anything, and nothing else holds a connection.
class TestCSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laterStartAtLoginAsksNothing();
    void channelAnswersOnlyItsRequest_data();
    void channelAnswersOnlyItsRequest();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CSingleInstance> m_running;
};

void TestCSingleInstance::initTestCase()
{
    QCoreApplication::setApplicationName("Varnekit");
    m_running = std::make_unique<CSingleInstance>(m_dir.filePath("Varnekit.lock"));
    QCOMPARE(m_running->Take(true), CSingleInstance::Claim::First);
    QVERIFY(m_running->Listen());
    // In the private temporary folder, which only this user can enter.
    const QFileInfo folder(QFileInfo(CSingleInstance::ChannelPath()).absolutePath());
    QCOMPARE(folder.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void TestCSingleInstance::laterStartAtLoginAsksNothing()
{
    QSignalSpy asked(m_running.get(), &CSingleInstance::sigShowRequested);
    CSingleInstance later(m_dir.filePath("Varnekit.lock"));
    QCOMPARE(later.Take(false), CSingleInstance::Claim::HandedOver);
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), 0);
}

void TestCSingleInstance::channelAnswersOnlyItsRequest_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("show") << QByteArray(CSingleInstance::kShowRequest) << QByteArray(CSingleInstance::kShownReply);
    QTest::newRow("another word") << QByteArray("quit\n") << QByteArray();
    QTest::newRow("show and more") << QByteArray("show please\n") << QByteArray();
    QTest::newRow("no end of line") << QByteArray(100, 'x') << QByteArray();
}

void TestCSingleInstance::channelAnswersOnlyItsRequest()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QSignalSpy asked(m_running.get(), &CSingleInstance::sigShowRequested);
    QLocalSocket client;
    QSignalSpy closed(&client, &QLocalSocket::disconnected);
    client.connectToServer(CSingleInstance::ChannelPath());
    QVERIFY(client.waitForConnected(5000));
    client.write(request);
    // The running instance ends every connection once it has read a request.
    QVERIFY(closed.wait(5000));
    QCOMPARE(client.readAll(), reply);
    QCOMPARE(asked.count(), reply.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TestCSingleInstance)
#include "tst_csingleinstance.moc"
