/*
 * Drives the Settings dialog of the program's real main window through DialogDriver. Each test
 * opens the dialog with Ctrl+Comma, works its fields with synthetic keys, clicks and xdotool, and
 * checks the stored settings, the global hot keys held by CMain and the signals of the QML hub.
 * init gives every test the same three-row history and a fresh window. cleanup closes the dialog,
 * writes the defaults back and re-enables the hot keys, so the tests do not depend on each other's
 * order. Toasts are recorded from the start, and the log must end free of warnings apart from one
 * known line.
 */
#include "dialogdriver.h"
#include "foundation/csettingshelper.h"
#include "platform/x11/x11tools.h"
#include "support/x11/x11events.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Returns the CSingleton instance of CSettingsHelper; the tests read and write stored values
// through it.
CSettingsHelper& Settings()
{
    return CSingleton<CSettingsHelper>::Instance();
}

// The combination goes through xdotool to the X server, as a user's press would, instead of being
// posted to a Qt item; true when xdotool exits with 0.
bool PressKeys(const QString& keys)
{
    return QProcess::execute("xdotool", {"key", keys}) == 0;
}

} // namespace

// The Settings dialog of the real main window, opened with its key, driven with
// keys and clicks; what it stores and what it asks of the program.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void themeAndLanguageTurnOkIntoRestart();
    void resetAsksFirst();
    void shortcutField_data();
    void shortcutField();
    void duplicateShortcuts_data();
    void duplicateShortcuts();
    void rowHeightPreviewUndoneByCancel_data();
    void rowHeightPreviewUndoneByCancel();
    void maximumItemCount_data();
    void maximumItemCount();
    void storedCountBeyondTheSliderKept();
    void clipboardTabReleasesHotKeys_data();
    void clipboardTabReleasesHotKeys();
    void clipboardTabBehindAnotherWindowKeepsHotKeys();
    void shortcutHeldByAnotherProgramIsNamed();
    void keyMapCopiesItsList();

private:
    bool OpenSettings();
    bool OpenClipboardTab();
    bool CloseWith(const QString& button);
    // Presses a key combination in the shortcut field of that name.
    void Record(const QString& field, Qt::Key key, Qt::KeyboardModifiers modifiers);

    DialogDriver m;
};

void TestSettings::initTestCase()
{
    // The pin hot key starts empty, so only the main and quick-paste hot keys are registered; the
    // duplicate-shortcut rows rely on this.
    QVERIFY(m.app.Start([](CSettingsHelper& settings) { settings.setIni(SettingsKey::key_show_quick_paste_pin, ""); }));
    // Toasts are captured from here on; init clears the captured list before each test.
    m.RecordToasts();
}

void TestSettings::init()
{
    m.toasts.clear();
    // Every test starts from these three rows; tests that need a longer history call SetLists
    // again.
    m.SetLists({"alpha one", "beta two", "gamma three"});
    QVERIFY(m.ShowFresh());
}

// Every test starts from the stored defaults, with the hot keys registered from them.
void TestSettings::cleanup()
{
    // A test that failed midway may have left the dialog open; closing it through its QML item
    // lets the check below pass and the next test start closed.
    if (m.Eval("loader_settings.active").toBool())
        m.Eval("loader_settings.item.close()");
    QVERIFY(m.Closed("loader_settings"));
    // Writes back the values the tests compare against, such as Ctrl+Shift+C, Ctrl+Shift+V and a
    // maximum of 50 items.
    Settings().setIni(SettingsKey::app_theme_color, true);
    Settings().setIni(SettingsKey::app_i18n, "");
    Settings().setIni(SettingsKey::key_show_clipboard, "Ctrl+Shift+C");
    Settings().setIni(SettingsKey::key_show_quick_paste, "Ctrl+Shift+V");
    Settings().setIni(SettingsKey::key_show_quick_paste_pin, "");
    Settings().setIni(SettingsKey::stack_max_item_count, 50);
    Settings().setIni(SettingsKey::stack_quickview_item_height, 3);
    // Re-registers the hot keys from the stored values, which the Clipboard tab releases while it
    // is shown.
    emit m.Hub().sigSetGlobalShortcutEnable(true);
}

void TestSettings::cleanupTestCase()
{
    // A trimmed history's rows go while the main window's list row still binds their
    // visibility (row_visible in MainViewList.qml, a file of the main window,
    // reported to its owner).
    const QStringList warnings = m.app.Warnings().filter(
        QRegularExpression("^(?!qrc:/qml/mainview/MainViewList.qml:\\d+:9: Unable to assign "
                           "\\[undefined\\] to bool$)"));
    // The negative lookahead keeps every warning except that one exact line, so any other warning
    // from the whole run fails here.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

bool TestSettings::OpenSettings()
{
    // True once the loader named loader_settings reports the dialog open after Ctrl+Comma.
    return m.OpenWithShortcut(Qt::Key_Comma, "loader_settings");
}

bool TestSettings::OpenClipboardTab()
{
    // The tab is asked for only when the dialog opened; it must bring up the page named wnd_stack.
    return OpenSettings() && m.ShowTab("tab_clipboard", "wnd_stack");
}

bool TestSettings::CloseWith(const QString& button)
{
    // True only when the click landed and the loader then reports the dialog closed.
    return m.ClickItem(button) && m.Closed("loader_settings");
}

void TestSettings::Record(const QString& field, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(m.FocusItem(field));
    m.Key(key, modifiers);
}

void TestSettings::themeAndLanguageTurnOkIntoRestart()
{
    QVERIFY(OpenSettings());
    // With nothing changed the buttons read OK and Cancel; a theme other than the stored one turns
    // OK into Restart, and choosing the stored theme again turns it back.
    QCOMPARE(m.Property("btn_ok", "text").toString(), QString("OK"));
    QCOMPARE(m.Property("btn_cancel", "text").toString(), QString("Cancel"));

    QVERIFY(m.ClickItem("theme_dark"));
    QTRY_COMPARE(m.Property("btn_ok", "text").toString(), QString("Restart"));
    QVERIFY(m.ClickItem("theme_light"));
    QTRY_COMPARE(m.Property("btn_ok", "text").toString(), QString("OK"));

    // The language box: the stored "" reads as English, so only Chinese needs a restart.
    QVERIFY(m.FocusItem("i18n"));
    // Down moves from the stored empty language, shown as English, to the next entry.
    m.Key(Qt::Key_Down);
    QCOMPARE(m.Property("i18n", "currentText").toString(), QString::fromUtf8("简体中文"));
    QCOMPARE(m.Property("btn_ok", "text").toString(), QString("Restart"));
    // The theme changed and restored leaves Restart in place, because the language still differs
    // from the stored value.
    QVERIFY(m.ClickItem("theme_dark"));
    QVERIFY(m.ClickItem("theme_light"));
    QCOMPARE(m.Property("btn_ok", "text").toString(), QString("Restart"));
    QVERIFY(m.FocusItem("i18n"));
    m.Key(Qt::Key_Up);
    QCOMPARE(m.Property("btn_ok", "text").toString(), QString("OK"));

    // Nothing is stored before OK.
    QVERIFY(m.ClickItem("theme_dark"));
    // Cancel after picking the dark theme stores nothing: the theme stays true and the language
    // stays empty.
    QVERIFY(CloseWith("btn_cancel"));
    QCOMPARE(Settings().getIni(SettingsKey::app_theme_color).toBool(), true);
    QCOMPARE(Settings().getIni(SettingsKey::app_i18n).toString(), QString());
}

void TestSettings::resetAsksFirst()
{
    QVERIFY(OpenSettings());
    // Reset never acts at once: its button hides and a confirm button appears, and cancelling
    // restores the first button and hides the confirm.
    QVERIFY(!m.Property("btn_reset_confirm", "visible").toBool());
    QVERIFY(m.ClickItem("btn_reset"));
    QTRY_VERIFY(!m.Property("btn_reset", "visible").toBool());
    QVERIFY(m.Property("btn_reset_confirm", "visible").toBool());
    QVERIFY(m.ClickItem("btn_reset_cancel"));
    QTRY_VERIFY(m.Property("btn_reset", "visible").toBool());
    QTRY_VERIFY(!m.Property("btn_reset_confirm", "visible").toBool());
}

void TestSettings::shortcutField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Alt+K") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Ctrl+Shift+F5") << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Meta+Alt+J") << int(Qt::Key_J) << int(Qt::MetaModifier | Qt::AltModifier);
    QTest::newRow("Ctrl+Meta+Shift+Alt+Space")
        << int(Qt::Key_Space) << int(Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
}

void TestSettings::shortcutField()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QVERIFY(OpenClipboardTab());
    QCOMPARE(m.Property("key_show_clipboard", "text").toString(), QString("Ctrl+Shift+C"));

    // A key without a modifier is refused with a toast, and the field keeps its old text.
    Record("key_show_clipboard", Qt::Key_K, Qt::NoModifier);
    QVERIFY(m.ToastShown("Modifier key required."));
    QCOMPARE(m.Property("key_show_clipboard", "text").toString(), QString("Ctrl+Shift+C"));
    // A lone modifier press is not a complete combination, so the text stays as it is.
    Record("key_show_clipboard", Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(m.Property("key_show_clipboard", "text").toString(), QString("Ctrl+Shift+C"));
    // Backspace empties the field, so the combination recorded next starts from nothing.
    Record("key_show_clipboard", Qt::Key_Backspace, Qt::NoModifier);
    QCOMPARE(m.Property("key_show_clipboard", "text").toString(), QString());

    // The text is what the program reads back for the global shortcut.
    Record("key_show_clipboard", Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QString text = m.Property("key_show_clipboard", "text").toString();
    // The data tag is the expected text itself, for example "Ctrl+Alt+K", so the field must show
    // exactly the row's name.
    QCOMPARE(text, QString(QTest::currentDataTag()));
    // Parsing the shown text as native text must give back key | modifiers, because that text is
    // what the global shortcut is built from.
    QCOMPARE(QKeySequence(text, QKeySequence::NativeText), QKeySequence(key | modifiers));

    QVERIFY(CloseWith("btn_ok"));
    QCOMPARE(Settings().getIni(SettingsKey::key_show_clipboard).toString(), text);
    // After OK the main hot key is registered with the newly recorded sequence.
    QCOMPARE(m.app.Main().ShortcutMain().shortcut(), QKeySequence(key | modifiers));
}

void TestSettings::duplicateShortcuts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("kept");
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // The pin field is empty (its default): the other two still count.
    QTest::newRow("main as quick paste") << "key_show_clipboard" << int(Qt::Key_V) << ctrlShift << QString();
    QTest::newRow("quick paste as main") << "key_show_quick_paste" << int(Qt::Key_C) << ctrlShift << QString();
    QTest::newRow("pin as main") << "key_show_quick_paste_pin" << int(Qt::Key_C) << ctrlShift << QString();
    QTest::newRow("pin of its own") << "key_show_quick_paste_pin" << int(Qt::Key_P)
                                    << int(Qt::ControlModifier | Qt::AltModifier) << "Ctrl+Alt+P";
}

void TestSettings::duplicateShortcuts()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, kept);
    QVERIFY(OpenClipboardTab());
    QVERIFY(m.Property("key_show_quick_paste_pin", "text").toString().isEmpty());

    // A combination another field already uses leaves this field empty, while Ctrl+Alt+P is used
    // by no other field and is kept.
    Record(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m.Property(field, "text").toString(), kept);
    if (kept.isEmpty()) {
        QCOMPARE(m.Property(field, "tooltip_str").toString(), QString("Duplicate shortcut."));
        QTRY_VERIFY(m.Property(field, "notice_shown").toBool());
    }
    QVERIFY(CloseWith("btn_ok"));
    // The field stores what it shows, so the duplicate rows store an empty value.
    QCOMPARE(Settings().getIni(field).toString(), kept);
    const QStringList stored = {Settings().getIni(SettingsKey::key_show_clipboard).toString(),
                                Settings().getIni(SettingsKey::key_show_quick_paste).toString(),
                                Settings().getIni(SettingsKey::key_show_quick_paste_pin).toString()};
    // Empty values are filtered out first, and removeDuplicates must then remove none; two fields
    // storing Ctrl+Shift+V would fail here.
    QCOMPARE(stored.filter(QRegularExpression(".")).removeDuplicates(), 0);
}

void TestSettings::rowHeightPreviewUndoneByCancel_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("checked");
    QTest::newRow("96") << 96 << "height_medium";
    // The stored default is no height the selector offers: the quick-paste rows show it as 74.
    QTest::newRow("default") << 3 << "height_normal";
}

void TestSettings::rowHeightPreviewUndoneByCancel()
{
    QFETCH(int, stored);
    QFETCH(QString, checked);
    // Stored before the dialog opens, so the page starts from this value.
    Settings().setIni(SettingsKey::stack_quickview_item_height, stored);
    // Counts every height the settings announce to the quick-paste rows, previews included.
    QSignalSpy heights(&Settings(), &CSettingsHelper::sigQuickpasteItemHeightChanged);
    QVERIFY(OpenClipboardTab());
    QVERIFY(m.Property(checked, "checked").toBool());

    // Clicking the large height previews at once: one signal carrying 120, before anything is
    // stored.
    QVERIFY(m.ClickItem("height_large"));
    QCOMPARE(heights.count(), 1);
    QCOMPARE(heights.last().at(0).toInt(), 120);
    // Cancel undoes the preview by announcing the stored height again (for example 3 for the
    // default row) and leaves the stored value as it was.
    QVERIFY(CloseWith("btn_cancel"));
    QCOMPARE(heights.count(), 2);
    QCOMPARE(heights.last().at(0).toInt(), stored);
    QCOMPARE(Settings().getIni(SettingsKey::stack_quickview_item_height).toInt(), stored);
}

void TestSettings::maximumItemCount_data()
{
    QTest::addColumn<int>("history");
    QTest::addColumn<int>("leftPresses");
    QTest::addColumn<QString>("answer"); // the button of the confirm; "" when OK asks nothing
    QTest::addColumn<int>("rows");
    // Each Left lowers the slider by 10 from the stored 50, so three presses give 20. Sixty rows
    // over 20 ask to remove 40, while 15 rows fit without asking.
    QTest::newRow("unchanged") << 60 << 0 << "" << 60;
    QTest::newRow("lower, nothing cut") << 15 << 3 << "" << 15;
    QTest::newRow("lower, cut confirmed") << 60 << 3 << "btn_ok" << 20;
    QTest::newRow("lower, cut cancelled") << 60 << 3 << "btn_cancel" << 60;
}

// OK that cuts rows from the history asks first; Cancel there keeps the rows
// and the stored count, and leaves the dialog open.
void TestSettings::maximumItemCount()
{
    QFETCH(int, history);
    QFETCH(int, leftPresses);
    QFETCH(QString, answer);
    QFETCH(int, rows);
    // More rows than the maximum, as a history kept from before a lower setting of another run.
    QStringList texts;
    for (int i = 0; i < history; ++i)
        texts << QString("item %1").arg(i);
    m.SetLists(texts);
    // Records each request to cut the history model down to a new maximum.
    QSignalSpy trims(&m.Hub(), &CQmlHelper::sigUpdateModelMaxCount);
    QVERIFY(OpenClipboardTab());
    QVERIFY(m.FocusItem("max_item_count"));
    for (int i = 0; i < leftPresses; ++i)
        m.Key(Qt::Key_Left);
    // The slider starts at the stored 50 and moves 10 per press, so 0 presses give 50 and 3 give
    // 20.
    const int count = 50 - 10 * leftPresses;
    QCOMPARE(m.Property("max_item_count", "value").toInt(), count);

    QVERIFY(m.ClickItem("btn_ok"));
    if (!answer.isEmpty()) {
        QVERIFY(m.OpenedDialog("loader_confirm"));
        // The confirm names the rows to be removed, history minus count; for example 60 - 20 = 40.
        QCOMPARE(m.Property("confirm_text", "text").toString(),
                 QString("This removes %1 items from the history.").arg(history - count));
        // Nothing is removed while the question is still open.
        QCOMPARE(m.History().rowCount(), history);
        QVERIFY(m.ClickItem(m.FindInside("dlg_confirm", answer)));
        QVERIFY(m.Closed("loader_confirm"));
    }
    // Only Cancel in the confirm stops the save; rows without a confirm and OK in the confirm both
    // save.
    const bool saved = answer != "btn_cancel";
    if (!saved) {
        // After that Cancel the dialog stays open with focus back on OK; closing it with Cancel
        // then stores nothing.
        QVERIFY(m.Eval("loader_settings.active").toBool());
        QTRY_COMPARE(m.Eval("root.activeFocusItem.objectName").toString(), QString("btn_ok"));
        QVERIFY(CloseWith("btn_cancel"));
    }
    QVERIFY(m.Closed("loader_settings"));
    // The model is asked to trim only when the count both changed and was saved.
    QCOMPARE(trims.count(), saved && leftPresses ? 1 : 0);
    QCOMPARE(m.History().rowCount(), rows);
    // Row 0 still holds item 0, the first row given, so the cut removes rows from the far end.
    QCOMPARE(m.History().getPlain(0), QString("item 0"));
    QCOMPARE(Settings().getIni(SettingsKey::stack_max_item_count).toInt(), saved ? count : 50);
}

// A count the slider cannot reach (set in the file, or by an earlier version) is
// shown as it is and survives OK when only something else changed.
void TestSettings::storedCountBeyondTheSliderKept()
{
    // 10000 lies beyond the slider's range, and the label must show it unchanged.
    Settings().setIni(SettingsKey::stack_max_item_count, 10000);
    QStringList texts;
    for (int i = 0; i < 320; ++i)
        texts << QString("item %1").arg(i);
    m.SetLists(texts);
    QSignalSpy trims(&m.Hub(), &CQmlHelper::sigUpdateModelMaxCount);
    QVERIFY(OpenClipboardTab());
    QCOMPARE(m.Property("max_item_count_label", "text").toString(), QString("10000"));
    // Only the row height changes, so OK must neither rewrite the count to a slider value nor trim
    // the 320 rows.
    QVERIFY(m.ClickItem("height_large"));

    QVERIFY(CloseWith("btn_ok"));
    QCOMPARE(Settings().getIni(SettingsKey::stack_quickview_item_height).toInt(), 120);
    QCOMPARE(Settings().getIni(SettingsKey::stack_max_item_count).toInt(), 10000);
    QCOMPARE(trims.count(), 0);
    QCOMPARE(m.History().rowCount(), 320);
}

void TestSettings::clipboardTabReleasesHotKeys_data()
{
    QTest::addColumn<bool>("hideWindow");
    QTest::newRow("closed") << false;
    QTest::newRow("main window hidden") << true;
}

void TestSettings::clipboardTabReleasesHotKeys()
{
    QFETCH(bool, hideWindow);
    CMain& main = m.app.Main();
    // The two hot keys CMain registers here; the pin key stays empty because of the start setting.
    QList<QxtGlobalShortcut*> shortcuts{&main.ShortcutMain(), &main.ShortcutQuickPaste()};
    QVERIFY(OpenClipboardTab());
    // While the Clipboard tab is shown both are unregistered, so the fields can capture the
    // combinations.
    for (QxtGlobalShortcut* shortcut : shortcuts)
        QVERIFY(shortcut->shortcut().isEmpty());
    // The field gets the combination, the program does not.
    QSignalSpy shown(&m.Hub(), &CQmlHelper::sigShowMainWnd);
    // Clearing the field first lets the real press from xdotool be recorded back as Ctrl+Shift+C.
    Record("key_show_clipboard", Qt::Key_Backspace, Qt::NoModifier);
    QVERIFY(PressKeys("ctrl+shift+c"));
    QTRY_COMPARE(m.Property("key_show_clipboard", "text").toString(), QString("Ctrl+Shift+C"));
    TakeX11Events();
    QCOMPARE(shown.count(), 0);

    // Leaving the tab registers the main hot key again, and returning to it releases the key once
    // more.
    QVERIFY(m.ClickItem("tab_general"));
    QTRY_COMPARE(main.ShortcutMain().shortcut(), QKeySequence("Ctrl+Shift+C"));
    QVERIFY(m.ClickItem("tab_clipboard"));
    QTRY_VERIFY(main.ShortcutMain().shortcut().isEmpty());

    if (hideWindow) {
        // The tray's "Show clipboard" on the active window hides it.
        emit m.Hub().sigShowMainWnd();
        QTRY_VERIFY(!m.Window()->isVisible());
        QVERIFY(m.Closed("loader_settings"));
    } else {
        QVERIFY(CloseWith("btn_cancel"));
    }
    // Both ways of leaving, hiding the main window or pressing Cancel, must restore both hot keys.
    QCOMPARE(main.ShortcutMain().shortcut(), QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(main.ShortcutQuickPaste().shortcut(), QKeySequence("Ctrl+Shift+V"));
    // The restored hot key must answer a real press, raising the show signal once more than
    // before.
    const int before = shown.count();
    QVERIFY(PressKeys("ctrl+shift+c"));
    QTRY_COMPARE(shown.count(), before + 1);
}

// The user leaves Settings open on its Clipboard page and goes to another
// window: the hot keys work there, and bring the window back, where the page
// can take them again.
void TestSettings::clipboardTabBehindAnotherWindowKeepsHotKeys()
{
    CMain& main = m.app.Main();
    QVERIFY(OpenClipboardTab());
    QVERIFY(main.ShortcutMain().shortcut().isEmpty());
    // A plain widget of this process takes activation, so the main window loses it while Settings
    // stays on the Clipboard page.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!m.Window()->isActive());
    // While the window is inactive, the hot keys are registered again.
    QTRY_COMPARE(main.ShortcutMain().shortcut(), QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(main.ShortcutQuickPaste().shortcut(), QKeySequence("Ctrl+Shift+V"));

    QSignalSpy shown(&m.Hub(), &CQmlHelper::sigShowMainWnd);
    // The press shows the main window; once it is active again, the tab releases both keys.
    QVERIFY(PressKeys("ctrl+shift+c"));
    QTRY_COMPARE(shown.count(), 1);
    QTRY_VERIFY(m.Window()->isActive());
    QTRY_VERIFY(main.ShortcutMain().shortcut().isEmpty());
    QVERIFY(main.ShortcutQuickPaste().shortcut().isEmpty());
}

void TestSettings::shortcutHeldByAnotherProgramIsNamed()
{
    // KeyHolder must answer "held", so the combination is already taken when OK tries to register
    // it.
    KeyHolder holder("Ctrl+Alt+J");
    QCOMPARE(holder.answer(), QString("held"));
    QVERIFY(OpenClipboardTab());
    // The field accepts the combination because no other field uses it; the conflict shows only
    // when OK registers it.
    Record("key_show_quick_paste", Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(m.Property("key_show_quick_paste", "text").toString(), QString("Ctrl+Alt+J"));
    QVERIFY(CloseWith("btn_ok"));
    QVERIFY(m.ToastShown("The shortcut Ctrl+Alt+J is taken by another program."));
    // The others are registered all the same.
    QCOMPARE(m.app.Main().ShortcutMain().shortcut(), QKeySequence("Ctrl+Shift+C"));
}

void TestSettings::keyMapCopiesItsList()
{
    QVERIFY(OpenClipboardTab());
    // The page has no room for the button: the wheel brings it up.
    m.Wheel("wnd_stack", -5);
    QVERIFY(m.ClickItem("btn_keyboard"));
    QVERIFY(m.OpenedDialog("loader_keymap_dlg"));
    QCOMPARE(m.Property("key_list", "count").toInt(), 11);
    // Copy puts the key list on the clipboard as HTML; only its first four and last five entries
    // are compared.
    QVERIFY(m.ClickItem("btn_copy_keys"));
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    QVERIFY2(html.startsWith("<ul><li>  Switch view: Left/Right, A/D</li><li>  Switch item: Up/Down , W/S</li>"
                             "<li>  Pin: Enter/Return</li><li>  Activate item: Space</li>"),
             qPrintable(html));
    QVERIFY2(html.endsWith("<li>  Search: Ctrl+F</li><li>  Connection: Ctrl+N</li><li>  Close: Ctrl+W</li>"
                           "<li>  Settings: Ctrl+,</li><li>  Info: Ctrl+I</li></ul><br/>"),
             qPrintable(html));

    // Escape closes the key map; Settings stays open under it.
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_keymap_dlg"));
    QVERIFY(m.Eval("loader_settings.item.opened").toBool());
}

QTEST_MAIN(TestSettings)
#include "foundation/settingskeys.h"
#include "tst_settings.moc"
