#include "dataSync/hostcontainer.h"

#include <QTest>
#include <QWebSocket>

class TestHostContainer : public QObject
{
    Q_OBJECT
private slots:
    void missingPeerIsLoggedUnderItsNumber();
};

// The log tells the two lookups apart by the numbers they are known by.
void TestHostContainer::missingPeerIsLoggedUnderItsNumber()
{
    HostContainer hosts;
    QTest::ignoreMessage(QtWarningMsg, "63 HostInfo *HostContainer::getHost(QWebSocket *) const");
    QVERIFY(!hosts.getHost(static_cast<QWebSocket*>(nullptr)));
    QTest::ignoreMessage(QtWarningMsg, "51 HostInfo *HostContainer::getHost(const QString &) const");
    QVERIFY(!hosts.getHost(QString("10.0.0.1")));
}

QTEST_GUILESS_MAIN(TestHostContainer)
#include "tst_hostcontainer.moc"
