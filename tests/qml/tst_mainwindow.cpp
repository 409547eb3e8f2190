#include "clipboard/cbdata.h"
#include "foundation/csettingshelper.h"
#include "mainwindowdriver.h"
#include "rowframes.h"
#include "support/app/testdesktop.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <algorithm>
#include <tuple>

namespace {

QStringList VisibleRows(const CCilpboardListModel& model)
{
    QStringList rows;
    for (const CBData& d : model.Rows()) {
        if (d.is_visible)
            rows << d.plain;
    }
    return rows;
}

} // namespace

// The main window as the program shows it: the real controller, the compiled
// views and the real models, driven with keys.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsHistoryWithRowZeroCurrent();
    void searchFiltersOnlyItsOwnList();
    void newRowFollowsItsListsSearch();
    void upAndDownSkipFilteredRows_data();
    void upAndDownSkipFilteredRows();
    void longHistoryMakesItemsOnlyForRowsOnScreen();
    void rowButtonsOnlyWhereTheyShow_data();
    void moveComesToRest_data();
    void moveComesToRest();
    void rowButtonsOnlyWhereTheyShow();
    void searchedRowsChangeHeightAndFade_data();
    void searchedRowsChangeHeightAndFade();
    void spaceMovesHistoryRowToTheTopAndClipboard();
    void spaceOnPinCopiesItToTheHistory();
    void returnPinsAndUnpinsHistoryRow();
    void deleteKeepsClipboardUnlessTopRow_data();
    void deleteKeepsClipboardUnlessTopRow();
    void deletingFavouritePinAsksFirst_data();
    void deletingFavouritePinAsksFirst();
    void deleteAllAsksAndClearsPinMarks();
    void deleteAllOfEmptyListShowsToast();
    void leftAndRightOverLocalLists();
    void ctrlIShowsTheCounts();
    void fiveToastsInARowLeaveFour();
    void failedUpdateCheckToastOnlyWhenAsked_data();
    void failedUpdateCheckToastOnlyWhenAsked();
    void hidingClosesDialogsThroughTheirClosePath();
    void closeKeyHidesAndHotKeyTogglesBack();
    void menuAndTrayEntriesOpenTheirDialogs();
    void dialogButtonRippleStaysInItsButton();
    void dashedLineUnderTheLastFavourite_data();
    void dashedLineUnderTheLastFavourite();
    void toastRaisedOverADialogIsNotDimmed();
    void rowsUnderAToastTakeClicksAndHover();
    void menuButtonTipGivesWayToItsMenu();
    void menuOffersQuitWhileTheTrayCannotBeReached();

private:
    void OpenPins();
    // The texts of the toasts on screen, newest first.
    QStringList Toasts();
    // Opens the window's menu and closes it again: "Quit offered", "no Quit",
    // or what went wrong.
    QString MenuQuit();
    QObject* Confirm() const;

    MainWindowDriver m;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m.app.Start());
}

void TestMainWindow::cleanupTestCase()
{
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

void TestMainWindow::OpenPins()
{
    m.Key(Qt::Key_Right);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("pin_list"));
}

QObject* TestMainWindow::Confirm() const
{
    QObject* dialog = m.Find("dlg_confirm");
    return dialog && dialog->property("opened").toBool() ? dialog : nullptr;
}

void TestMainWindow::showsHistoryWithRowZeroCurrent()
{
    m.SetLists({"alpha one", "beta two", "gamma three"}, {"beta two"});
    QVERIFY(m.ShowFresh());
    QCOMPARE(m.CurrentList(), QString("main_list"));
    QCOMPARE(m.CurrentRow(), 0);
    QVERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
}

// Each search field filters the list it belongs to and no other, and hiding
// the window empties every field and shows every row again.
void TestMainWindow::searchFiltersOnlyItsOwnList()
{
    m.SetLists({"apple pie", "banana", "apple juice", "cherry"}, {"banana", "pineapple", "kiwi"});
    QVERIFY(m.ShowFresh());

    m.Key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m.Find("filter_main")->property("activeFocus").toBool());
    m.Type("apple");
    QCOMPARE(VisibleRows(m.History()), (QStringList{"apple pie", "apple juice"}));
    QCOMPARE(VisibleRows(m.Pins()), (QStringList{"banana", "pineapple", "kiwi"}));
    QCOMPARE(m.CurrentRow(), -1);

    m.Key(Qt::Key_Tab);
    OpenPins();
    QCOMPARE(m.Find("filter_pin")->property("visible").toBool(), true);
    QCOMPARE(m.Find("filter_main")->property("visible").toBool(), false);
    QCOMPARE(m.Find("filter_pin")->property("text").toString(), QString());
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("i");
    QCOMPARE(VisibleRows(m.Pins()), (QStringList{"pineapple", "kiwi"}));
    QCOMPARE(VisibleRows(m.History()), (QStringList{"apple pie", "apple juice"}));

    m.Window()->setVisible(false);
    QTRY_COMPARE(VisibleRows(m.History()).size(), 4);
    QCOMPARE(VisibleRows(m.Pins()).size(), 3);
    QCOMPARE(m.Find("filter_main")->property("text").toString(), QString());
    QVERIFY(m.ShowFresh());
    QCOMPARE(m.CurrentList(), QString("main_list"));
}

// A copy that arrives while a search is on is hidden unless it matches, in
// the list that was searched only.
void TestMainWindow::newRowFollowsItsListsSearch()
{
    m.SetLists({"apple pie", "banana"}, {"kiwi"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("apple");
    QCOMPARE(VisibleRows(m.History()), QStringList{"apple pie"});

    QGuiApplication::clipboard()->setText("cherry");
    QTRY_COMPARE(m.History().getPlain(0), QString("cherry"));
    QTRY_COMPARE(VisibleRows(m.History()), QStringList{"apple pie"});
    QGuiApplication::clipboard()->setText("apple tart");
    QTRY_COMPARE(VisibleRows(m.History()), (QStringList{"apple tart", "apple pie"}));

    m.Manager().pinItem(0);
    QTRY_COMPARE(m.Pins().rowCount(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(VisibleRows(m.Pins()), (QStringList{"apple tart", "kiwi"}));
}

void TestMainWindow::upAndDownSkipFilteredRows_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("row");

    // Rows 1, 4 and 5 match "x"; rows 0, 2 and 3 are hidden.
    QTest::newRow("down from no row") << QStringList{"Down"} << 1;
    QTest::newRow("down over hidden rows") << QStringList{"Down", "Down"} << 4;
    QTest::newRow("down stops at the last visible row") << QStringList{"Down", "Down", "Down", "Down"} << 5;
    QTest::newRow("up over hidden rows") << QStringList{"Down", "Down", "Up"} << 1;
    QTest::newRow("up stops at the first visible row") << QStringList{"Down", "Up", "Up"} << 1;
    QTest::newRow("S and W move too") << QStringList{"S", "S", "S", "W"} << 4;
    QTest::newRow("page down to the last visible row") << QStringList{"PgDown"} << 5;
    QTest::newRow("end and home") << QStringList{"Tab", "End", "Home"} << 1;
}

void TestMainWindow::upAndDownSkipFilteredRows()
{
    QFETCH(QStringList, keys);
    QFETCH(int, row);
    m.SetLists({"a0", "x1", "b2", "c3", "x4", "x5"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("x");
    QCOMPARE(m.CurrentRow(), -1);

    const QHash<QString, Qt::Key> names{{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up},          {"S", Qt::Key_S},
                                        {"W", Qt::Key_W},       {"Tab", Qt::Key_Tab},        {"End", Qt::Key_End},
                                        {"Home", Qt::Key_Home}, {"PgDown", Qt::Key_PageDown}};
    for (const QString& key : keys) {
        // Letters move the list only while it has the focus, not the search field.
        if ((key == "S" || key == "W") && !m.Eval("lists_container.getCurList().activeFocus").toBool())
            m.Key(Qt::Key_Tab);
        m.Key(names.value(key));
    }
    QCOMPARE(m.CurrentRow(), row);
    QVERIFY(m.History().isVisible(m.CurrentRow()));
}

// A search in a history of 10,000 rows, and clearing it, make items only for
// the rows on screen; End and Home get to the far end at once instead of
// scrolling through every row between.
void TestMainWindow::longHistoryMakesItemsOnlyForRowsOnScreen()
{
    // The settings keep no more than 300 rows; a history file or a peer can bring more.
    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    const QVariant longest = settings.getIni(SettingsKey::stack_max_item_count);
    settings.setIni(SettingsKey::stack_max_item_count, 20000);
    QStringList texts;
    for (int i = 0; i < 10000; ++i)
        texts << QString("history item %1:").arg(i);
    m.SetLists(texts);
    QVERIFY(m.ShowFresh());
    auto* view = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(m.Find("main_list"), "rows_view"));
    QVERIFY(view);
    const auto items = [view] { return view->property("contentItem").value<QQuickItem*>()->childItems().size(); };
    const auto row_item = [this](int row) {
        return m.Eval(QString("lists_container.getCurList().itemAtIndex(%1)").arg(row)).value<QQuickItem*>();
    };
    // The rows on screen and a few beyond, whatever the list holds.
    constexpr int on_screen = 60;
    QVERIFY2(items() < on_screen, qPrintable(QString::number(items())));

    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("item 9876:");
    QCOMPARE(VisibleRows(m.History()), QStringList{"history item 9876:"});
    m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), 9876);
    QTRY_VERIFY(row_item(9876));
    QVERIFY2(items() < on_screen, qPrintable(QString::number(items())));

    m.Key(Qt::Key_A, Qt::ControlModifier);
    m.Key(Qt::Key_Backspace);
    QCOMPARE(VisibleRows(m.History()).size(), 10000);
    m.Key(Qt::Key_Tab);
    QCOMPARE(m.CurrentRow(), 0);
    QTRY_VERIFY(row_item(0));
    QVERIFY2(items() < on_screen, qPrintable(QString::number(items())));

    // End comes while the rows the search showed again still grow in: the list
    // goes to its very end at once and stays there.
    for (const auto& [key, row, edge] :
         {std::tuple{Qt::Key_End, 9999, "atYEnd"}, std::tuple{Qt::Key_Home, 0, "atYBeginning"}}) {
        m.Key(key);
        QCOMPARE(m.CurrentRow(), row);
        QVERIFY(row_item(row));
        QVERIFY(view->property(edge).toBool());
        const double at = view->property("contentY").toDouble();
        // Proves that the list does not scroll on by itself.
        QTest::qWait(300);
        QCOMPARE(view->property("contentY").toDouble(), at);
        QVERIFY(view->property(edge).toBool());
        QVERIFY2(items() < on_screen, qPrintable(QString::number(items())));
    }
    // Scrolled through, rows come and go without a warning (the test's end looks).
    for (int step = 1; step <= 20; ++step) {
        QSignalSpy drawn(m.Window(), &QQuickWindow::frameSwapped);
        view->setProperty("contentY", step * 4000);
        QVERIFY(drawn.wait());
    }
    QVERIFY2(items() < on_screen, qPrintable(QString::number(items())));
    settings.setIni(SettingsKey::stack_max_item_count, longest);
}

void TestMainWindow::rowButtonsOnlyWhereTheyShow_data()
{
    QTest::addColumn<bool>("pins");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QStringList>("shown");
    const QStringList all = {"btn_copy", "btn_pin", "btn_favourite"};
    // The history: "top", "pinned", "plain"; the pins: "favourite", "pinned".
    QTest::newRow("history row") << false << 2 << false << QStringList{};
    QTest::newRow("pinned history row") << false << 1 << false << QStringList{"btn_pin"};
    QTest::newRow("history row under the pointer") << false << 2 << true << QStringList{"btn_copy", "btn_pin"};
    QTest::newRow("top history row under the pointer") << false << 0 << true << QStringList{"btn_pin"};
    QTest::newRow("pin") << true << 1 << false << QStringList{};
    QTest::newRow("pin under the pointer") << true << 1 << true << all;
    QTest::newRow("favourite") << true << 0 << false << QStringList{"btn_favourite"};
    QTest::newRow("favourite under the pointer") << true << 0 << true << QStringList{"btn_copy", "btn_favourite"};
}

// A row's copy, pin and favourite buttons show by the row's state and the
// pointer; a row that shows none has none made (a jump through a long list
// makes every row on screen anew).
void TestMainWindow::rowButtonsOnlyWhereTheyShow()
{
    QFETCH(bool, pins);
    QFETCH(int, row);
    QFETCH(bool, hovered);
    QFETCH(QStringList, shown);
    m.SetLists({"top", "pinned", "plain"}, {"favourite", "pinned"}, 1);
    QVERIFY(m.ShowFresh());
    QTest::mouseMove(m.Window(), QPoint(1, 1));
    if (pins)
        OpenPins();
    QVERIFY(m.WaitListsIdle());
    QQuickItem* item = nullptr;
    QTRY_VERIFY((item = m.Eval(QString("lists_container.getCurList().itemAtIndex(%1)").arg(row)).value<QQuickItem*>()));
    if (hovered)
        QTest::mouseMove(m.Window(), m.Centre(item).toPoint());
    QTRY_COMPARE(item->property("item").value<QObject*>()->property("hovered").toBool(), hovered);

    const auto buttons = [item](bool only_visible) {
        QStringList names;
        for (const char* name : {"btn_copy", "btn_pin", "btn_favourite"}) {
            for (const QQuickItem* button : QmlWindowDriver::ItemsNamed(item, name)) {
                if (!only_visible || button->isVisible())
                    names << name;
            }
        }
        return names;
    };
    QTRY_COMPARE(buttons(true), shown);
    if (shown.isEmpty())
        QCOMPARE(buttons(false), QStringList{});
}

void TestMainWindow::moveComesToRest_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("Down to a text") << Qt::Key_Down << 1;
    QTest::newRow("End, to rich text") << Qt::Key_End << 299;
}

// A move of the current row draws its frames and then no more: an animation
// left running draws the window at every frame with nothing changing (the
// list's unused highlight following the row, the rich-text bar of every new
// text preview fading in).
void TestMainWindow::moveComesToRest()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, row);
    QStringList texts;
    for (int i = 0; i < 299; ++i)
        texts << QString("row %1").arg(i);
    QVector<CBData> rows = TextRows(texts);
    rows << HtmlRow("<p>rich <b>text</b></p>", "rich text");
    QVERIFY(m.ShowRows(rows));
    QTest::mouseMove(m.Window(), QPoint(1, 1));
    QVERIFY(m.WaitListsIdle());
    QSignalSpy frames(m.Window(), &QQuickWindow::frameSwapped);
    // The window at rest first: the fades of its show are over (a slow machine takes longer).
    QVERIFY(QTest::qWaitFor(
        [&frames] {
            frames.clear();
            QTest::qWait(300);
            return frames.isEmpty();
        },
        10000));
    m.Key(key);
    QCOMPARE(m.CurrentRow(), row);
    // The move's own frames, and none for the quarter of a second such an
    // animation lasts (a dozen and more frames).
    QTest::qWait(600);
    QVERIFY2(frames.count() > 0 && frames.count() <= 3, qPrintable(QString::number(frames.count())));
}

void TestMainWindow::searchedRowsChangeHeightAndFade_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("growing");
    QTest::newRow("a search key hides a row") << QString() << int(Qt::Key_P) << false;
    QTest::newRow("clearing the search shows it again") << QString("p") << int(Qt::Key_Backspace) << true;
}

// A row on screen that a search hides shrinks and fades away, keeping its
// text; one it shows again grows and fades in; both at one pace.
void TestMainWindow::searchedRowsChangeHeightAndFade()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(bool, growing);
    m.SetLists({"apple pie", "banana", "apple juice"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type(before);
    const auto banana = [this] { return m.Eval("lists_container.getCurList().itemAtIndex(1)").value<QQuickItem*>(); };
    QTRY_VERIFY(growing != bool(banana()));
    const qreal full = m.Eval("lists_container.getCurList().item_height").toReal();
    auto* list = qobject_cast<QQuickItem*>(m.Find("main_list"));
    QTRY_VERIFY(MainWindowDriver::RowsAtRest(list));

    RowFrames frames(m.Window(), full);
    QPointer<QQuickItem> row = banana();
    m.Key(Qt::Key(key));
    if (growing)
        row = banana();
    QVERIFY(row);
    frames.Watch(row);
    QCOMPARE(row->property("item").value<QObject*>()->property("text").toString(), QString("banana"));
    QTRY_VERIFY(frames.Done(growing));
    QCOMPARE(frames.OffCourse(growing, 1), QString());
    QTRY_VERIFY(MainWindowDriver::RowsAtRest(list));
}

void TestMainWindow::spaceMovesHistoryRowToTheTopAndClipboard()
{
    m.SetLists({"one", "two", "three", "four"});
    m.Manager().syncModel2Clipboard();
    QTRY_COMPARE(m.XclipText(), QString("one"));
    QVERIFY(m.ShowFresh());

    m.Key(Qt::Key_Down);
    m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), 2);
    m.Key(Qt::Key_Space);
    QCOMPARE(Plains(m.History()), (QStringList{"three", "one", "two", "four"}));
    QTRY_COMPARE(m.XclipText(), QString("three"));
    QTRY_COMPARE(m.CurrentRow(), 0);
    // The program's own write is not recorded again (the wait proves that no row comes).
    QTest::qWait(400);
    QCOMPARE(m.History().rowCount(), 4);
}

void TestMainWindow::spaceOnPinCopiesItToTheHistory()
{
    m.SetLists({"one", "two"}, {"pinned text"});
    QVERIFY(m.ShowFresh());
    OpenPins();
    QTRY_COMPARE(m.CurrentRow(), 0);
    m.Key(Qt::Key_Space);
    QCOMPARE(Plains(m.History()), (QStringList{"pinned text", "one", "two"}));
    QVERIFY(m.History().isPinned(0));
    QTRY_COMPARE(m.XclipText(), QString("pinned text"));
}

void TestMainWindow::returnPinsAndUnpinsHistoryRow()
{
    m.SetLists({"one", "two", "three"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_Down);
    m.Key(Qt::Key_Return);
    QCOMPARE(Plains(m.Pins()), QStringList{"two"});
    QVERIFY(m.History().isPinned(1));
    m.Key(Qt::Key_Enter);
    QCOMPARE(m.Pins().rowCount(), 0);
    QVERIFY(!m.History().isPinned(1));
}

void TestMainWindow::deleteKeepsClipboardUnlessTopRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("top row: the new top row goes to the clipboard") << 0 << "two";
    QTest::newRow("another row: the clipboard is left alone") << 2 << "one";
}

void TestMainWindow::deleteKeepsClipboardUnlessTopRow()
{
    QFETCH(int, row);
    QFETCH(QString, clipboard);
    m.SetLists({"one", "two", "three"});
    m.Manager().syncModel2Clipboard();
    QTRY_COMPARE(m.XclipText(), QString("one"));
    QVERIFY(m.ShowFresh());
    for (int i = 0; i < row; ++i)
        m.Key(Qt::Key_Down);

    QSignalSpy written(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    m.Key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m.History().rowCount(), 2);
    QVERIFY(!Plains(m.History()).contains(row == 0 ? "one" : "three"));
    QTRY_COMPARE(m.XclipText(), clipboard);
    // Proves that no further write comes.
    QTest::qWait(300);
    QCOMPARE(written.isEmpty(), row != 0);
    QCOMPARE(m.History().rowCount(), 2);
}

void TestMainWindow::deletingFavouritePinAsksFirst_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("favourite, confirmed") << 0 << true << true;
    QTest::newRow("favourite, cancelled") << 0 << true << false;
    QTest::newRow("not a favourite") << 1 << false << false;
}

void TestMainWindow::deletingFavouritePinAsksFirst()
{
    QFETCH(int, row);
    QFETCH(bool, asks);
    QFETCH(bool, confirm);
    m.SetLists({"history"}, {"favourite", "plain pin"}, 1);
    QCOMPARE(m.Pins().getFav(0), 1);
    QVERIFY(m.ShowFresh());
    OpenPins();
    for (int i = 0; i < row; ++i)
        m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), row);

    m.Key(Qt::Key_D, Qt::ControlModifier);
    if (!asks) {
        QVERIFY(!m.Find("dlg_confirm"));
        QCOMPARE(Plains(m.Pins()), QStringList{"favourite"});
        return;
    }
    QTRY_VERIFY(Confirm());
    QCOMPARE(m.Find("confirm_text")->property("text").toString(), QString("You're deleting a favor item."));
    QCOMPARE(m.Pins().rowCount(), 2);
    if (confirm) {
        m.Click(m.Find("btn_ok"));
    } else {
        m.Key(Qt::Key_Escape);
    }
    QTRY_VERIFY(!m.Find("dlg_confirm"));
    QCOMPARE(Plains(m.Pins()), confirm ? QStringList{"plain pin"} : (QStringList{"favourite", "plain pin"}));
    QVERIFY(m.Window()->isVisible());
    QTRY_VERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
}

// Delete all asks first; on the pin list it also takes the pin marks off the
// history rows, so the history shows no pin that is gone.
void TestMainWindow::deleteAllAsksAndClearsPinMarks()
{
    m.SetLists({"one", "two", "three"}, {"two", "three"}, 1);
    QVERIFY(m.ShowFresh());
    OpenPins();

    m.Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(Confirm());
    QCOMPARE(m.Find("confirm_text")->property("text").toString(), QString("You're deleting all items."));
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Find("dlg_confirm"));
    QCOMPARE(m.Pins().rowCount(), 2);

    m.Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(Confirm());
    m.Click(m.Find("btn_ok"));
    QTRY_VERIFY(!m.Find("dlg_confirm"));
    QCOMPARE(m.Pins().rowCount(), 0);
    QCOMPARE(m.History().rowCount(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(!m.History().isPinned(i), qPrintable(m.History().getPlain(i)));

    // The history's rows show no pin button now that nothing is pinned.
    m.Key(Qt::Key_Left);
    QVERIFY(m.WaitListsIdle());
    auto* list = qobject_cast<QQuickItem*>(m.Find("main_list"));
    QVERIFY(list);
    QTRY_COMPARE(m.ItemsNamed(list, "ItemDelegate").size(), 3);
    const auto none_visible = [list] {
        const QList<QQuickItem*> buttons = QmlWindowDriver::ItemsNamed(list, "btn_pin");
        return std::none_of(buttons.cbegin(), buttons.cend(),
                            [](const QQuickItem* button) { return button->isVisible(); });
    };
    QTRY_VERIFY(none_visible());
}

void TestMainWindow::deleteAllOfEmptyListShowsToast()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    OpenPins();
    m.Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!m.Find("dlg_confirm"));
    QTRY_VERIFY(m.Find("toasts"));
    QCOMPARE(m.Eval("loader_toast.item.model.get(0).text").toString(), QString("This list is empty."));
}

void TestMainWindow::leftAndRightOverLocalLists()
{
    m.SetLists({"one", "two"}, {"pinned"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_Left);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("main_list"));
    m.Key(Qt::Key_Right);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("pin_list"));
    QVERIFY(m.Find("pin_view_btn")->property("checked").toBool());
    QVERIFY(m.Find("filter_pin")->property("visible").toBool());
    // No host is connected: the pins are the end of the row.
    m.Key(Qt::Key_D);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("pin_list"));
    m.Key(Qt::Key_A);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("main_list"));
    QVERIFY(!m.Find("pin_view_btn")->property("checked").toBool());
    QVERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
}

void TestMainWindow::ctrlIShowsTheCounts()
{
    m.SetLists({"one", "two", "three"});
    CBData html = TextRows({"<b>bold</b>"}).first();
    html.type = CBData::Html;
    html.plain = "bold";
    CBData colour = TextRows({"#ff0000"}).first();
    colour.type = CBData::Color;
    colour.val = QColor("#ff0000");
    CBData picture = TextRows({"picture"}).first();
    picture.type = CBData::Image;
    // A picture row shows its picture in the preview: the file is there, as for a recorded one.
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    QVERIFY(pixels.save(ItemPicturePath(picture.md5), "PNG"));
    m.History().prepend(html);
    m.History().prepend(colour);
    m.History().prepend(picture);
    QVERIFY(m.ShowFresh());

    m.Key(Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(m.Find("dlg_msg") && m.Find("dlg_msg")->property("opened").toBool());
    QCOMPARE(m.Find("dlg_msg")->property("info").toString(), QString("Count: 6\nText: 4\nImage: 1\nOthers: 1"));
    QCOMPARE(m.Find("msg_info")->property("text").toString(), QString("Count: 6\nText: 4\nImage: 1\nOthers: 1"));
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Find("dlg_msg"));
    QVERIFY(m.Window()->isVisible());

    OpenPins();
    m.Key(Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(m.Find("dlg_msg"));
    QCOMPARE(m.Find("dlg_msg")->property("info").toString(), QString("Count: 0\nText: 0\nImage: 0\nOthers: 0"));
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Find("dlg_msg"));
}

void TestMainWindow::fiveToastsInARowLeaveFour()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    for (int i = 1; i <= 5; ++i)
        emit m.Hub().sigShowToast4Main(QString("toast %1").arg(i));
    QObject* toasts = m.Find("toasts");
    QVERIFY(toasts);
    QCOMPARE(toasts->property("count").toInt(), 4);
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << m.Eval(QString("loader_toast.item.model.get(%1).text").arg(i)).toString();
    QCOMPARE(texts, (QStringList{"toast 5", "toast 4", "toast 3", "toast 2"}));
    // They go after their three seconds, and the manager with them.
    QTRY_VERIFY_WITH_TIMEOUT(!m.Find("toasts"), 8000);
}

QStringList TestMainWindow::Toasts()
{
    QObject* toasts = m.Find("toasts");
    QStringList texts;
    for (int i = 0; toasts && i < toasts->property("count").toInt(); ++i)
        texts << m.Eval(QString("loader_toast.item.model.get(%1).text").arg(i)).toString();
    return texts;
}

void TestMainWindow::failedUpdateCheckToastOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("asked");
    QTest::newRow("the automatic check") << false;
    QTest::newRow("Check for updates") << true;
}

// A check that can't reach the feed (as on a machine without a network) tells
// only the user who asked for it.
void TestMainWindow::failedUpdateCheckToastOnlyWhenAsked()
{
    QFETCH(bool, asked);
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    CUpdaterHelper& updater = m.app.Main().Updater();
    updater.SetFeedUrl(QString("http://127.0.0.1:%1/appcast.xml").arg(RunningApp::FreePort()));
    QSignalSpy failed(&updater, &CUpdaterHelper::sigCheckFailed);
    if (asked)
        updater.updateSilentlyViaUser();
    else
        updater.updateSilently();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(Toasts().contains("Check for updates failed"), asked);
}

// Hiding the window closes an open dialog the way its own buttons would: the
// Settings dialog gives the global shortcuts back, the Connection dialog saves.
void TestMainWindow::hidingClosesDialogsThroughTheirClosePath()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());

    m.Key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(m.Find("dlg_settings") && m.Find("dlg_settings")->property("opened").toBool());
    emit m.Hub().sigSetGlobalShortcutEnable(false);
    QVERIFY(m.app.Main().ShortcutMain().shortcut().isEmpty());
    QSignalSpy enabled(&m.Hub(), &CQmlHelper::sigSetGlobalShortcutEnable);
    m.Window()->setVisible(false);
    QTRY_VERIFY(!m.Find("dlg_settings"));
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.first().first().toBool(), true);
    QCOMPARE(m.app.Main().ShortcutMain().shortcut(), QKeySequence("Ctrl+Shift+C"));

    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(m.Find("dlg_config") && m.Find("dlg_config")->property("opened").toBool());
    QSignalSpy closed(m.Find("dlg_config"), SIGNAL(closed()));
    m.Window()->setVisible(false);
    QTRY_COMPARE(closed.count(), 1);
    QTRY_VERIFY(!m.Find("dlg_config"));

    QVERIFY(m.ShowFresh());
    emit m.Hub().sigMacMenuAbout();
    QTRY_VERIFY(m.Find("dlg_about") && m.Find("dlg_about")->property("opened").toBool());
    m.Window()->setVisible(false);
    QTRY_VERIFY(!m.Find("dlg_about"));
}

void TestMainWindow::closeKeyHidesAndHotKeyTogglesBack()
{
    m.SetLists({"one", "two", "three"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_F, Qt::ControlModifier);
    m.Type("t");
    m.Key(Qt::Key_Down);
    m.Key(Qt::Key_Tab);
    m.Key(Qt::Key_Space);
    QTRY_COMPARE(m.History().getPlain(0), QString("two"));
    m.Key(Qt::Key_Escape);
    QVERIFY(!m.Window()->isVisible());
    QVERIFY(!m.Eval("m_const.main_wnd_visible").toBool());

    emit m.Hub().sigShowMainWnd();
    QVERIFY(QTest::qWaitForWindowExposed(m.Window()));
    QTRY_COMPARE(m.CurrentRow(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m.Eval("m_const.main_wnd_visible").toBool(), 3000);
    m.Window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m.Window()));
    // The list has the keyboard again, as before the window was hidden.
    QTRY_VERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
    m.Key(Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!m.Window()->isVisible());
}

// The window's own menu (for desktops without a tray) and the tray's entries
// reach the same dialogs.
void TestMainWindow::menuAndTrayEntriesOpenTheirDialogs()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    m.Click(m.Find("btn_menu"));
    QTRY_VERIFY(m.Find("title_menu")->property("opened").toBool());
    // No tray host on this test's X server: Quit is offered although the icon is on.
    QVERIFY(m.Find("menu_quit")->property("visible").toBool());
    QVERIFY(!m.Find("btn_close")->property("visible").toBool());
    m.Click(m.Find("menu_settings"));
    QTRY_VERIFY(m.Find("dlg_settings") && m.Find("dlg_settings")->property("opened").toBool());
    m.Window()->setVisible(false);
    QTRY_VERIFY(!m.Find("dlg_settings"));

    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::app_show_tray, false);
    QVERIFY(m.ShowFresh());
    m.Click(m.Find("btn_menu"));
    QTRY_VERIFY(m.Find("title_menu")->property("opened").toBool());
    QVERIFY(m.Find("menu_quit")->property("visible").toBool());
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Find("title_menu")->property("visible").toBool());
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::app_show_tray, true);

    // From the tray while hidden: the window shows with the dialog open.
    m.Window()->setVisible(false);
    emit m.Hub().sigMacMenuConnect();
    QTRY_VERIFY(m.Window()->isVisible());
    QTRY_VERIFY(m.Find("dlg_config") && m.Find("dlg_config")->property("opened").toBool());
    m.Window()->setVisible(false);
    QTRY_VERIFY(!m.Find("dlg_config"));
    emit m.Hub().sigMacMenuPreference();
    QTRY_VERIFY(m.Find("dlg_settings") && m.Find("dlg_settings")->property("opened").toBool());
    m.Window()->setVisible(false);
    QTRY_VERIFY(!m.Find("dlg_settings"));
}

// Material's controls bring ripples of their own: a dialog's button, hovered
// and pressed, draws inside itself and nowhere else (the software scene graph
// once drew the ripple at the window's corner).
void TestMainWindow::dialogButtonRippleStaysInItsButton()
{
    m.SetLists({"one", "two"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(Confirm());
    auto* ok = qobject_cast<QQuickItem*>(m.Find("btn_ok"));
    QVERIFY(ok);
    // Let go beside the button: no click, the dialog stays for Esc.
    QCOMPARE(m.ChangesOnlyInside(m.SceneRect(ok), true), QString());
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Find("dlg_confirm"));
    QCOMPARE(m.History().rowCount(), 2);
}

void TestMainWindow::dashedLineUnderTheLastFavourite_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The last favourite's row ends in a dashed line in the ripple's colour, a
// shade darker on a dark list.
void TestMainWindow::dashedLineUnderTheLastFavourite()
{
    QFETCH(bool, dark);
    m.SetLists({"one"}, {"first favourite", "second favourite", "a pin"}, 2);
    QVERIFY(m.ShowFresh());
    OpenPins();
    m.Eval(QString("lists_container.Material.theme = %1").arg(dark ? "Material.Dark" : "Material.Light"));
    m.Key(Qt::Key_Down);
    m.Key(Qt::Key_Down); // the current row's highlight on the third row, away from the line
    QObject* line = nullptr;
    QTRY_VERIFY((line = m.Find("row_last_favourite_line")));
    // At the foot of the second row, under the 52-pixel title row and two 48-pixel rows.
    const QRect area = m.SceneRect(qobject_cast<QQuickItem*>(line));
    QCOMPARE(area.top(), 52 + 2 * 48 - 2);
    QCOMPARE(area.height(), 2);
    const QColor ripple = m.Eval("lists_container.Material.rippleColor").value<QColor>();
    QVERIFY(ripple.isValid());
    const QColor expected = dark ? ripple.darker(160) : ripple;
    QTRY_COMPARE(line->property("draw_color").value<QColor>(), expected);
    // Drawn: along the line, dashes that differ from the gaps between them.
    const QImage picture = m.SettledGrab();
    const QColor gap = picture.pixelColor(area.left() + 12, area.top() + 1);
    int dashes = 0;
    for (int x = area.left() + 1; x < area.right(); ++x)
        dashes += picture.pixelColor(x, area.top() + 1) != gap;
    QVERIFY2(dashes > area.width() / 4, qPrintable(QString::number(dashes)));
    m.Eval("lists_container.Material.theme = Material.Light");
}

// A toast raised while a dialog is open shows over the dimming, in its own colours.
// A toast lies over the first rows for seconds: the pointer still reaches them.
void TestMainWindow::rowsUnderAToastTakeClicksAndHover()
{
    m.SetLists({"one", "two", "three"});
    QVERIFY(m.ShowFresh());
    emit m.Hub().sigShowToast4Main("over the rows");
    auto* toasts = qobject_cast<QQuickItem*>(m.Find("toasts"));
    QVERIFY(toasts);
    QQuickItem* toast = nullptr;
    QTRY_VERIFY(QMetaObject::invokeMethod(toasts, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, toast), Q_ARG(int, 0))
                && toast && qFuzzyCompare(toast->opacity(), 0.95));
    // The first row lies under the toast; the second is current.
    m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), 1);
    // A loaded machine may still be laying the rows and the toast out.
    QPoint under;
    QQuickItem* row = nullptr;
    const auto first_row_under = [&] {
        under = m.SceneRect(toast).center();
        row = nullptr;
        for (QQuickItem* item : m.ItemsNamed(m.Window()->contentItem(), "ItemDelegate"))
            row = item->property("row").toInt() == 0 && item->isVisible() ? item : row;
        return row && m.SceneRect(row).contains(under);
    };
    const auto seen = [&] {
        const QRect r = row ? m.SceneRect(row) : QRect();
        return QString("toast centre (%1, %2), first row from (%3, %4) to (%5, %6)")
            .arg(under.x())
            .arg(under.y())
            .arg(r.left())
            .arg(r.top())
            .arg(r.right())
            .arg(r.bottom());
    };
    QTRY_VERIFY2(first_row_under(), qPrintable(seen()));

    QTest::mouseMove(m.Window(), under);
    QQuickItem* pin = qobject_cast<QQuickItem*>(m.FindIn(row, "btn_pin"));
    QTRY_VERIFY(pin && pin->isVisible());
    QTest::mouseClick(m.Window(), Qt::LeftButton, Qt::NoModifier, under);
    QTRY_COMPARE(m.CurrentRow(), 0);
    QVERIFY(toast->opacity() > 0);
}

void TestMainWindow::toastRaisedOverADialogIsNotDimmed()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    m.Key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(m.Find("dlg_settings") && m.Find("dlg_settings")->property("opened").toBool());
    emit m.Hub().sigShowToast4Main("over the settings");
    auto* toasts = qobject_cast<QQuickItem*>(m.Find("toasts"));
    QVERIFY(toasts);
    const QColor background = toasts->property("bg_color").value<QColor>();
    // Near the toast's left end, clear of its text, once it has faded in.
    QQuickItem* toast = nullptr;
    QTRY_VERIFY(QMetaObject::invokeMethod(toasts, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, toast), Q_ARG(int, 0))
                && toast && qFuzzyCompare(toast->opacity(), 0.95));
    const QRect area = m.SceneRect(toasts);
    const QColor seen = m.SettledGrab().pixelColor(area.left() + 20, area.top() + 8);
    QVERIFY2(qAbs(seen.red() - background.red()) + qAbs(seen.green() - background.green())
                     + qAbs(seen.blue() - background.blue())
                 < 30,
             qPrintable(seen.name() + " for " + background.name()));
    m.Eval("loader_settings.item.close()");
    QTRY_VERIFY(!m.Find("dlg_settings"));
}

// The menu button's tip shows on hover, and gives way once the menu is open
// (it would lie over the menu's first entries).
void TestMainWindow::menuButtonTipGivesWayToItsMenu()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    auto* button = qobject_cast<QQuickItem*>(m.Find("btn_menu"));
    QVERIFY(button);
    const QPoint centre = m.Centre(button).toPoint();
    QTest::mouseMove(m.Window(), centre);
    QTRY_COMPARE(m.ShownToolTips().size(), 1);
    QTest::mouseMove(m.Window(), QPoint(1, 1));
    QTRY_VERIFY(m.ShownToolTips().isEmpty());

    // Opened before the tip's delay is over, with the pointer left on the button.
    QTest::mouseMove(m.Window(), centre);
    QTest::mouseClick(m.Window(), Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_VERIFY(m.Find("title_menu")->property("opened").toBool());
    // Proves that the tip does not come once its delay is over.
    QTest::qWait(900);
    QVERIFY(m.ShownToolTips().isEmpty());
    m.Key(Qt::Key_Escape);
    QTRY_VERIFY(!m.Find("title_menu")->property("visible").toBool());
    QTest::mouseMove(m.Window(), QPoint(1, 1));
}

QString TestMainWindow::MenuQuit()
{
    QObject* menu = m.Find("title_menu");
    if (!menu)
        return "no menu";
    m.Click(m.Find("btn_menu"));
    if (!QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }))
        return "menu did not open";
    const bool quit = m.Find("menu_quit")->property("visible").toBool();
    m.Key(Qt::Key_Escape);
    if (!QTest::qWaitFor([menu] { return !menu->property("visible").toBool(); }))
        return "menu did not close";
    return quit ? "Quit offered" : "no Quit";
}

// Quit is offered while the tray's menu can't be reached: the icon switched
// off, or no tray host on the desktop, at the start or since. Each opening of
// the menu asks again, so it follows a tray host that comes and goes.
void TestMainWindow::menuOffersQuitWhileTheTrayCannotBeReached()
{
    m.SetLists({"one"});
    QVERIFY(m.ShowFresh());
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QCOMPARE(MenuQuit(), QString("Quit offered"));

    TestDesktop desktop;
    QVERIFY(desktop.StartTrayHost());
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    QCOMPARE(MenuQuit(), QString("no Quit"));
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::app_show_tray, false);
    QCOMPARE(MenuQuit(), QString("Quit offered"));
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::app_show_tray, true);
    QCOMPARE(MenuQuit(), QString("no Quit"));

    desktop.EndTrayHost();
    QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    QCOMPARE(MenuQuit(), QString("Quit offered"));
}

QTEST_MAIN(TestMainWindow)
#include "foundation/settingskeys.h"
#include "tst_mainwindow.moc"
