/*
 * Checks that LoginBackoff counts each address's recent wrong passwords, turns them into a
 * doubling wait capped at 8 s, forgets them on a login or ten minutes after the last one, and
 * evicts the address with the oldest failure past a fixed bound. Times are passed in as
 * milliseconds, so no test waits on a clock.
 */
#include "dataSync/loginbackoff.h"
#include "dataSync/transferlimits.h"

#include <QTest>

namespace {

const QString kAddress = QStringLiteral("10.0.0.1");
const QString kOther = QStringLiteral("10.0.0.2");
constexpr qint64 kMinute = 60 * 1000;

} // namespace

class TestLoginBackoff : public QObject
{
    Q_OBJECT
private slots:
    void delayFollowsRecentFailures_data();
    void delayFollowsRecentFailures();
    void addressesWaitApart();
    void rememberedAddressesAreBounded();
};

void TestLoginBackoff::delayFollowsRecentFailures_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<qint64>("later");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("none") << 0 << qint64(0) << 0;
    QTest::newRow("one, at once") << 1 << qint64(0) << 1000;
    QTest::newRow("three, at once") << 3 << qint64(0) << 4000;
    QTest::newRow("six, a minute later") << 6 << kMinute << 8000;
    QTest::newRow("six, just under ten minutes later") << 6 << 10 * kMinute - 1 << 8000;
    // The wait still holds 1 ms before ten minutes after the last failure and is gone at exactly
    // ten minutes.
    QTest::newRow("six, ten minutes later") << 6 << 10 * kMinute << 0;
}

// Wrong passwords in a row make the next login wait, at most 8 s, until ten minutes
// after the last of them.
void TestLoginBackoff::delayFollowsRecentFailures()
{
    QFETCH(int, failures);
    QFETCH(qint64, later);
    QFETCH(int, delayMs);
    LoginBackoff backoff;
    // Each failure is stamped a second after the last, so now ends at the last one: three fall at
    // 301000, 302000 and 303000, and the wait read at 303000 is 4000.
    qint64 now = 5 * kMinute;
    for (int i = 0; i < failures; ++i)
        backoff.Failed(kAddress, now += 1000);
    QCOMPARE(backoff.DelayMs(kAddress, now + later), delayMs);
}

void TestLoginBackoff::addressesWaitApart()
{
    LoginBackoff backoff;
    for (int i = 0; i < 5; ++i)
        backoff.Failed(kAddress, 1000);
    QCOMPARE(backoff.DelayMs(kOther, 1000), 0);
    backoff.Failed(kOther, 2000);
    QCOMPARE(backoff.DelayMs(kOther, 2000), 1000);
    QCOMPARE(backoff.DelayMs(kAddress, 2000), 8000);
    // A login forgets the address's failures.
    backoff.Succeeded(kAddress);
    QCOMPARE(backoff.DelayMs(kAddress, 2000), 0);
    QCOMPARE(backoff.DelayMs(kOther, 2000), 1000);
    // A failure after the others were forgotten counts as the first.
    backoff.Failed(kOther, 3000);
    // By then the failures at 2000 and 3000 are both ten minutes old, so only this one counts and
    // the wait is 1000.
    backoff.Failed(kOther, 3000 + 10 * kMinute);
    QCOMPARE(backoff.DelayMs(kOther, 3000 + 10 * kMinute), 1000);
}

// Past the bound the stalest address is forgotten, not an arbitrary one.
void TestLoginBackoff::rememberedAddressesAreBounded()
{
    LoginBackoff backoff;
    const int bound = TransferLimits::kMaxRememberedAddresses;
    for (int i = 0; i <= bound; ++i)
        backoff.Failed(QString("10.1.%1.%2").arg(i / 256).arg(i % 256), i == 1 ? 0 : 1000 + i);
    QCOMPARE(backoff.Remembered(), bound);
    QCOMPARE(backoff.DelayMs("10.1.0.1", 2000), 0);
    QCOMPARE(backoff.DelayMs("10.1.0.0", 2000), 1000);
    QCOMPARE(backoff.DelayMs(QString("10.1.%1.%2").arg(bound / 256).arg(bound % 256), 2000), 1000);
}

QTEST_GUILESS_MAIN(TestLoginBackoff)
#include "tst_loginbackoff.moc"
