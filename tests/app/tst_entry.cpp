/*
 * Starts the built program, a probe built on its entry code and a compositor as separate
 * processes, each with a temporary home whose configuration, cache and data folders are redirected
 * so the test can read the settings and log. The tests check clean exits on SIGTERM and SIGINT,
 * the permissions and keys of settings written at a first start, the format of log lines, how a
 * first or later start picks its theme, and which display platform is chosen in a Wayland session.
 * They also cover clipboard use through XWayland, starting a companion program and the choice of
 * scene graph backend. Signals are sent only once /proc shows the process has installed a handler
 * for them.
 */
#include "app/entry.h"
#include "foundation/logger.h"
#include "qmlbridge/scenegraphbackend.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"
#include "support/logtext.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first-start message: the tests expect it on standard error and never in the log file.
const QByteArray kFirstStart = kLogFirstStartup;

int ModeOf(const QString& path)
{
    struct stat st;
    // Returns the permission bits, including setuid, setgid and sticky, or -1 when stat fails; a
    // file only its owner may read and write gives 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A HOME of its own for one run of a program, with the display and session of this test.
struct Home
{
    // Removed with the Home, so every run starts with no settings and no log.
    QTemporaryDir dir;
    QString ini() const { return dir.path() + "/.config/Varnekit.ini"; }
    QString log() const { return dir.path() + "/.cache/Tesmar/Varnekit/Varnekit.log"; }
    QProcessEnvironment environment() const
    {
        // Starts from this test's environment so the display and session variables stay, and moves
        // only HOME and the per-user folders into the temporary directory.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.path() + "/.config");
        env.insert("XDG_CACHE_HOME", dir.path() + "/.cache");
        env.insert("XDG_DATA_HOME", dir.path() + "/.local/share");
        return env;
    }
};

// True once the process has its own handler for sig (SigCgt in /proc/<pid>/status).
bool CatchesSignal(qint64 pid, int sig)
{
    const QByteArray status = ReadFile(QString("/proc/%1/status").arg(pid));
    const QRegularExpressionMatch match = QRegularExpression("^SigCgt:\\s*([0-9a-f]+)$",
                                                             QRegularExpression::MultilineOption)
                                              .match(QString::fromLatin1(status));
    // SigCgt is a hex mask with bit sig-1 set for each caught signal: for SIGTERM, 15, the test
    // reads bit 14, value 0x4000. A status without that line gives false.
    return match.hasMatch() && (match.captured(1).toULongLong(nullptr, 16) >> (sig - 1)) & 1;
}

// A Wayland session beside the X server: a headless weston whose socket lies
// in the session's runtime folder. Without a compositor Qt would quietly fall
// back to X11 by itself.
class WaylandSession
{
public:
    explicit WaylandSession(const ProgramHome& home)
        : m_socket(home.Path() + "/runtime/" + kSocket)
    {
        // The compositor shares the environment of the home the program uses, so both agree on the
        // runtime folder that holds the socket; its output is discarded.
        m_weston.setProcessEnvironment(home.Environment());
        m_weston.setStandardOutputFile(QProcess::nullDevice());
        m_weston.setStandardErrorFile(QProcess::nullDevice());
        m_weston.start("weston", {"--backend=headless-backend.so", QString("--socket=") + kSocket, "--idle-time=0"});
    }
    ~WaylandSession()
    {
        // Asks it to stop, kills it if it has not exited within ten seconds, then waits again so
        // the process is reaped before the QProcess goes away.
        m_weston.terminate();
        if (!m_weston.waitForFinished(10000))
            m_weston.kill();
        m_weston.waitForFinished();
    }
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // True once the compositor takes clients.
    bool WaitReady()
    {
        // Waits up to 15 s for the socket to appear but stops early if the compositor exits; the
        // final state check turns such an exit into false.
        return m_weston.waitForStarted()
            && QTest::qWaitFor([this] { return QFileInfo::exists(m_socket) || m_weston.state() != QProcess::Running; },
                               15000)
            && m_weston.state() == QProcess::Running;
    }
    // What a program started in the session finds in its environment.
    static QProcessEnvironment Variables()
    {
        // Only the two session variables; callers merge them into a full environment so the
        // program finds the display named by the socket.
        QProcessEnvironment env;
        env.insert("WAYLAND_DISPLAY", kSocket);
        env.insert("XDG_SESSION_TYPE", "wayland");
        return env;
    }

private:
    // One name serves as the compositor's argument, the socket path and the program's
    // WAYLAND_DISPLAY.
    static constexpr char kSocket[] = "varnekit-test-wayland";
    QString m_socket;
    QProcess m_weston;
};

// A log line starts with the bracketed date and time to the millisecond, 25 characters, then two
// spaces: 27 in all, which is why lines are cut with mid(27).
const QRegularExpression kLogLine(R"(^\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\]  )");

} // namespace

class TestEntry : public QObject
{
    Q_OBJECT
private slots:
    void programStartsAndEndsCleanlyOnSignal_data();
    void programStartsAndEndsCleanlyOnSignal();
    void firstAndLaterStart_data();
    void firstAndLaterStart();
    void platformInAWaylandSession_data();
    void platformInAWaylandSession();
    void programUsesTheX11ClipboardInAWaylandSession();
    void ownProgramPathIgnoresBareName();
    void startCompanion_data();
    void startCompanion();
    void programChoosesItsSceneGraph_data();
    void programChoosesItsSceneGraph();
};

void TestEntry::programStartsAndEndsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestEntry::programStartsAndEndsCleanlyOnSignal()
{
    QFETCH(int, sig);
    Home home;
    QProcess program;
    program.setProcessEnvironment(home.environment());
    program.start(VARNEKIT_BUNDLE_DIR "/bin/Varnekit", QStringList());
    QVERIFY(program.waitForStarted());
    // A signal sent before the handler is in place would meet its default action and end the
    // process abnormally, so the test waits up to 30 s for the caught bit.
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(program.processId(), sig), 30000);
    QVERIFY(::kill(pid_t(program.processId()), sig) == 0);
    QVERIFY(program.waitForFinished(30000));
    // A normal exit with code 0 shows the signal was handled as a request to quit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The settings hold only what a first start writes (the theme; the version
    // once the version check has run), for the owner's eyes only.
    QCOMPARE(ModeOf(home.ini()), 0600);
    const QStringList keys = QSettings(home.ini(), QSettings::IniFormat).allKeys();
    QVERIFY(keys.contains("app_theme_color"));
    for (const QString& key : keys)
        QVERIFY2(key == "app_theme_color" || key == "app_version", qPrintable(key));

    const QStringList lines = QString::fromUtf8(ReadFile(home.log())).split('\n');
    QVERIFY2(lines.size() >= 2, qPrintable(home.log()));
    // The first log line, without its time stamp, names the log file itself in quotes.
    QCOMPARE(lines.first().mid(27), LogText({kLogOpened, '"' + home.log() + '"'}));
    QStringList texts;
    for (const QString& line : lines) {
        // Only lines starting with a bracket are checked for the stamp; others, such as an empty
        // piece left by a final newline, pass.
        if (line.startsWith('['))
            QVERIFY2(kLogLine.match(line).hasMatch(), qPrintable(line));
        texts << line.mid(27);
    }
    // The exit entry carries the code 0 and an empty last field.
    QVERIFY(texts.contains(LogText({kLogExit, "0", ""})));
    QVERIFY(program.readAllStandardError().contains(kFirstStart));
    QVERIFY(!lines.join('\n').contains(kFirstStart));
}

void TestEntry::firstAndLaterStart_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("storedTheme"); // empty: first start, no settings yet
    QTest::addColumn<bool>("first");
    QTest::addColumn<QString>("theme");
    // At a first start a light desktop gives the stored value "true" and a dark one "false"; at a
    // later start the stored value wins whatever the desktop is.
    QTest::newRow("first start, light desktop") << "light"
                                                << "" << true << "true";
    QTest::newRow("first start, dark desktop") << "dark"
                                               << "" << true << "false";
    QTest::newRow("later start, dark desktop") << "dark"
                                               << "true" << false << "true";
    QTest::newRow("later start, light desktop") << "light"
                                                << "false" << false << "false";
}

void TestEntry::firstAndLaterStart()
{
    QFETCH(QString, desktop);
    QFETCH(QString, storedTheme);
    QFETCH(bool, first);
    QFETCH(QString, theme);
    Home home;
    // For a later start the settings already hold a version and a theme; the block ends before the
    // probe starts, so QSettings is destroyed and its values are written to the file first.
    if (!first) {
        QSettings stored(home.ini(), QSettings::IniFormat);
        stored.setValue("app_version", "1.5.1");
        stored.setValue("app_theme_color", storedTheme);
    }
    QProcess probe;
    probe.setProcessEnvironment(home.environment());
    probe.start(TEST_PROGRAM_DIR "/entry_probe", {desktop});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);

    // Standard error carries the first-start message only when no settings existed.
    QCOMPARE(probe.readAllStandardError().contains(kFirstStart), first);
    const QByteArray log = ReadFile(home.log());
    QVERIFY(log.contains("probe done"));
    QVERIFY(log.contains("autostart true"));
    QVERIFY(!log.contains(kFirstStart));
    // At a first start the theme follows the desktop; later it keeps the stored value even when
    // the desktop differs.
    QCOMPARE(QSettings(home.ini(), QSettings::IniFormat).value("app_theme_color").toString(), theme);
}

void TestEntry::platformInAWaylandSession_data()
{
    QTest::addColumn<QString>("chosen"); // QT_QPA_PLATFORM as the user set it
    QTest::addColumn<QString>("platform");
    // With nothing set the program uses X11 through xcb even in a Wayland session, while a
    // platform the user sets in QT_QPA_PLATFORM is kept.
    QTest::newRow("nothing chosen") << ""
                                    << "xcb";
    QTest::newRow("the user's choice") << "wayland"
                                       << "wayland";
}

void TestEntry::platformInAWaylandSession()
{
    QFETCH(QString, chosen);
    QFETCH(QString, platform);
    ProgramHome home;
    WaylandSession session(home);
    // The compositor must already take clients, or the probe would not start in a working Wayland
    // session.
    QVERIFY(session.WaitReady());
    QProcessEnvironment env = home.Environment();
    env.insert(WaylandSession::Variables());
    if (!chosen.isEmpty())
        env.insert("QT_QPA_PLATFORM", chosen);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(TEST_PROGRAM_DIR "/entry_probe", {"light"});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    const QByteArray log = ReadFile(home.Log());
    // On failure the whole log is printed.
    QVERIFY2(log.contains(LogText({"platform", '"' + platform + '"'}).toUtf8()), log.constData());
}

// Through XWayland the program reads and writes the clipboard that X11
// programs share: at a first start the usage text lands there.
void TestEntry::programUsesTheX11ClipboardInAWaylandSession()
{
    ProgramHome home;
    // Stored before the program starts, so this run reads it from its settings.
    home.SetSetting("app_autoupdate", false);
    WaylandSession session(home);
    QVERIFY(session.WaitReady());
    VarnekitProcess program(home, WaylandSession::Variables());
    // The program runs with the Wayland variables added to its home's environment; its standard
    // error explains a failure to come up.
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    // Polls the HTML content of the X11 clipboard for up to 10 s until the usage heading appears.
    QTRY_VERIFY_WITH_TIMEOUT(
        ToolOutput("xclip", {"-selection", "clipboard", "-o", "-t", "text/html"}).contains("<h1>Usage:</h1>"), 10000);
    // Terminate must report exit code 0.
    QCOMPARE(program.Terminate(), 0);
}

void TestEntry::ownProgramPathIgnoresBareName()
{
    // A bare name with no folder is not used as given: the result is the running executable's
    // path, here the test's own.
    QCOMPARE(OwnProgramPath("Varnekit"), QCoreApplication::applicationFilePath());
}

void TestEntry::startCompanion_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("companion in a folder with blanks") << true;
    QTest::newRow("companion missing") << false;
}

// The companion of a copied bundle is a stand-in that records how it was started.
void TestEntry::startCompanion()
{
    QFETCH(bool, present);
    QTemporaryDir dir;
    // Blanks in both folder names check that the companion's path reaches it in one piece.
    const QString bundle = dir.path() + "/My Apps/Varnekit kit";
    QVERIFY(QDir().mkpath(bundle + "/bin") && QDir().mkpath(bundle + "/" VARNEKIT_COMPANION_DIR));
    QVERIFY(QFile::copy(VARNEKIT_BUNDLE_DIR "/bin/Varnekit", bundle + "/bin/Varnekit"));
    if (present)
        QVERIFY(QFile::copy(TEST_PROGRAM_DIR "/record_start", bundle + "/" VARNEKIT_COMPANION_DIR "/VarnekitHelper"));
    const QString record = dir.path() + "/record";
    // Set in this process's environment so the started companion inherits it and knows where to
    // write its record.
    qputenv("VARNEKIT_TEST_RECORD", QFile::encodeName(record));

    // Returns whether the companion was started; with none in the bundle it returns false.
    QCOMPARE(StartCompanion(bundle + "/bin/Varnekit"), present);
    if (present) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 30000);
        // The record holds started and, on the next line, the id of this test process, which
        // called StartCompanion.
        QCOMPARE(ReadFile(record), "started\n" + QByteArray::number(QCoreApplication::applicationPid()));
    }
}

void TestEntry::programChoosesItsSceneGraph_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("probe_beside");
    QTest::addColumn<QString>("chosen");
    // The test's X server draws OpenGL with Mesa's software rasterisers.
    QTest::newRow("software OpenGL") << "" << true << R"("software" for "(llvmpipe|softpipe))";
    QTest::newRow("the user's choice") << "opengl" << true << R"("opengl" from QT_QUICK_BACKEND$)";
    // Without the probe the program logs software with an empty renderer name.
    QTest::newRow("no probe beside the program") << "" << false << R"("software" for ""$)";
}

// The real program, copied into a bundle of its own with or without its probe.
void TestEntry::programChoosesItsSceneGraph()
{
    QFETCH(QString, variable);
    QFETCH(bool, probe_beside);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // The bundle has only bin and the companion folder, so the probe is found only where the row
    // puts it.
    QVERIFY(QDir().mkpath(dir.path() + "/bin") && QDir().mkpath(dir.path() + "/" VARNEKIT_COMPANION_DIR));
    QVERIFY(QFile::copy(VARNEKIT_BUNDLE_DIR "/bin/Varnekit", dir.path() + "/bin/Varnekit"));
    if (probe_beside)
        QVERIFY(QFile::copy(VARNEKIT_BUNDLE_DIR "/" VARNEKIT_COMPANION_DIR "/VarnekitGLProbe",
                            dir.path() + "/" VARNEKIT_COMPANION_DIR "/VarnekitGLProbe"));
    Home home;
    QProcessEnvironment env = home.environment();
    // Both backend variables are removed so the test runner's own setting cannot decide the
    // choice.
    env.remove(kQuickBackendVariable);
    env.remove(kLegacyQuickBackendVariable);
    if (!variable.isEmpty())
        env.insert(kQuickBackendVariable, variable);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(dir.path() + "/bin/Varnekit", QStringList());
    QVERIFY(program.waitForStarted());
    // chosen is itself a regular expression appended after the escaped scene graph prefix; the
    // multiline option lets $ end a single log line.
    const QRegularExpression line(QRegularExpression::escape(kLogSceneGraph) + ' ' + chosen,
                                  QRegularExpression::MultilineOption);
    // The choice is logged while the program runs, so the log is polled for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(ReadFile(home.log())).contains(line), 30000);
    // The same wait for a SIGTERM handler as above, so the program can be stopped and exit with
    // code 0.
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(program.processId(), SIGTERM), 30000);
    QVERIFY(::kill(pid_t(program.processId()), SIGTERM) == 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
