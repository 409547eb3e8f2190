/*
 * Tests pasting on X11 through COSMac. UpdateLastRunningApp remembers the active window, then our
 * own window takes the focus and gives it up, and Paste must bring back the remembered window and
 * send it the clipboard text. Without a remembered window, or when that window has closed, Paste
 * logs why and sends nothing. GetTopWindow gives the shown window of a process, or -1 when it has
 * none.
 */
#include "clipboard/cclipboardabstract.h"
#include "platform/cosmac.h"
#include "platform/x11/cx11activewindow.h"
#include "x11tools.h"

#include <QApplication>
#include <QWidget>
#include <QTest>

class TestCOSMac : public QObject
{
    Q_OBJECT
private slots:
    void pasteGoesToTheRememberedWindow_data();
    void pasteGoesToTheRememberedWindow();
    void noPasteWhenTheRememberedWindowIsGone();
    void noPasteWithoutARememberedWindow();
    void topWindowOfAProcess();

private:
    // Our own window takes the focus as the quick-paste window does, then hides.
    static void showAndHideOwnWindow();
    // Presses or releases key with xdotool; an empty key does nothing, so the row without a held
    // key runs the same steps.
    static void holdKey(const QString& key, bool down);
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
    // The target must be the active window at the moment it is remembered.
    QCOMPARE(CX11ActiveWindow::activeWindow(), window);
    showAndHideOwnWindow();
    os.GetClipboard()->setText("pasted \"text\" ünï", false);

    holdKey(heldKey, true);
    // ignoreMessage also fails the case if Paste never logs this line.
    QTest::ignoreMessage(QtDebugMsg, "+++++++++++++++++++++++++++++++++++++ send command v");
    os.Paste();
    QTRY_COMPARE(target.texts(), QStringList{"pasted \"text\" ünï"});
    holdKey(heldKey, false);
    // The focus is left on the target after the paste.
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
    gone.close();
    os.GetClipboard()->setText("secret", false);

    QTest::ignoreMessage(QtDebugMsg, "Failed to raise application, will not paste.");
    os.Paste();
    // No arrival can be polled for when none should come, so the case waits a fixed time before
    // checking.
    QTest::qWait(1500);
    QVERIFY(other.texts().isEmpty());
}

void TestCOSMac::noPasteWithoutARememberedWindow()
{
    PasteTarget other("other");
    QVERIFY(other.waitReady() != 0);
    COSMac os;
    os.GetClipboard()->setText("secret", false);

    // UpdateLastRunningApp is never called here, so nothing is remembered.
    QTest::ignoreMessage(QtDebugMsg, "Tried to raise unknown window.");
    os.Paste();
    QTest::qWait(1000);
    QVERIFY(other.texts().isEmpty());
}

void TestCOSMac::topWindowOfAProcess()
{
    COSMac os;
    // Before any widget is shown, the process has no top window.
    QCOMPARE(os.GetTopWindow(int(QCoreApplication::applicationPid())), -1L);
    QWidget own;
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    QCOMPARE(os.GetTopWindow(int(QCoreApplication::applicationPid())), long(own.winId()));
    own.hide();
    QCOMPARE(os.GetTopWindow(int(QCoreApplication::applicationPid())), -1L);
}

QTEST_MAIN(TestCOSMac)
#include "tst_cosmac.moc"
