#include "foundation/cthread.h"

#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <atomic>

class TestThread : public QObject
{
    Q_OBJECT
private slots:
    // A plain QThread destroyed while it runs ends the process.
    void destroyingARunningThreadStopsIt_data();
    void destroyingARunningThreadStopsIt();
};

void TestThread::destroyingARunningThreadStopsIt_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("job_ms"); // work the thread is doing when it is destroyed
    QTest::newRow("never started") << false << 0;
    QTest::newRow("idle in its event loop") << true << 0;
    QTest::newRow("busy with a job") << true << 300;
}

// Destroying it quits the event loop and then waits, however long the thread's
// current work takes: the work ends whole, and the thread has finished when
// delete returns.
void TestThread::destroyingARunningThreadStopsIt()
{
    QFETCH(bool, start);
    QFETCH(int, job_ms);
    auto* thread = new CThread;
    QSemaphore running;
    std::atomic<bool> job_done{false};
    std::atomic<bool> finished{false};
    connect(
        thread, &QThread::started, thread,
        [&running, &job_done, job_ms] {
            // The job comes through the thread's event loop, as a worker's would;
            // an idle thread's job is empty and the loop then waits.
            QTimer::singleShot(0, [&running, &job_done, job_ms] {
                running.release();
                QThread::msleep(job_ms); // a busy thread's job outlasts the start of the delete by far
                job_done = true;
            });
        },
        Qt::DirectConnection);
    connect(
        thread, &QThread::finished, thread, [&finished] { finished = true; }, Qt::DirectConnection);
    if (start) {
        thread->start();
        QVERIFY(running.tryAcquire(1, 10000));
    }
    delete thread;
    QCOMPARE(job_done.load(), start);
    QCOMPARE(finished.load(), start);
}

QTEST_GUILESS_MAIN(TestThread)
#include "tst_cthread.moc"
