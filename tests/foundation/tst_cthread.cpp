#include "foundation/cthread.h"

#include <QTest>

class TestThread : public QObject
{
    Q_OBJECT
private slots:
    // A plain QThread destroyed while its event loop runs ends the process.
    void destroyingARunningThreadStopsIt();
};

void TestThread::destroyingARunningThreadStopsIt()
{
    auto* thread = new CThread;
    thread->start();
    QVERIFY(thread->isRunning());
    delete thread;
}

QTEST_GUILESS_MAIN(TestThread)
#include "tst_cthread.moc"
