#include "quickpastedriver.h"
#include "rowframes.h"

#include <QDir>
#include <QFont>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Twelve history texts, newest first: "apple 0", "berry 1", "apple 2", ...;
// a search for "apple" leaves the even rows.
QStringList Fruits(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString("%1 %2").arg(i % 2 ? "berry" : "apple").arg(i);
    return texts;
}

} // namespace

// The quick-paste window as the program shows it: the real controller, the
// compiled views and the real models, opened through the hub and the global
// hot keys, driven with keys and clicks; pastes land in another process's window.
class TestQuickPaste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    // First: the window is made on rows that were there before it, with the
    // stored row height of the start.
    void functionKeyOnTheFirstShow();
    void rowHeightFromTheSetting_data();
    void rowHeightFromTheSetting();
    void opensOnHistoryAtRowZero();
    void movedWindowComesBackCentred();
    void digitPastesModelRow_data();
    void digitPastesModelRow();
    void functionKeyPastesLabelledRow_data();
    void functionKeyPastesLabelledRow();
    void returnAndClickPasteTheFirstMatch_data();
    void returnAndClickPasteTheFirstMatch();
    void nothingMatchesNothingPasted_data();
    void nothingMatchesNothingPasted();
    void leftAndRightOnlyFromTheList();
    void pinHotKeyOpensThePinPage();
    void hotKeyAgainAndEscHide();
    void hideStyle_data();
    void hideStyle();
    void reopensOnHistoryWithEmptySearches();
    void digitsInTheSearchFieldSearch();
    void searchedRowsChangeHeightAndFade_data();
    void searchedRowsChangeHeightAndFade();
    void newCopyWhileSearchingIsSearchedToo();
    void rowRippleStaysInItsRow_data();
    void rowRippleStaysInItsRow();
    void onlyARowShowingARippleHoldsOne();
    void firstShowComesToRest();
    void rowsShowTheTextFont();
    void fileChipsShowWholeOrNotAtAll_data();
    void fileChipsShowWholeOrNotAtAll();

private:
    // Opens the history page, focuses its search and types text; then back to the list.
    void Search(const QString& text, bool back_to_list = true);
    // Expects the window to hide and the target to receive text; the lists and,
    // 200 ms after the paste, the clipboard are as before.
    void ExpectPasted(const QString& text);
    // Expects the window to stay and nothing to reach the target.
    void ExpectNothingPasted();

    QuickPasteDriver m;
    QStringList m_history_before;
    QStringList m_pins_before;
};

void TestQuickPaste::initTestCase()
{
    // As the INI file keeps it: text.
    QVERIFY(m.Start([](CSettingsHelper& settings) {
        settings.setIni(SettingsKey::stack_quickview_item_height, "96");
        settings.setIni(SettingsKey::key_show_quick_paste_pin, "Ctrl+Alt+P");
    }));
    // The program makes the window ahead, hidden, a while after its start.
    QTRY_VERIFY_WITH_TIMEOUT(m.Window() && m.Window()->handle(), 10000);
    QVERIFY(!m.Window()->isVisible());
}

void TestQuickPaste::cleanup()
{
    if (m.Window() && m.Window()->isVisible()) {
        m.Window()->hide();
        QTRY_VERIFY(!m.Window()->isVisible());
    }
    m.Settings().setIni(SettingsKey::stack_qp_hide, 0);
}

void TestQuickPaste::cleanupTestCase()
{
    QVERIFY2(m.QmlWarnings().isEmpty(), qPrintable(m.QmlWarnings().join('\n')));
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

// F1 .. F8 work as soon as their labels show, without a search or a new row first.
void TestQuickPaste::functionKeyOnTheFirstShow()
{
    m.SetLists(Fruits(12));
    QVERIFY(!m.Window()->isVisible());
    QVERIFY(m.Open());
    QCOMPARE(m.LabelText("view", 10), QString("F2"));
    m.Key(Qt::Key_F2);
    ExpectPasted("apple 10");
}

void TestQuickPaste::rowHeightFromTheSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("height");
    QTest::newRow("96 at the start") << QVariant() << 96;
    QTest::newRow("3, the default") << QVariant(3) << 74;
    QTest::newRow("48") << QVariant(48) << 48;
    QTest::newRow("120 as text") << QVariant("120") << 120;
    QTest::newRow("75") << QVariant(75) << 74;
    QTest::newRow("not a number") << QVariant("tall") << 74;
    QTest::newRow("96 again") << QVariant(96) << 96;
}

// The settings dialog stores the height and tells the views; a stored value the
// views do not offer shows as 74.
void TestQuickPaste::rowHeightFromTheSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, height);
    m.SetLists(Fruits(4));
    if (stored.isValid()) {
        m.Settings().setIni(SettingsKey::stack_quickview_item_height, stored);
        emit m.Settings().sigQuickpasteItemHeightChanged(stored.toInt());
    }
    QVERIFY(m.Open());
    for (const QString list : {"view", "view_pin"}) {
        QCOMPARE(m.Eval(list + ".getHeight()").toInt(), height);
        QCOMPARE(m.Eval(list + ".item_height").toInt(), height);
    }
    QTRY_COMPARE(m.Eval("view.itemAtIndex(1).height").toInt(), height);
    auto* row = qobject_cast<QQuickItem*>(m.Find("qp_row_1"));
    QVERIFY(row);
    QCOMPARE(int(row->height()), height);
}

void TestQuickPaste::opensOnHistoryAtRowZero()
{
    m.SetLists(Fruits(12), {"pinned one", "pinned two"});
    QVERIFY(m.Open());
    QCOMPARE(m.CurrentList(), QString("view"));
    QCOMPARE(m.CurrentRow(), 0);
    QVERIFY(m.Eval("view.activeFocus").toBool());
    QVERIFY(m.Eval("search_input.visible").toBool());
    QVERIFY(!m.Eval("search_input_pin.visible").toBool());
    QCOMPARE(m.Eval("search_input.placeholderText").toString(), QString("Search"));
    // The first nine rows carry their digit, the later ones F1 .. F3.
    QCOMPARE(m.LabelText("view", 0), QString(QChar(0xe81a)));
    QCOMPARE(m.LabelText("view", 8), QString(QChar(0xe81f)));
    QCOMPARE(m.LabelText("view", 9), QString("F1"));
    QCOMPARE(m.LabelText("view", 11), QString("F3"));
    QCOMPARE(m.FunctionKeyRows("view"), QString(R"({"F1":9,"F2":10,"F3":11})"));
    QCOMPARE(m.Window()->flags() & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::Tool),
             Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::Tool);
    // Centred on the screen that holds the pointer.
    const QRect screen = m.Window()->screen()->geometry();
    QCOMPARE(m.Window()->frameGeometry().center(), screen.center());
}

// Dragged aside by its search bar, the window still comes up in the middle of
// the pointer's screen next time.
void TestQuickPaste::movedWindowComesBackCentred()
{
    m.SetLists(Fruits(3));
    QVERIFY(m.Open());
    auto* bar = qobject_cast<QQuickItem*>(m.Find("search_bar"));
    QVERIFY(bar);
    // Left of the search glyph: the field takes the rest of the bar.
    const QPoint grip = bar->mapToScene(QPointF(6, bar->height() / 2)).toPoint();
    const QPoint before = m.Window()->position();
    QTest::mousePress(m.Window(), Qt::LeftButton, Qt::NoModifier, grip);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m.Window(), grip - QPoint(20 * step, 10 * step));
    QTest::mouseRelease(m.Window(), Qt::LeftButton, Qt::NoModifier, grip - QPoint(200, 100));
    QTRY_VERIFY(m.Window()->position() != before);
    QVERIFY(m.Open());
    QTRY_COMPARE(m.Window()->frameGeometry().center(), m.Window()->screen()->geometry().center());
}

void TestQuickPaste::digitPastesModelRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("search");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("1: row 0, already on the clipboard") << 12 << "" << Qt::Key_1 << "apple 0";
    QTest::newRow("3") << 12 << "" << Qt::Key_3 << "apple 2";
    QTest::newRow("9") << 12 << "" << Qt::Key_9 << "apple 8";
    QTest::newRow("5: row 4 hidden by the search") << 12 << "berry" << Qt::Key_5 << "apple 4";
    QTest::newRow("2: row 1 shown by the search") << 12 << "berry" << Qt::Key_2 << "berry 1";
    QTest::newRow("9 with eight rows") << 8 << "" << Qt::Key_9 << "";
    QTest::newRow("9 with nine rows") << 9 << "" << Qt::Key_9 << "apple 8";
}

void TestQuickPaste::digitPastesModelRow()
{
    QFETCH(int, rows);
    QFETCH(QString, search);
    QFETCH(Qt::Key, key);
    QFETCH(QString, pasted);
    m.SetLists(Fruits(rows));
    QVERIFY(m.Open());
    if (!search.isEmpty())
        Search(search);
    m.Key(key);
    if (pasted.isEmpty())
        ExpectNothingPasted();
    else
        ExpectPasted(pasted);
}

void TestQuickPaste::functionKeyPastesLabelledRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("pasted");
    // "apple" leaves rows 0, 2, 4, ...: F1 is row 10, F2 row 12, ...
    QTest::newRow("F1") << 30 << QStringList{"apple"} << Qt::Key_F1 << "apple 10";
    QTest::newRow("F2") << 30 << QStringList{"apple"} << Qt::Key_F2 << "apple 12";
    QTest::newRow("F3") << 30 << QStringList{"apple"} << Qt::Key_F3 << "apple 14";
    QTest::newRow("F4") << 30 << QStringList{"apple"} << Qt::Key_F4 << "apple 16";
    QTest::newRow("F5") << 30 << QStringList{"apple"} << Qt::Key_F5 << "apple 18";
    QTest::newRow("F6") << 30 << QStringList{"apple"} << Qt::Key_F6 << "apple 20";
    QTest::newRow("F7") << 30 << QStringList{"apple"} << Qt::Key_F7 << "apple 22";
    // Out of sight below the others: its label counts all the same.
    QTest::newRow("F8, scrolled out of sight") << 30 << QStringList{"apple"} << Qt::Key_F8 << "apple 24";
    QTest::newRow("F3 with only two labels") << 14 << QStringList{"apple"} << Qt::Key_F3 << "";
    // The second search moves the labels: F1 was row 10 and is row 20 now;
    // F6 was row 20 and is no row's label now.
    QTest::newRow("F1 after the labels moved") << 30 << QStringList{"apple", "apple 2"} << Qt::Key_F1 << "apple 20";
    QTest::newRow("F6 whose label went to another row") << 30 << QStringList{"apple", "apple 2"} << Qt::Key_F6 << "";
    QTest::newRow("F2 without a search: row 10") << 12 << QStringList{} << Qt::Key_F2 << "apple 10";
}

void TestQuickPaste::functionKeyPastesLabelledRow()
{
    QFETCH(int, rows);
    QFETCH(QStringList, searches);
    QFETCH(Qt::Key, key);
    QFETCH(QString, pasted);
    m.SetLists(Fruits(rows));
    QVERIFY(m.Open());
    for (const QString& search : searches) {
        Search(search, false);
        QVERIFY(m.WaitRowsSettled());
    }
    // The row the key pastes is the one that shows its label (the rows are
    // numbered right after they arrive).
    const QString label = QKeySequence(key).toString();
    if (!pasted.isEmpty()) {
        int row = -1;
        QTRY_VERIFY((row = m.History().rowOfFunctionKey(key - Qt::Key_F1 + 1)) != -1);
        QCOMPARE(m.History().getPlain(row), pasted);
        QVERIFY(m.History().isVisibleQp(row));
        QCOMPARE(m.LabelText("view", row), label);
    } else {
        QCOMPARE(m.History().rowOfFunctionKey(key - Qt::Key_F1 + 1), -1);
    }
    // F-keys act from the search field too.
    m.Key(key);
    if (pasted.isEmpty())
        ExpectNothingPasted();
    else
        ExpectPasted(pasted);
}

void TestQuickPaste::returnAndClickPasteTheFirstMatch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("pasted");
    // Row 0 is hidden by these searches: the first match is pasted, never row 0.
    QTest::newRow("Return in the field") << "berry" << false << "berry 1";
    QTest::newRow("Return after more letters") << "berry 7" << false << "berry 7";
    QTest::newRow("click on the first match") << "berry" << true << "berry 1";
    QTest::newRow("Return without a search: the current row") << "" << false << "apple 2";
}

void TestQuickPaste::returnAndClickPasteTheFirstMatch()
{
    QFETCH(QString, search);
    QFETCH(bool, click);
    QFETCH(QString, pasted);
    m.SetLists(Fruits(12));
    QVERIFY(m.Open());
    // Move off row 0 first: the search still starts on its first match.
    m.Key(Qt::Key_Down);
    m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), 2);
    if (!search.isEmpty())
        Search(search, false);
    QVERIFY(m.WaitRowsSettled());
    const int first = search.isEmpty() ? 2 : m.History().getVisibleStart(true);
    QCOMPARE(m.CurrentRow(), first);
    if (click) {
        auto* row = qobject_cast<QQuickItem*>(
            m.Eval(QString("view.itemAtIndex(%1).item").arg(first)).value<QObject*>());
        QVERIFY(row);
        m.Click(row);
    } else {
        m.Key(Qt::Key_Return);
    }
    ExpectPasted(pasted);
}

void TestQuickPaste::nothingMatchesNothingPasted_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
}

// With no match there is no current row, and the hidden row 0 is not pasted;
// the empty-list picture shows instead of the rows.
void TestQuickPaste::nothingMatchesNothingPasted()
{
    QFETCH(Qt::Key, key);
    m.SetLists(Fruits(12));
    QVERIFY(m.Open());
    Search("cherry", false);
    QCOMPARE(m.CurrentRow(), -1);
    QVERIFY(m.Eval("empty_image.visible").toBool());
    QVERIFY(m.Eval("search_input.activeFocus").toBool());
    m.Key(key);
    ExpectNothingPasted();
    // Back to a match: the rows return and the field keeps the focus.
    m.Key(Qt::Key_Backspace);
    m.Key(Qt::Key_Backspace);
    m.Type("ape");
    QCOMPARE(m.Eval("search_input.text").toString(), QString("cherape"));
    Search("apple 1", false);
    QVERIFY(!m.Eval("empty_image.visible").toBool());
    QVERIFY(m.Eval("search_input.activeFocus").toBool());
    QCOMPARE(m.CurrentRow(), 10);
}

void TestQuickPaste::leftAndRightOnlyFromTheList()
{
    m.SetLists(Fruits(3), {"pinned one"});
    QVERIFY(m.Open());
    m.Key(Qt::Key_Right);
    QTRY_COMPARE(m.CurrentList(), QString("view_pin"));
    QVERIFY(m.Eval("search_input_pin.visible && !search_input.visible").toBool());
    QTRY_VERIFY(m.Eval("view_pin.activeFocus").toBool());
    m.Key(Qt::Key_Right);
    QCOMPARE(m.CurrentList(), QString("view_pin"));
    m.Key(Qt::Key_Left);
    QTRY_COMPARE(m.CurrentList(), QString("view"));
    m.Key(Qt::Key_D);
    QTRY_COMPARE(m.CurrentList(), QString("view_pin"));
    m.Key(Qt::Key_A);
    QTRY_COMPARE(m.CurrentList(), QString("view"));

    // In a search field the arrows and letters move the cursor and type.
    m.Key(Qt::Key_Tab);
    QVERIFY(m.Eval("search_input.activeFocus").toBool());
    m.Type("ad");
    m.Key(Qt::Key_Left);
    m.Key(Qt::Key_Right);
    m.Key(Qt::Key_Left);
    // Proves that none of these keys switches the list later on.
    QTest::qWait(300);
    QCOMPARE(m.CurrentList(), QString("view"));
    QCOMPARE(m.Eval("search_input.text").toString(), QString("ad"));
    QCOMPARE(m.Eval("search_input.cursorPosition").toInt(), 1);
}

void TestQuickPaste::pinHotKeyOpensThePinPage()
{
    m.SetLists(Fruits(3), {"pinned one", "pinned two"});
    QVERIFY(m.target.Activate());
    QVERIFY(QuickPasteDriver::PressKeys("ctrl+alt+p"));
    QVERIFY(m.WaitActive());
    QCOMPARE(m.CurrentList(), QString("view_pin"));
    QCOMPARE(m.Eval("swipelayout.currentIndex").toInt(), 1);
    QVERIFY(m.Eval("view_pin.activeFocus").toBool());
    QCOMPARE(m.Eval("view_pin.currentIndex").toInt(), 0);
    QVERIFY(m.Eval("search_input_pin.visible && !search_input.visible").toBool());
    QCOMPARE(m.Eval("search_input_pin.placeholderText").toString(), QString("Search pinned"));
    m.Key(Qt::Key_2);
    ExpectPasted("pinned two");
}

void TestQuickPaste::hotKeyAgainAndEscHide()
{
    m.SetLists(Fruits(3));
    QVERIFY(m.target.Activate());
    QVERIFY(QuickPasteDriver::PressKeys("ctrl+shift+v"));
    QVERIFY(m.WaitActive());
    QVERIFY(QuickPasteDriver::PressKeys("ctrl+shift+v"));
    QTRY_VERIFY(!m.Window()->isVisible());
    QVERIFY(m.Open());
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Window()->isVisible());
    QCOMPARE(m.target.Received(), QString());
}

void TestQuickPaste::hideStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("hides");
    QTest::newRow("ItemPasted") << 0 << false;
    QTest::newRow("FocusLost") << 1 << true;
}

// Clicking another program leaves the window, or hides it.
void TestQuickPaste::hideStyle()
{
    QFETCH(int, style);
    QFETCH(bool, hides);
    m.Settings().setIni(SettingsKey::stack_qp_hide, style);
    m.SetLists(Fruits(3));
    QVERIFY(m.Open());
    QVERIFY(m.target.Activate());
    // Another program's activation passes through the window manager, which a loaded machine keeps waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!m.Window()->isActive(), 15000);
    if (hides) {
        QTRY_VERIFY(!m.Window()->isVisible());
    } else {
        // Proves that nothing hides the window later on.
        QTest::qWait(300);
        QVERIFY(m.Window()->isVisible());
    }
    // A paste hides it whatever the style.
    QVERIFY(m.Open());
    m.Key(Qt::Key_2);
    ExpectPasted("berry 1");
}

void TestQuickPaste::reopensOnHistoryWithEmptySearches()
{
    m.SetLists(Fruits(12), {"pinned one", "pinned two"});
    QVERIFY(m.Open());
    Search("berry");
    m.Key(Qt::Key_Down);
    m.Key(Qt::Key_Right);
    QTRY_COMPARE(m.CurrentList(), QString("view_pin"));
    m.Key(Qt::Key_Tab);
    m.Type("two");
    m.Key(Qt::Key_Tab);
    m.Key(Qt::Key_1);
    ExpectPasted("pinned one");

    QVERIFY(m.Open());
    QCOMPARE(m.CurrentList(), QString("view"));
    QCOMPARE(m.CurrentRow(), 0);
    QCOMPARE(m.Eval("view_pin.currentIndex").toInt(), 0);
    QCOMPARE(m.Eval("search_input.text + '|' + search_input_pin.text").toString(), QString("|"));
    for (int row = 0; row < m.History().rowCount(); ++row)
        QVERIFY(m.History().isVisibleQp(row));
    for (int row = 0; row < m.Pins().rowCount(); ++row)
        QVERIFY(m.Pins().isVisibleQp(row));
    QCOMPARE(m.Eval("view.contentY").toDouble(), m.Eval("view.originY").toDouble());
}

// Digits typed in a search field are part of the search, never a paste.
void TestQuickPaste::digitsInTheSearchFieldSearch()
{
    m.SetLists(Fruits(12));
    QVERIFY(m.Open());
    Search("apple 1", false);
    QCOMPARE(m.Eval("search_input.text").toString(), QString("apple 1"));
    QCOMPARE(m.CurrentRow(), 10);
    ExpectNothingPasted();
}

void TestQuickPaste::searchedRowsChangeHeightAndFade_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("growing");
    QTest::newRow("a search key hides a row") << QString() << int(Qt::Key_A) << false;
    QTest::newRow("clearing the search shows it again") << QString("a") << int(Qt::Key_Backspace) << true;
}

// A row on screen that a search hides shrinks and fades away, one it shows
// again grows and fades in; the fade takes half the time of the change of height.
void TestQuickPaste::searchedRowsChangeHeightAndFade()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(bool, growing);
    m.SetLists(Fruits(4));
    QVERIFY(m.Open());
    Search(before, false);
    const auto berry = [this] { return m.Eval("view.itemAtIndex(1)").value<QQuickItem*>(); };
    QTRY_VERIFY(growing != bool(berry()));
    auto* list = qobject_cast<QQuickItem*>(m.Find("view"));
    QTRY_VERIFY(QuickPasteDriver::RowsAtRest(list));

    RowFrames frames(m.Window(), list->property("item_height").toReal());
    QPointer<QQuickItem> row = berry();
    m.Key(Qt::Key(key));
    if (growing)
        row = berry();
    QVERIFY(row);
    frames.Watch(row);
    QTRY_VERIFY(frames.Done(growing));
    QCOMPARE(frames.OffCourse(growing, 2), QString());
    QTRY_VERIFY(QuickPasteDriver::RowsAtRest(list));
}

// A copy arriving while the window searches is searched too, and the labels
// follow the rows it pushed down.
void TestQuickPaste::newCopyWhileSearchingIsSearchedToo()
{
    m.SetLists(Fruits(12));
    QVERIFY(m.Open());
    Search("apple", false);
    QCOMPARE(m.FunctionKeyRows("view"), QString(R"({"F1":10})"));
    m.Hub().copyPlainText("cherry new");
    QTRY_COMPARE(m.History().getPlain(0), QString("cherry new"));
    QTRY_VERIFY(!m.History().isVisibleQp(0));
    // "apple 8" moved to row 9 and carries F1 now.
    QTRY_COMPARE(m.FunctionKeyRows("view"), QString(R"({"F1":9,"F2":11})"));
    QCOMPARE(m.LabelText("view", 9), QString("F1"));
    m.Key(Qt::Key_F2);
    ExpectPasted("apple 10");
}

void TestQuickPaste::rowRippleStaysInItsRow_data()
{
    QTest::addColumn<bool>("press");
    QTest::newRow("hovered") << false;
    QTest::newRow("pressed") << true;
}

// Hovered or pressed, a row draws its ripple inside itself and nowhere else
// (the software scene graph once drew it as a circle at the window's corner).
void TestQuickPaste::rowRippleStaysInItsRow()
{
    QFETCH(bool, press);
    m.SetLists(Fruits(6));
    // The pointer rests outside the window; the test's own moves come after.
    QVERIFY(QProcess::execute("xdotool", {"mousemove", "0", "0"}) == 0);
    QVERIFY(m.Open());
    auto* row = qobject_cast<QQuickItem*>(m.Find("qp_row_2"));
    QVERIFY(row);
    QCOMPARE(m.ChangesOnlyInside(m.SceneRect(row), press), QString());
}

// A ripple holds a picture as large as its row's diagonal squared: a row holds
// one only while it shows one, and a little longer while it fades.
void TestQuickPaste::onlyARowShowingARippleHoldsOne()
{
    m.SetLists(Fruits(6));
    QVERIFY(QProcess::execute("xdotool", {"mousemove", "0", "0"}) == 0);
    QVERIFY(m.Open());
    const auto rows_with_ripple = [this] {
        QStringList rows;
        for (int row = 0; row < 6; ++row) {
            QObject* ripple = m.FindIn(m.Find(QString("qp_row_%1").arg(row)), "row_ripple");
            if (ripple && ripple->property("item").value<QObject*>())
                rows << QString::number(row);
        }
        return rows.join(' ');
    };
    QCOMPARE(rows_with_ripple(), QString());
    auto* row = qobject_cast<QQuickItem*>(m.Find("qp_row_2"));
    QVERIFY(row);
    QTest::mouseMove(m.Window(), m.SceneRect(row).center());
    QTRY_COMPARE(rows_with_ripple(), QString("2"));
    QTest::mouseMove(m.Window(), QPoint(1, 1));
    QTRY_COMPARE(rows_with_ripple(), QString());
}

// Shown for the first time, the window draws no more once its short fades are
// over: an animation left running draws the whole window at every frame (the
// page view's highlight once grew for 1.2 s).
void TestQuickPaste::firstShowComesToRest()
{
    m.SetLists(Fruits(300));
    QVERIFY(QProcess::execute("xdotool", {"mousemove", "0", "0"}) == 0);
    QVERIFY(m.target.Activate());
    // A window of its own, made now, as the program's first quick paste makes it.
    CQuickPasteView controller;
    controller.ShowQuickPaste();
    QQuickWindow* window = controller.Window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    int frames = 0;
    connect(window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
    // The fades last 200 ms; these waits show that nothing draws after them.
    QTest::qWait(400);
    frames = 0;
    QTest::qWait(400);
    QCOMPARE(frames, 0);
}

// The rows' texts in the windows' text font (the quick-paste window is a plain
// window, which gives its controls none of its own).
void TestQuickPaste::rowsShowTheTextFont()
{
    m.SetLists(Fruits(3));
    QVERIFY(m.Open());
    QObject* head = nullptr;
    QTRY_VERIFY((head = m.FindIn(m.Find("qp_row_1"), "details_text_head")));
    QCOMPARE(head->property("font").value<QFont>().family(), QString("Roboto"));
}

void TestQuickPaste::fileChipsShowWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("at_least");
    QTest::newRow("48, the lowest") << 48 << 1;
    QTest::newRow("74") << 74 << 2;
    QTest::newRow("120") << 120 << 3;
}

// A files row shows as many of its path chips as fit, each whole: at least one
// in the lowest row, none cut off at the row's foot.
void TestQuickPaste::fileChipsShowWholeOrNotAtAll()
{
    QFETCH(int, height);
    QFETCH(int, at_least);
    m.Settings().setIni("stack_quickview_item_height", height);
    emit m.Settings().sigQuickpasteItemHeightChanged(height);
    QStringList paths;
    for (const char* name : {"report.pdf", "notes.txt", "photo.png", "song.ogg", "film.webm"})
        paths << QDir::homePath() + "/Documents/" + name;
    m.History().initData({FileRow(paths), TextRows({"after"}).first()});
    QVERIFY(m.Open());
    auto* row = qobject_cast<QQuickItem*>(m.Find("qp_row_0"));
    QVERIFY(row);
    QTRY_COMPARE(int(row->height()), height);
    QObject* chips = nullptr;
    QTRY_VERIFY((chips = m.FindIn(row, "details_url_chips")));
    QTRY_COMPARE(chips->property("count").toInt(), paths.size());
    const QRect inside = m.SceneRect(row);
    int shown = 0;
    for (QQuickItem* chip : m.ItemsNamed(qobject_cast<QQuickItem*>(chips), "details_url_chip")) {
        QTRY_VERIFY(chip->opacity() == 0 || chip->opacity() == 1);
        if (chip->opacity() == 1) {
            ++shown;
            QVERIFY2(inside.contains(m.SceneRect(chip)), qPrintable(chip->property("y").toString()));
        }
    }
    QVERIFY2(shown >= at_least, qPrintable(QString::number(shown)));
    m.Settings().setIni("stack_quickview_item_height", 96);
    emit m.Settings().sigQuickpasteItemHeightChanged(96);
}

void TestQuickPaste::Search(const QString& text, bool back_to_list)
{
    if (!m.Eval("getCurFilter().activeFocus").toBool())
        m.Key(Qt::Key_Tab);
    QVERIFY(m.Eval("getCurFilter().activeFocus").toBool());
    m.Key(Qt::Key_A, Qt::ControlModifier);
    m.Key(Qt::Key_Backspace);
    m.Type(text);
    QCOMPARE(m.Eval("getCurFilter().text").toString(), text);
    if (back_to_list) {
        m.Key(Qt::Key_Tab);
        QVERIFY(m.Eval("getCurList().activeFocus").toBool());
    }
}

void TestQuickPaste::ExpectPasted(const QString& text)
{
    m_history_before = Plains(m.History());
    m_pins_before = Plains(m.Pins());
    QTRY_VERIFY(!m.Window()->isVisible());
    QVERIFY2(m.target.Receives(text), qPrintable(m.target.Text()));
    QVERIFY(m.WaitPasteDone(m.History().getPlain(0)));
    QCOMPARE(Plains(m.History()), m_history_before);
    QCOMPARE(Plains(m.Pins()), m_pins_before);
}

void TestQuickPaste::ExpectNothingPasted()
{
    // Proves that no paste comes: one would hide the window and reach the target within this wait.
    QTest::qWait(400);
    QVERIFY(m.Window()->isVisible());
    QCOMPARE(m.target.Received(), QString());
}

QTEST_MAIN(TestQuickPaste)
#include "foundation/settingskeys.h"
#include "tst_quickpaste.moc"
