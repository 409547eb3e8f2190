// VarnekitHelper from the build, copied into a bundle whose path has blanks;
// its bin/Varnekit is a stand-in that records that it was started.
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each test gets a new bundle from init, so the state of one test never reaches the next.
class TestHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void waitsForTheOldProcessThenStartsTheProgram();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void programMissing();

private:
    // Valid only after init has set m_bundle. It names the helper copied into this test's bundle,
    // not the one in the build.
    QString Helper() const { return m_bundle + "/" VARNEKIT_COMPANION_DIR "/VarnekitHelper"; }
    // Gives the helper's exit code. It gives -1 when the helper runs past 60 s or crashes, so a
    // hang or a crash can never match an expected code such as 1 or 2.
    int RunHelper(const QStringList& args);

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_bundle;
    QString m_record;
};

void TestHelper::init()
{
    // Resetting the pointer deletes the previous temporary directory, together with its bundle and
    // record file.
    m_dir.reset(new QTemporaryDir);
    m_bundle = m_dir->path() + "/My Apps/Varnekit kit";
    m_record = m_dir->path() + "/record";
    QVERIFY(QDir().mkpath(m_bundle + "/bin") && QDir().mkpath(m_bundle + "/" VARNEKIT_COMPANION_DIR));
    QVERIFY(QFile::copy(VARNEKIT_BUNDLE_DIR "/" VARNEKIT_COMPANION_DIR "/VarnekitHelper", Helper()));
    QVERIFY(QFile::copy(TEST_PROGRAM_DIR "/record_start", m_bundle + "/bin/Varnekit"));
    // Set in this process's environment, so every process started afterwards inherits the record
    // path.
    qputenv("VARNEKIT_TEST_RECORD", QFile::encodeName(m_record));
}

int TestHelper::RunHelper(const QStringList& args)
{
    QProcess helper;
    helper.start(Helper(), args);
    if (!helper.waitForFinished(60000) || helper.exitStatus() != QProcess::NormalExit)
        return -1;
    return helper.exitCode();
}

void TestHelper::waitsForTheOldProcessThenStartsTheProgram()
{
    QProcess old;
    old.start(m_bundle + "/bin/Varnekit", {"--wait"});
    QVERIFY(old.waitForStarted());
    QProcess helper;
    // The helper's only argument is the old process's id. refusesBadArguments shows that anything
    // else is refused.
    helper.start(Helper(), {QString::number(old.processId())});
    QVERIFY(helper.waitForStarted());

    // However long the old one takes, nothing starts before it has ended.
    QTest::qWait(700);
    QCOMPARE(helper.state(), QProcess::Running);
    QVERIFY(!QFile::exists(m_record));

    // Ending the old process is what lets the helper go on. The record is then polled for up to 30
    // s, because it can appear after the helper has already exited.
    old.terminate();
    QVERIFY(old.waitForFinished());
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 30000);
    QCOMPARE(ReadFile(m_record), QByteArray("started\n"));
}

void TestHelper::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("none") << QStringList();
    QTest::newRow("not a number") << QStringList{"abc"};
    QTest::newRow("zero") << QStringList{"0"};
    QTest::newRow("negative") << QStringList{"-5"};
    QTest::newRow("two") << QStringList{"1", "2"};
}

void TestHelper::refusesBadArguments()
{
    QFETCH(QStringList, args);
    // Every bad argument list gives exit code 2, and nothing is recorded.
    QCOMPARE(RunHelper(args), 2);
    QVERIFY(!QFile::exists(m_record));
}

void TestHelper::programMissing()
{
    QVERIFY(QFile::remove(m_bundle + "/bin/Varnekit"));
    // The argument is valid here (this test's own id), so exit code 1 stands for the missing
    // program, as distinct from the 2 given for bad arguments.
    QCOMPARE(RunHelper({QString::number(QCoreApplication::applicationPid())}), 1);
}

QTEST_GUILESS_MAIN(TestHelper)
#include "tst_helper.moc"
