#include "dataSync/ctransferparser.h"
#include "dataSync/hostcontainer.h"
#include "dataSync/syncclocks.h"

#include <QTest>

// The waits the program runs on, as peers of other versions expect them. Tests run on
// shorter ones, so only this tells when these change.
class TestSyncClocks : public QObject
{
    Q_OBJECT
private slots:
    void shippedClocks_data();
    void shippedClocks();
};

void TestSyncClocks::shippedClocks_data()
{
    HostContainer hosts;
    const SyncClocks clocks = CTransferParser(&hosts).Clocks();
    QTest::addColumn<int>("actualMs");
    QTest::addColumn<int>("shippedMs");
    QTest::newRow("ping") << clocks.pingIntervalMs << 30000;
    QTest::newRow("silence") << clocks.silentPeerMs << 90000;
    QTest::newRow("login limit") << clocks.loginTimeoutMs << 10000;
    // The wait before a login after that many wrong passwords in a row.
    QTest::newRow("no wrong password") << clocks.LoginDelayMs(0) << 0;
    QTest::newRow("one") << clocks.LoginDelayMs(1) << 1000;
    QTest::newRow("two") << clocks.LoginDelayMs(2) << 2000;
    QTest::newRow("three") << clocks.LoginDelayMs(3) << 4000;
    QTest::newRow("four") << clocks.LoginDelayMs(4) << 8000;
    QTest::newRow("five") << clocks.LoginDelayMs(5) << 8000;
    QTest::newRow("six") << clocks.LoginDelayMs(6) << 8000;
    QTest::newRow("many") << clocks.LoginDelayMs(1000) << 8000;
    QTest::newRow("more than an int shifts") << clocks.LoginDelayMs(1 << 30) << 8000;
}

void TestSyncClocks::shippedClocks()
{
    QFETCH(int, actualMs);
    QFETCH(int, shippedMs);
    QCOMPARE(actualMs, shippedMs);
}

QTEST_GUILESS_MAIN(TestSyncClocks)
#include "tst_syncclocks.moc"
