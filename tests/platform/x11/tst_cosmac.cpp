/*
 * Tests COSMac on X11 with windows and helper programs: pasting into a remembered window, moving
 * files, showing files in a file manager, following the dark-mode setting, and hiding the main
 * window when it is closed. A paste case runs UpdateLastRunningApp, a focus round trip through our
 * own window, a clipboard write and then Paste, and it judges the result by the texts a
 * PasteTarget received. File cases use names full of shell and option characters, and folder
 * listings check that exactly the named file moved and no stray file appeared. Helper programs
 * take the role of the file manager and the settings portal, and each prints "ready" once it can
 * take requests.
 */
#include "clipboard/cclipboardabstract.h"
#include "foundation/logger.h"
#include "platform/x11/cosmac.h"
#include "platform/x11/cx11activewindow.h"
#include "support/logtext.h"
#include "support/testfiles.h"
#include "x11tools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Builds the expected log text for a theme change from old to now, using the same words that
// COSMac logs.
QString ThemeChanged(bool old, bool now)
{
    return LogText(
        {COSMac::kLogThemeChanged, old ? "true" : "false", COSMac::kLogThemeChangedNew, now ? "true" : "false"});
}

} // namespace

class TestCOSMac : public QObject
{
    Q_OBJECT
private slots:
    void pasteGoesToTheRememberedWindow_data();
    void pasteGoesToTheRememberedWindow();
    void noPasteWhenTheRememberedWindowIsGone();
    void noPasteWithoutARememberedWindow();
    void aLaterPasteReplacesAPendingOne();
    void topWindowOfAProcess();
    void moveTakesExactlyTheOneFile_data();
    void moveTakesExactlyTheOneFile();
    void moveNeverReplacesOrInvents_data();
    void moveNeverReplacesOrInvents();
    void moveAcrossFileSystems();
    void revealAsksTheFileManager();
    void revealFallsBackOnTheFolder();
    void revealWithoutLocalFilesDoesNothing();
    void darkModeWithoutPortalFollowsThePalette();
    void darkModeFollowsThePortal();
    void closingTheMainWindowHidesIt();

private:
    // Our own window takes the focus as the quick-paste window does, then hides.
    static void showAndHideOwnWindow();
    static void holdKey(const QString& key, bool down);
    // The user's next paste, of text into the window in front: a key stroke sent before
    // reaches that window first, and what it pasted comes before text there.
    static void pasteNext(COSMac& os, const QString& text);
};

void TestCOSMac::showAndHideOwnWindow()
{
    QWidget own;
    own.resize(200, 100);
    own.show();
    own.activateWindow();
    QTRY_VERIFY(own.isActiveWindow());
    own.hide();
}

void TestCOSMac::pasteNext(COSMac& os, const QString& text)
{
    os.UpdateLastRunningApp();
    showAndHideOwnWindow();
    os.GetClipboard()->setText(text, false);
    os.Paste();
}

void TestCOSMac::holdKey(const QString& key, bool down)
{
    if (!key.isEmpty())
        QVERIFY(RunTool("xdotool", {down ? "keydown" : "keyup", key}));
}

void TestCOSMac::pasteGoesToTheRememberedWindow_data()
{
    QTest::addColumn<QString>("heldKey");
    QTest::newRow("no key held") << QString();
    QTest::newRow("shift of the hot key still held") << QString("shift");
    QTest::newRow("alt still held") << QString("alt");
}

void TestCOSMac::pasteGoesToTheRememberedWindow()
{
    QFETCH(QString, heldKey);
    PasteTarget target("target");
    const unsigned long window = target.waitReady();
    QVERIFY(window != 0);

    COSMac os;
    os.UpdateLastRunningApp();
    QCOMPARE(CX11ActiveWindow::activeWindow(), window);
    showAndHideOwnWindow();
    os.GetClipboard()->setText("pasted \"text\" ünï", false);

    holdKey(heldKey, true);
    // The expected debug text is the marker joined to the sent-command text; ignoreMessage fails
    // the case if that text is never logged.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(LogText({kLogMarker, COSMac::kLogSentCommandV})));
    os.Paste();
    QTRY_COMPARE(target.texts(), QStringList{"pasted \"text\" ünï"});
    holdKey(heldKey, false);
    QCOMPARE(CX11ActiveWindow::activeWindow(), window);
}

void TestCOSMac::noPasteWhenTheRememberedWindowIsGone()
{
    PasteTarget gone("gone");
    QVERIFY(gone.waitReady() != 0);
    COSMac os;
    os.UpdateLastRunningApp();

    PasteTarget other("other");
    QVERIFY(other.waitReady() != 0);
    // Closing gone after other has come up leaves other in front, so a paste that fell back to the
    // front window would reach it.
    gone.close();
    os.GetClipboard()->setText("secret", false);

    QTest::ignoreMessage(QtDebugMsg, COSMac::kLogWillNotPaste);
    os.Paste();
    pasteNext(os, "next");
    QTRY_VERIFY(!other.texts().isEmpty());
    // other must hold "next" alone: any text from the refused paste would show up there ahead of
    // it.
    QCOMPARE(other.texts(), QStringList{"next"});
}

void TestCOSMac::noPasteWithoutARememberedWindow()
{
    PasteTarget other("other");
    QVERIFY(other.waitReady() != 0);
    COSMac os;
    os.GetClipboard()->setText("secret", false);

    QTest::ignoreMessage(QtDebugMsg, COSMac::kLogUnknownWindow);
    os.Paste();
    // pasteNext remembers other, so only this second paste has a window to go to.
    pasteNext(os, "next");
    QTRY_VERIFY(!other.texts().isEmpty());
    QCOMPARE(other.texts(), QStringList{"next"});
}

// A paste that comes while an earlier one still waits for its window takes
// its place: the earlier step must not send a key stroke of its own.
void TestCOSMac::aLaterPasteReplacesAPendingOne()
{
    PasteTarget target("target");
    QVERIFY(target.waitReady() != 0);
    COSMac os;
    os.UpdateLastRunningApp();
    showAndHideOwnWindow();
    os.GetClipboard()->setText("once", false);

    // Counts the ends of the delayed paste steps, whether or not each one sent its key stroke.
    QSignalSpy stepsEnded(&os, &COSMac::delayedPasteEnded);
    // The timer fires only when the event loop runs inside QTRY_COMPARE. By then the first Paste
    // has returned but its delayed step may still be waiting, so the second Paste takes its place.
    QTimer::singleShot(20, &os, [&os] { os.Paste(); });
    os.Paste();
    QTRY_COMPARE(target.texts(), QStringList{"once"});
    // Each paste's delayed step has ended, having sent its key stroke or not.
    QTRY_COMPARE(stepsEnded.count(), 2);
    pasteNext(os, " next");
    QTRY_VERIFY(target.texts().last().endsWith(" next"));
    // A key stroke from the replaced step would add a second "once" or an extra entry to this
    // list.
    QCOMPARE(target.texts(), (QStringList{"once", "once next"}));
}

void TestCOSMac::topWindowOfAProcess()
{
    COSMac os;
    QCOMPARE(os.GetTopWindow(int(QCoreApplication::applicationPid())), -1L);
    QWidget own;
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    QCOMPARE(os.GetTopWindow(int(QCoreApplication::applicationPid())), long(own.winId()));
    own.activateWindow();
    QTRY_VERIFY(own.isActiveWindow());
    // While our window is active, the triggered screen is the primary screen.
    QCOMPARE(os.GetTriggeredScreen(), QGuiApplication::primaryScreen());
    own.hide();
    // Hiding takes effect asynchronously on X11, so the -1 result is polled for.
    QTRY_COMPARE(os.GetTopWindow(int(QCoreApplication::applicationPid())), -1L);
}

namespace {

// Lists every entry, hidden and system ones too, without . and .., sorted by name, so any file
// made by a stray command shows up.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// These names would split into several words, be read as options, expand as globs or run commands
// if a shell or a command line took them bare; "pwned" is the file such commands would create.
QStringList HostileNames()
{
    return {
        "with blanks.txt", "-rf", "--help",        "$(touch pwned).txt",    "a;touch pwned;b", "it's \"quoted\".txt",
        "line\nbreak.txt", "*",   "`touch pwned`", "back\\slash & pipe | x"};
}

} // namespace

void TestCOSMac::moveTakesExactlyTheOneFile_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : HostileNames())
        QTest::newRow(qPrintable(QString(name).replace("\n", "\\n"))) << name;
}

void TestCOSMac::moveTakesExactlyTheOneFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    const QString in = dir.path() + "/in/";
    const QString out = dir.path() + "/out/";
    QVERIFY(WriteFile(in + name, "payload"));
    QVERIFY(WriteFile(in + "keep.txt", "kept"));
    const QString cwd = QDir::currentPath();
    // The working folder becomes the temporary one, so a relative "touch pwned" would land in
    // dir.path() and break the last comparison.
    QDir::setCurrent(dir.path());

    COSMac().SysMoveFile(in + name, out + name);
    // Restored before the checks, because a failing QCOMPARE returns from the case at once.
    QDir::setCurrent(cwd);
    QCOMPARE(Entries(in), QStringList{"keep.txt"});
    QCOMPARE(Entries(out), QStringList{name});
    QCOMPARE(ReadFile(out + name), QByteArray("payload"));
    QCOMPARE(ReadFile(in + "keep.txt"), QByteArray("kept"));
    // Nothing appeared beside in and out.
    QCOMPARE(Entries(dir.path()), (QStringList{"in", "out"}));
}

void TestCOSMac::moveNeverReplacesOrInvents_data()
{
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("target exists") << true << true;
    QTest::newRow("source missing") << false << false;
    QTest::newRow("source missing, target exists") << false << true;
}

void TestCOSMac::moveNeverReplacesOrInvents()
{
    QFETCH(bool, sourceExists);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    const QString src = dir.path() + "/a file";
    // The leading dash on the target would turn it into an option for a command that took it as a
    // bare argument.
    const QString dst = dir.path() + "/-b file";
    if (sourceExists)
        QVERIFY(WriteFile(src, "new"));
    if (targetExists)
        QVERIFY(WriteFile(dst, "old"));

    // Every row must log a warning that contains kLogSysMoveFileFunction; escape makes that text
    // match literally.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(COSMac::kLogSysMoveFileFunction)));
    COSMac().SysMoveFile(src, dst);
    // An existing target is never overwritten, and a missing source creates nothing.
    QCOMPARE(QFile::exists(src), sourceExists);
    QCOMPARE(ReadFile(dst), targetExists ? QByteArray("old") : QByteArray());
    QCOMPARE(QFile::exists(dst), targetExists);
}

void TestCOSMac::moveAcrossFileSystems()
{
    QTemporaryDir here;
    // /dev/shm is usually a separate memory file system. When it can't be used or shares the
    // device, the case is skipped, since a move there would be a plain rename.
    QTemporaryDir elsewhere("/dev/shm/varnekit-test-XXXXXX");
    if (!elsewhere.isValid() || QStorageInfo(here.path()).device() == QStorageInfo(elsewhere.path()).device())
        QSKIP("no second file system to move across");
    const QString src = elsewhere.path() + "/$(touch pwned) x";
    QVERIFY(WriteFile(src, "across"));
    COSMac().SysMoveFile(src, here.path() + "/moved");
    QVERIFY(!QFile::exists(src));
    QCOMPARE(ReadFile(here.path() + "/moved"), QByteArray("across"));
    // The shell characters in the source name ran no command in this folder.
    QCOMPARE(Entries(here.path()), QStringList{"moved"});
}

void TestCOSMac::revealAsksTheFileManager()
{
    QProcess manager;
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.start(QString(TEST_PROGRAM_DIR) + "/filemanagerstub", QStringList());
    // The case waits for the stub's "ready" line, so RevealInExplorer is never called before the
    // stub can answer.
    QVERIFY(manager.waitForReadyRead(10000));
    QCOMPARE(manager.readLine().trimmed(), QByteArray("ready"));

    QTemporaryDir dir;
    QList<QUrl> urls;
    QStringList paths;
    for (const QString& name : HostileNames()) {
        paths << dir.path() + "/" + name;
        QVERIFY(WriteFile(paths.last(), "x"));
        urls << QUrl::fromLocalFile(paths.last());
    }
    QVERIFY(COSMac().RevealInExplorer(urls));

    QStringList shown;
    // peek looks at up to 64 KiB without consuming it, so waiting for "done" leaves every "show"
    // line in place to be read below.
    QTRY_VERIFY(manager.canReadLine() && manager.peek(1 << 16).contains("done"));
    while (manager.canReadLine()) {
        const QByteArray line = manager.readLine();
        if (line.startsWith("show "))
            shown << QUrl(QString::fromUtf8(line.mid(5).chopped(1)), QUrl::StrictMode).toLocalFile();
    }
    // Every file was shown, in the order given, with its name intact.
    QCOMPARE(shown, paths);
    QVERIFY(!QFile::exists(dir.path() + "/pwned"));
    EndByClosingInput(manager);
}

void TestCOSMac::revealFallsBackOnTheFolder()
{
    QTemporaryDir bin;
    // A recorder named xdg-open placed ahead on PATH catches the fallback launch, and
    // VARNEKIT_ARGS_FILE tells it where to write what it got.
    QVERIFY(QFile::copy(QString(TEST_PROGRAM_DIR) + "/argrecorder", bin.path() + "/xdg-open"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    qputenv("VARNEKIT_ARGS_FILE", QFile::encodeName(bin.path() + "/args"));

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("-a folder; $(x)"));
    const QString file = dir.path() + "/-a folder; $(x)/a file";
    QVERIFY(WriteFile(file, "x"));
    const bool told = COSMac().RevealInExplorer({QUrl::fromLocalFile(file)});
    // PATH is restored before told is checked, so a failure does not leave it changed.
    qputenv("PATH", path);
    QVERIFY(told);

    const QList<QByteArray> args = ReadFile(bin.path() + "/args").split('\n');
    // The parts are the recorder's own path, the single percent-encoded argument xdg-open got, and
    // the empty part after the final line break.
    QCOMPARE(args.size(), 3);
    const QUrl folder(QString::fromUtf8(QByteArray::fromPercentEncoding(args.at(1))));
    QVERIFY(folder.isLocalFile());
    // The folder holding the file is opened, not the file itself.
    QCOMPARE(folder.toLocalFile(), dir.path() + "/-a folder; $(x)");
}

void TestCOSMac::revealWithoutLocalFilesDoesNothing()
{
    COSMac os;
    QVERIFY(!os.RevealInExplorer({}));
    // Only local files count, so an https URL and an empty URL give nothing to show, just as an
    // empty list does.
    QVERIFY(!os.RevealInExplorer({QUrl("https://example.org/a"), QUrl()}));
}

void TestCOSMac::darkModeWithoutPortalFollowsThePalette()
{
    COSMac os;
    // With no portal running the answer is false in the test session, and the debug line carrying
    // that result is expected.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(LogText({COSMac::kLogDarkTheme, "false"})));
    QVERIFY(!os.isSysDarkMode());
}

void TestCOSMac::darkModeFollowsThePortal()
{
    QProcess portal;
    portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The stub starts with the value 1, which COSMac reports as dark.
    portal.start(QString(TEST_PROGRAM_DIR) + "/portalstub", {"1"});
    QVERIFY(portal.waitForReadyRead(10000));
    QCOMPARE(portal.readLine().trimmed(), QByteArray("ready"));

    COSMac os;
    QTest::ignoreMessage(QtDebugMsg, qPrintable(LogText({COSMac::kLogDarkTheme, "true"})));
    QVERIFY(os.isSysDarkMode());
    QList<bool> seen;
    // The watcher is called only when the dark state changes.
    os.setDarkModeWatcher([&seen](bool dark) { seen << dark; });

    QTest::ignoreMessage(QtDebugMsg, qPrintable(ThemeChanged(true, false)));
    portal.write("set 0\n");
    QTRY_COMPARE(seen, QList<bool>{false});
    QTest::ignoreMessage(QtDebugMsg, qPrintable(ThemeChanged(false, false)));
    // After "set 2" the state stays not dark: this is logged as false to false, and the watcher is
    // not called. "set 1" then turns the state dark.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(ThemeChanged(false, true)));
    portal.write("set 2\nset 1\n");
    QTRY_COMPARE(seen, (QList<bool>{false, true}));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(LogText({COSMac::kLogDarkTheme, "true"})));
    QVERIFY(os.isSysDarkMode());

    EndByClosingInput(portal);
}

void TestCOSMac::closingTheMainWindowHidesIt()
{
    COSMac os;
    QQuickWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // From here on, closing the window must hide it rather than destroy it.
    os.InitMainWnd(&window, nullptr);

    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
    QVERIFY(!window.isVisible());
    // The platform window still exists, so the same window can be shown again.
    QVERIFY(window.handle());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QTEST_MAIN(TestCOSMac)
#include "tst_cosmac.moc"
