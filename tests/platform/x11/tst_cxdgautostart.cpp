/*
 * Tests the XDG autostart entry. execLine builds the quoted Exec value for a program path and
 * programOfExecLine reads it back, while add, isEnabled and remove write, judge and delete the
 * entry file for one program. isEnabled holds only for an entry that would start exactly that
 * program. remove deletes such an entry, or one of the program's own entries that is hidden or
 * switched off, and nothing else. gio launch checks that a desktop session starts the program with
 * its login argument, and a small disk checks that a failed write keeps the earlier entry.
 */
#include "platform/x11/cosmac.h"
#include "platform/x11/cxdgautostart.h"
#include "support/logtext.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "x11tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestCXdgAutostart : public QObject
{
    Q_OBJECT
private slots:
    void execLine_data();
    void execLine();
    void roundTrip_data();
    void roundTrip();
    void desktopStartsExactlyTheProgram_data();
    void desktopStartsExactlyTheProgram();
    void entriesThatDoNotCount_data();
    void entriesThatDoNotCount();
    void startupSetupThroughTheServices();
    void fullDiskKeepsTheEntry();
};

void TestCXdgAutostart::execLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    // The path is quoted in the value.
    QTest::newRow("plain") << "/usr/bin/varnekit"
                           << "\"/usr/bin/varnekit\"";
    // A percent sign is doubled, because a lone percent starts a field code in Exec.
    QTest::newRow("blank and percent") << "/opt/my apps/var%kit"
                                       << "\"/opt/my apps/var%%kit\"";
    // Inside the quotes, the quote and the dollar sign each get a backslash, and the file's own
    // string escaping doubles that backslash. The entry text therefore reads "/opt/a\\"b\\$c".
    QTest::newRow("quote and dollar") << "/opt/a\"b$c"
                                      << "\"/opt/a\\\\\"b\\\\$c\"";
    // A single backslash is escaped once, and the string escaping then doubles each of the two,
    // giving four.
    QTest::newRow("backslash") << "/opt/a\\b"
                               << "\"/opt/a\\\\\\\\b\"";
    // A relative path or a path with a line break gives an empty value; a line break would
    // otherwise start an Exec line of its own.
    QTest::newRow("relative path") << "bin/varnekit" << QString();
    QTest::newRow("line break") << "/opt/a\nExec=/bin/evil" << QString();
}

void TestCXdgAutostart::execLine()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(CXdgAutostart::execLine(program), exec);
}

void TestCXdgAutostart::roundTrip_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "/usr/bin/varnekit";
    QTest::newRow("blank and percent") << "/home/a user/100% sure/Varnekit";
    QTest::newRow("shell characters") << "/opt/$(touch pwned); `id` 'q' \"d\" \\ & | > x";
    QTest::newRow("leading dash") << "/-rf/-Varnekit";
}

void TestCXdgAutostart::roundTrip()
{
    QFETCH(QString, program);
    QTemporaryDir dir;
    // The autostart folder does not exist yet, so add must create it.
    const QString entry = dir.path() + "/autostart/varnekit.desktop";
    CXdgAutostart autostart(entry, program);
    QVERIFY(!autostart.isEnabled());
    QVERIFY(autostart.add());
    QVERIFY(autostart.isEnabled());
    QCOMPARE(CXdgAutostart::programOfExecLine(CXdgAutostart::execLine(program)), program);
    // An entry made for a different program path, even one longer by a single character, does not
    // count as enabled.
    QVERIFY(!CXdgAutostart(entry, program + "x").isEnabled());
    QVERIFY(autostart.remove());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!autostart.isEnabled());
    // Removing an entry that is already gone reports false.
    QVERIFY(!autostart.remove());
}

// GLib reads the entry as a desktop session does; it can't read a doubled
// percent in the program path, so those paths are covered by the round trip.
void TestCXdgAutostart::desktopStartsExactlyTheProgram_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "my programs"
                            << "Varnekit app";
    QTest::newRow("shell characters") << "a;b & c"
                                      << "var\"kit $(touch pwned) `id` \\x";
    QTest::newRow("leading dash") << "-folder"
                                  << "-Varnekit";
}

void TestCXdgAutostart::desktopStartsExactlyTheProgram()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(folder));
    const QString program = dir.path() + "/" + folder + "/" + name;
    // The copy made under the hostile name writes down how it was started.
    QVERIFY(QFile::copy(QString(TEST_PROGRAM_DIR) + "/argrecorder", program));
    const QString entry = dir.path() + "/varnekit.desktop";
    QVERIFY(CXdgAutostart(entry, program).add());

    const QString argsFile = dir.path() + "/args";
    QProcess gio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VARNEKIT_ARGS_FILE", argsFile);
    gio.setProcessEnvironment(env);
    // The working folder is dir, so a "touch pwned" run through a shell would create the file
    // checked at the end.
    gio.setWorkingDirectory(dir.path());
    gio.start("gio", {"launch", entry});
    QVERIFY(gio.waitForFinished(10000));
    // Where gio has no launch command, the case is skipped.
    if (gio.exitCode() != 0 && gio.readAllStandardError().contains("Unknown command"))
        QSKIP("gio has no launch command here");
    QCOMPARE(gio.exitCode(), 0);
    const auto started = [&argsFile] { return ReadFile(argsFile).trimmed().split('\n'); };
    // gio may return before the started program has written its file, so the two recorded lines
    // are polled for.
    QTRY_COMPARE(started().size(), 2);
    // The recorder writes its own path percent-encoded, and that path must equal the program path
    // exactly.
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(started().at(0))), program);
    // Told that it starts at login: it shows no window.
    QCOMPARE(started().at(1), QByteArray(CXdgAutostart::kLoginArgument));
    QVERIFY(!QFile::exists(dir.path() + "/pwned"));
}

void TestCXdgAutostart::entriesThatDoNotCount_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ours"); // it starts this program, so removing it takes it away
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Varnekit\n";
    QTest::newRow("hidden") << head + "Exec=\"/usr/bin/varnekit\"\nHidden=true\n" << true;
    QTest::newRow("switched off") << head + "Exec=\"/usr/bin/varnekit\"\nX-GNOME-Autostart-enabled=false\n" << true;
    QTest::newRow("another copy") << head + "Exec=\"/opt/old/varnekit\"\n" << false;
    QTest::newRow("a longer name") << head + "Exec=/usr/bin/varnekit-other\n" << false;
    QTest::newRow("unclosed quote") << head + "Exec=\"/usr/bin/varnekit\n" << false;
    QTest::newRow("another group") << QByteArray("[Other]\nExec=\"/usr/bin/varnekit\"\n") << false;
    // 70000 bytes of padding make an entry that is not taken as the program's.
    QTest::newRow("too large") << head + "Exec=\"/usr/bin/varnekit\"\n" + QByteArray(70000, '#') << false;
}

// None of them starts the program at login; only the program's own is removed.
void TestCXdgAutostart::entriesThatDoNotCount()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ours);
    QTemporaryDir dir;
    const QString entry = dir.path() + "/varnekit.desktop";
    QVERIFY(WriteFile(entry, content));
    CXdgAutostart autostart(entry, "/usr/bin/varnekit");
    QVERIFY(!autostart.isEnabled());
    // remove reports whether it deleted the entry, and only entries marked ours are deleted.
    QCOMPARE(autostart.remove(), ours);
    QCOMPARE(QFile::exists(entry), !ours);
    QVERIFY(!autostart.isEnabled());
}

void TestCXdgAutostart::startupSetupThroughTheServices()
{
    COSMac os;
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + "/autostart/varnekit.desktop";
    // The entry lies in the user's configuration under the home folder.
    QVERIFY(entry.startsWith(QDir::homePath()));
    QVERIFY(!os.IsAutoStartup());

    // Adding the program to login items is logged together with its result.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(LogText({COSMac::kLogAdd2LoginItems, "true"})));
    os.StartupSetup(true);
    QVERIFY(QFile::exists(entry));
    QVERIFY(os.IsAutoStartup());

    os.StartupSetup(false);
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!os.IsAutoStartup());
}

// A new entry that does not fit is reported, and the one there stays whole.
void TestCXdgAutostart::fullDiskKeepsTheEntry()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("autostart");
    SmallDisk disk(folder);
    // The case runs only where a small disk can be set up.
    SKIP_WITHOUT_SMALL_DISK(disk);
    const QString entry = folder + "/varnekit.desktop";
    const CXdgAutostart installed(entry, "/usr/bin/varnekit");
    QVERIFY(installed.add());
    const QByteArray whole = ReadFile(entry);

    QVERIFY(disk.Fill());
    const CXdgAutostart moved(entry, "/opt/varnekit/bin/varnekit");
    QVERIFY(!moved.add());
    // The failed add leaves the earlier entry exactly as it was, so that entry still starts the
    // installed program.
    QCOMPARE(ReadFile(entry), whole);
    QVERIFY(installed.isEnabled());
    QVERIFY(disk.Free());
    // Once there is room again, the new entry takes the old one's place.
    QVERIFY(moved.add());
    QVERIFY(moved.isEnabled());
}

QTEST_GUILESS_MAIN(TestCXdgAutostart)
#include "tst_cxdgautostart.moc"
