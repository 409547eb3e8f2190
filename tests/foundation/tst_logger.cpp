// The logger is process-wide and set up once, so each case runs the small
// program log_probe in a child process and looks at what it left behind.
#include "foundation/logger.h"
#include "support/logtext.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Largest size in bytes that these cases allow any log file to reach; each rotated file must also
// come within one line of it.
constexpr qint64 kMaxFileSize = 5242880;

// Outcome of one probe run; exitCode stays -1 when the probe timed out or crashed, so a caller's
// comparison with 0 then fails.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs log_probe with args and waits up to 120 s. A non-empty timeZone is set as TZ on a copy of
// the current environment, while an empty one leaves the inherited environment as it is. Output is
// read only after a normal exit.
Run RunProbe(const QStringList& args, const QString& timeZone = QString())
{
    QProcess probe;
    if (!timeZone.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", timeZone);
        probe.setProcessEnvironment(env);
    }
    probe.start(TEST_PROGRAM_DIR "/log_probe", args);
    Run run;
    if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = probe.exitCode();
    run.out = probe.readAllStandardOutput();
    run.err = probe.readAllStandardError();
    return run;
}

// "[2026/12/06 14:03:07.250]  text": the stamp and the text of each line.
const QRegularExpression kLine(R"(^\[(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3})\]  (.*)$)");

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void linesHaveTheFormatInLocalTime();
    void earlierFileIsAppendedTo();
    void rotatesKeepingThreeFiles();
    void earlierFileCountsTowardTheLimit();
    void missingFolderFallsBackToStandardOutput();
    void fatalMessageReachesTheFile();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_log;
};

// Each case gets a fresh temporary folder, and resetting the pointer deletes the previous case's
// folder along with its files.
void TestLogger::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_log = m_dir->filePath("Varnekit.log");
}

void TestLogger::linesHaveTheFormatInLocalTime()
{
    // Local time far from UTC, so a stamp in UTC would be caught.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // In POSIX TZ syntax "XYZ-5:45" puts local time 5 h 45 min ahead of UTC.
    const Run run = RunProbe({m_log, "lines"}, "XYZ-5:45");
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    QCOMPARE(run.exitCode, 0);

    // The file ends with a line break, so the split leaves an empty last part, which the empty
    // string closing texts matches and the loop stops before. The non-ASCII line checks that text
    // reaches the file as UTF-8 unchanged.
    const QStringList lines = QString::fromUtf8(ReadFile(m_log)).split('\n');
    const QStringList texts{LogText({kLogOpened, '"' + m_log + '"'}), "debug line", "warning line",
                            QString::fromUtf8("Gr\u00fc\u00dfe \u2013 \u65e5\u672c\u8a9e \u2713"), ""};
    QCOMPARE(lines.size(), texts.size());
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch match = kLine.match(lines[i]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
        QCOMPARE(match.captured(2), texts[i]);
        // The stamp is read as UTC and then shifted back 5 h 45 min, so a stamp of 14:03:07 gives
        // 08:18:07 UTC. That time must fall inside the run's window, which is padded by a second
        // on each side.
        QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy/MM/dd HH:mm:ss.zzz");
        stamp.setTimeSpec(Qt::UTC);
        stamp = stamp.addSecs(-(5 * 3600 + 45 * 60));
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(lines[i]));
    }
    // While the file is open, messages go only to the file and not to either output stream.
    QVERIFY(!run.out.contains("debug line"));
    QVERIFY(!run.err.contains("debug line"));
}

void TestLogger::earlierFileIsAppendedTo()
{
    QCOMPARE(RunProbe({m_log, "lines"}).exitCode, 0);
    const QByteArray first = ReadFile(m_log);
    QCOMPARE(RunProbe({m_log, "lines"}).exitCode, 0);
    const QByteArray both = ReadFile(m_log);
    // The second run appends: the first run's bytes stay as the prefix, and each run adds one
    // opened line and one debug line.
    QVERIFY(both.startsWith(first));
    QCOMPARE(both.count("debug line"), 2);
    QCOMPARE(both.count(QByteArray(kLogOpened) + " \""), 2);
}

void TestLogger::rotatesKeepingThreeFiles()
{
    // About 1028 bytes a line: well over four files' worth.
    QCOMPARE(RunProbe({m_log, "fill", "25000"}).exitCode, 0);
    // Sorted by name, the numbered files come first, because '1' sorts before 'l'.
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"Varnekit.1.log", "Varnekit.2.log", "Varnekit.3.log", "Varnekit.log"}));
    for (const QString& name : files) {
        const qint64 size = QFileInfo(m_dir->filePath(name)).size();
        QVERIFY2(size <= kMaxFileSize, qPrintable(name));
        if (name != "Varnekit.log")
            QVERIFY2(size > kMaxFileSize - 1100, qPrintable(name));
        const QByteArray all = ReadFile(m_dir->filePath(name));
        // Every file starts with a whole stamped line, so no line is split across two files.
        QVERIFY2(kLine.match(QString::fromUtf8(all.left(all.indexOf('\n')))).hasMatch(), qPrintable(name));
    }
}

void TestLogger::earlierFileCountsTowardTheLimit()
{
    QFile old(m_log);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // This leaves only 39 bytes below the limit, too little for the probe's first line, so the
    // earlier file must rotate to Varnekit.1.log before anything is written.
    QVERIFY(old.write(QByteArray(kMaxFileSize - 40, 'p') + '\n') == kMaxFileSize - 39);
    old.close();

    QCOMPARE(RunProbe({m_log, "lines"}).exitCode, 0);
    const QByteArray rotated = ReadFile(m_dir->filePath("Varnekit.1.log"));
    QVERIFY(rotated.startsWith("pppp"));
    QVERIFY(rotated.size() <= kMaxFileSize);
    const QByteArray current = ReadFile(m_log);
    QVERIFY(current.contains("warning line"));
    QVERIFY(!current.contains("pppp"));
}

void TestLogger::missingFolderFallsBackToStandardOutput()
{
    const QString log = m_dir->filePath("missing/Varnekit.log");
    const Run run = RunProbe({log, "lines"});
    QCOMPARE(run.exitCode, 0);
    // With the folder missing, the failure report comes first on standard output and the probe's
    // lines follow it there; the folder itself is never created.
    const int failed = run.out.indexOf(QByteArray(kLogInitFailed) + " ");
    QVERIFY2(failed >= 0, run.out.constData());
    QVERIFY(run.out.indexOf("debug line") > failed);
    QVERIFY(run.out.indexOf("warning line") > failed);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("missing")));
}

// qFatal ends the probe with a crash exit, yet the fatal line must already be in the file,
// together with the debug line logged before it.
void TestLogger::fatalMessageReachesTheFile()
{
    QProcess probe;
    probe.start(TEST_PROGRAM_DIR "/log_probe", {m_log, "fatal"});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    const QByteArray log = ReadFile(m_log);
    QVERIFY(log.contains("debug line"));
    QVERIFY2(log.contains("fatal line"), log.constData());
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
