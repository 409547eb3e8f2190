#include "platform/qxtglobalshortcut.h"
#include "platform/x11/cx11connection.h"
#include "platform/x11/qxtglobalshortcut_p.h"
#include "support/logtext.h"
#include "support/x11/x11events.h"
#include "x11tools.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// Switches the keyboard layout of the X server for as long as it lives. Under the
// German layout the Y and Z keys trade places: each key code then types the other letter.
class KeyboardLayout
{
public:
    explicit KeyboardLayout(const QString& layout) { m_ok = RunTool("setxkbmap", {layout}); }
    ~KeyboardLayout() { RunTool("setxkbmap", {"us"}); }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// How long a held key waits before the keyboard repeats it.
int RepeatDelayMs()
{
    unsigned int delay = 0;
    unsigned int interval = 0;
    XkbGetAutoRepeatRate(X11().display(), XkbUseCoreKbd, &delay, &interval);
    return int(delay);
}

QRegularExpression NoKeyCode()
{
    return LogStartsWith({QString::number(QxtGlobalShortcutPrivate::kLogNoKeyCode),
                          QxtGlobalShortcutPrivate::kLogNativeKeycodeFunction});
}

} // namespace

class TestQxtGlobalShortcut : public QObject
{
    Q_OBJECT
private slots:
    void pressFiresOnce_data();
    void pressFiresOnce();
    void disabledFiresNothing();
    void holdingTheKeysFiresOnce();
    void pressAfterAWithheldReleaseFires();
    void onlyTheFirstCombinationCounts();
    void heldByAnotherClientIsRefused();
    void sameCombinationTwiceInOneProcessIsRefused();
    void keyWithoutCodeRegistersNothing_data();
    void keyWithoutCodeRegistersNothing();
    void releasedGrabIsFreeForOthers_data();
    void releasedGrabIsFreeForOthers();
    void layoutChangeMovesTheGrab();
    void deletedAfterLayoutChangeHoldsNothing();

private:
    static void press(const QString& keys) { QVERIFY(RunTool("xdotool", {"key", keys})); }
    // Every press made so far, and every change of layout, has been handled: a press
    // that was wrongly delivered has fired by now.
    static void settle() { TakeX11Events(); }
};

void TestQxtGlobalShortcut::pressFiresOnce_data()
{
    QTest::addColumn<QString>("lockKey");
    QTest::newRow("no lock") << QString();
    QTest::newRow("num lock on") << QString("Num_Lock");
    QTest::newRow("caps lock on") << QString("Caps_Lock");
}

void TestQxtGlobalShortcut::pressFiresOnce()
{
    QFETCH(QString, lockKey);
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Shift+V")));
    QCOMPARE(shortcut.shortcut(), QKeySequence("Ctrl+Shift+V"));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);

    if (!lockKey.isEmpty())
        press(lockKey);
    press("ctrl+shift+v");
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 5000);
    settle();
    QCOMPARE(spy.count(), 1);
    if (!lockKey.isEmpty())
        press(lockKey);

    press("ctrl+v");
    press("shift+v");
    settle();
    QCOMPARE(spy.count(), 1);
}

void TestQxtGlobalShortcut::holdingTheKeysFiresOnce()
{
    QxtGlobalShortcut shortcut(QKeySequence("Ctrl+Shift+H"));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    QVERIFY(RunTool("xdotool", {"keydown", "ctrl+shift+h"}));
    // Held longer than the keyboard's repeat delay, so the server repeats the key:
    // proves that the repeats fire nothing.
    QTest::qWait(1500);
    QVERIFY(RunTool("xdotool", {"keyup", "ctrl+shift+h"}));
    settle();
    QCOMPARE(spy.count(), 1);
}

// When a window takes the focus while the hot key is down (as KWin and mutter
// do for the quick-paste window), the release may never reach us: a later
// press is a new press, not the key repeating.
void TestQxtGlobalShortcut::pressAfterAWithheldReleaseFires()
{
    QxtGlobalShortcut shortcut(QKeySequence("Ctrl+Shift+G"));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    QVERIFY(RunTool("xdotool", {"keydown", "ctrl+shift+g"}));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    // The grab that the press began ends early: the release goes elsewhere.
    XUngrabKeyboard(X11().display(), CurrentTime);
    XFlush(X11().display());
    QVERIFY(RunTool("xdotool", {"keyup", "ctrl+shift+g"}));

    // The user's next press, later than the key would have repeated.
    QTest::qWait(RepeatDelayMs() + 500);
    press("ctrl+shift+g");
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
    settle();
    QCOMPARE(spy.count(), 2);
}

void TestQxtGlobalShortcut::disabledFiresNothing()
{
    QxtGlobalShortcut shortcut(QKeySequence("Ctrl+Alt+D"));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    shortcut.setDisabled();
    QVERIFY(!shortcut.isEnabled());
    press("ctrl+alt+d");
    settle();
    QCOMPARE(spy.count(), 0);

    shortcut.setEnabled();
    press("ctrl+alt+d");
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 5000);
}

void TestQxtGlobalShortcut::onlyTheFirstCombinationCounts()
{
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Shift+X, Ctrl+Shift+Y")));
    QCOMPARE(shortcut.shortcut(), QKeySequence("Ctrl+Shift+X"));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    press("ctrl+shift+y");
    press("ctrl+shift+x");
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 5000);
    settle();
    QCOMPARE(spy.count(), 1);
}

void TestQxtGlobalShortcut::heldByAnotherClientIsRefused()
{
    KeyHolder other("Ctrl+Alt+K");
    QCOMPARE(other.answer(), QString("held"));

    QxtGlobalShortcut shortcut;
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(LogText({QxtGlobalShortcutPrivate::kLogRegisterFailed, "\"Ctrl+Alt+K\""})));
    QVERIFY(!shortcut.setShortcut(QKeySequence("Ctrl+Alt+K")));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    press("ctrl+alt+k");
    settle();
    QCOMPARE(spy.count(), 0);
}

void TestQxtGlobalShortcut::sameCombinationTwiceInOneProcessIsRefused()
{
    QxtGlobalShortcut first(QKeySequence("Ctrl+Alt+T"));
    QxtGlobalShortcut second;
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(LogText({QxtGlobalShortcutPrivate::kLogRegisterFailed, "\"Ctrl+Alt+T\""})));
    QVERIFY(!second.setShortcut(QKeySequence("Ctrl+Alt+T")));

    QSignalSpy firstSpy(&first, &QxtGlobalShortcut::activated);
    QSignalSpy secondSpy(&second, &QxtGlobalShortcut::activated);
    press("ctrl+alt+t");
    QTRY_VERIFY_WITH_TIMEOUT(!firstSpy.isEmpty(), 5000);
    settle();
    QCOMPARE(firstSpy.count(), 1);
    QCOMPARE(secondSpy.count(), 0);
    // The failed combination is still named, so giving it up reports that nothing could be released.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(LogText({QxtGlobalShortcutPrivate::kLogUnregisterFailed, "\"Ctrl+Alt+T\""})));
}

void TestQxtGlobalShortcut::keyWithoutCodeRegistersNothing_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::newRow("escape") << QKeySequence(Qt::CTRL + Qt::Key_Escape);
    QTest::newRow("keypad digit") << QKeySequence(Qt::CTRL + Qt::KeypadModifier + Qt::Key_5);
}

void TestQxtGlobalShortcut::keyWithoutCodeRegistersNothing()
{
    QFETCH(QKeySequence, sequence);
    QxtGlobalShortcut shortcut;
    QTest::ignoreMessage(QtWarningMsg, NoKeyCode());
    QTest::ignoreMessage(QtWarningMsg, LogStartsWith({QxtGlobalShortcutPrivate::kLogRegisterFailed, ""}));
    QVERIFY(!shortcut.setShortcut(sequence));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    // Key code 0 must not have turned into a grab of every key.
    press("ctrl+a");
    settle();
    QCOMPARE(spy.count(), 0);
    QTest::ignoreMessage(QtWarningMsg, LogStartsWith({QxtGlobalShortcutPrivate::kLogUnregisterFailed, ""}));
}

void TestQxtGlobalShortcut::releasedGrabIsFreeForOthers_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("set another") << QString("another");
    QTest::newRow("set empty") << QString("empty");
    QTest::newRow("destroyed") << QString("destroyed");
}

void TestQxtGlobalShortcut::releasedGrabIsFreeForOthers()
{
    QFETCH(QString, how);
    auto shortcut = std::make_unique<QxtGlobalShortcut>(QKeySequence("Ctrl+Alt+J"));
    QSignalSpy spy(shortcut.get(), &QxtGlobalShortcut::activated);
    if (how == "another") {
        QVERIFY(shortcut->setShortcut(QKeySequence("Ctrl+Alt+L")));
        press("ctrl+alt+l");
        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 5000);
        spy.clear();
    } else if (how == "empty") {
        QVERIFY(shortcut->setShortcut(QKeySequence()));
        QVERIFY(shortcut->shortcut().isEmpty());
    } else {
        shortcut.reset();
    }

    KeyHolder other("Ctrl+Alt+J");
    QCOMPARE(other.answer(), QString("held"));
    if (shortcut) {
        press("ctrl+alt+j");
        settle();
        QCOMPARE(spy.count(), 0);
    }
}

// After a keyboard layout change the shortcut answers to its letter's new key
// and no longer to the key that typed the letter before.
void TestQxtGlobalShortcut::layoutChangeMovesTheGrab()
{
    QxtGlobalShortcut shortcut(QKeySequence("Ctrl+Alt+Z"));
    QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
    KeyboardLayout german("de");
    QVERIFY(german.ok());
    settle();

    press("ctrl+alt+y");
    settle();
    QCOMPARE(spy.count(), 0);
    press("ctrl+alt+z");
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 5000);
    settle();
    QCOMPARE(spy.count(), 1);
}

// A shortcut deleted after a layout change leaves no grab behind, on its old key
// or its new one, and a press of either reaches nothing of it.
void TestQxtGlobalShortcut::deletedAfterLayoutChangeHoldsNothing()
{
    auto shortcut = std::make_unique<QxtGlobalShortcut>(QKeySequence("Ctrl+Alt+Z"));
    KeyboardLayout german("de");
    QVERIFY(german.ok());
    settle();
    shortcut.reset();

    press("ctrl+alt+y");
    press("ctrl+alt+z");
    settle();
    KeyHolder oldKey("Ctrl+Alt+Y");
    QCOMPARE(oldKey.answer(), QString("held"));
    KeyHolder newKey("Ctrl+Alt+Z");
    QCOMPARE(newKey.answer(), QString("held"));
}

QTEST_MAIN(TestQxtGlobalShortcut)
#include "tst_qxtglobalshortcut.moc"
