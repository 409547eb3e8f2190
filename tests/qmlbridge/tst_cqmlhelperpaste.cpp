/*
 * Drives the helper's quick paste and copy calls against the real clipboard, the PRIMARY selection
 * and paste target windows. initTestCase copies five items, so history reads item 4 down to item
 * 0, and pins item 4 and item 2; the tests share this state in order and some add newer items, so
 * expected texts are read from the models when each test runs. A quick paste goes as a user's
 * would: qpWndAbout2Show while the target is active, another window takes and drops the focus,
 * then pasteFromQuickPaste, after which the newest item goes back on the clipboard. Tests wait
 * that out before counting clipboard reports.
 */
#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csingleton.h"
#include "platform/cosabstract.h"
#include "platform/dummy/cosdummy.h"
#include "platform/x11/cosmac.h"
#include "platform/x11/cx11activewindow.h"
#include "platform/x11/x11tools.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/clipboard/itemrows.h"
#include "support/scopedosservices.h"
#include "support/xclip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

// Lets QSignalSpy and queued connections copy values of this type; initTestCase also registers it
// at run time.
Q_DECLARE_METATYPE(QClipboard::Mode)

namespace {

// Services whose clipboard object never reports a change, as if a report got lost.
class CSilentClipboardOS : public COSDummy
{
public:
    // Hands out a bare CClipboardAbstract whose changed signal the helper never receives here, so
    // any wait for a write report has to end on its own.
    CClipboardAbstract* GetClipboard() override { return &m_silent; }

private:
    CClipboardAbstract m_silent;
};

} // namespace

class TestCQmlHelperPaste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void quickPasteIntoTheRememberedWindow_data();
    void quickPasteIntoTheRememberedWindow();
    void quickPasteWithTheTargetGone();
    void badRowsDoNothing_data();
    void badRowsDoNothing();
    void secondRequestWhileOneRunsIsIgnored();
    void lateActivationStillPastesThePickedItem_data();
    void lateActivationStillPastesThePickedItem();
    void lostChangeReportEndsTheWait();
    void copiesAreRecordedAndGoToTheFirstRow();
    void copyImgFromUrl_data();
    void copyImgFromUrl();
    void unreadablePictureLeavesTheClipboard();
    void newestItemAfterItsOwnerQuit();

private:
    // The quick-paste window takes the focus before the paste and hides again.
    static void showAndHideQuickPasteWindow(CQmlHelper& helper);
    // The md5 of every row in order, to show a paste neither added, removed nor reordered rows.
    static QStringList Md5s(CCilpboardListModel& model);
    static void waitForNewestOnClipboard();
    // Waits out the end of a quick paste whose call returned sincePaste ago: the newest
    // item goes back 200 ms after the call, and its write is told on a later pass. A
    // count taken after it proves that no further write comes.
    static void waitOutRestore(const QElapsedTimer& sincePaste);
    // The user's next quick paste, of the newest item into the window in front, once the
    // paste before has ended: a key stroke sent before reaches that window first.
    void pasteNewestNext();

    // Both point at the process singletons set in initTestCase; the helper is wired to the
    // manager's signals there.
    CClipboardManager* m_manager = nullptr;
    CQmlHelper* m_helper = nullptr;
};

void TestCQmlHelperPaste::initTestCase()
{
    qRegisterMetaType<QClipboard::Mode>();
    SetOSServices(&CSingleton<COSMac>::Instance());
    m_manager = &CSingleton<CClipboardManager>::Instance();
    m_helper = &CSingleton<CQmlHelper>::Instance();
    ConnectHubSignals(*m_manager, *m_helper);
    // Each copy is awaited until it heads the history, so afterwards rows 0 to 4 hold item 4 down
    // to item 0.
    for (int i = 0; i < 5; ++i) {
        const QString text = QString("item %1").arg(i);
        m_helper->copyPlainText(text);
        QTRY_COMPARE(m_manager->m_model.getPlain(0), text);
    }
    // Pinned: the newest item and history row 2.
    m_manager->pinItem(0);
    // Pinning leaves history as it was: row 3 is still item 1, as the paste rows expect.
    m_manager->pinItem(2);
    QCOMPARE(m_manager->m_model_pin.rowCount(), 2);
}

void TestCQmlHelperPaste::showAndHideQuickPasteWindow(CQmlHelper& helper)
{
    // Must come before the window takes the focus: the window active at this moment is the one the
    // paste goes to.
    helper.qpWndAbout2Show();
    QWidget window;
    window.show();
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    // Hiding hands the focus back, as the quick-paste window does after a pick.
    window.hide();
}

QStringList TestCQmlHelperPaste::Md5s(CCilpboardListModel& model)
{
    QStringList md5s;
    for (int i = 0; i < model.rowCount(); ++i)
        md5s << model.getMd5(i);
    return md5s;
}

void TestCQmlHelperPaste::waitForNewestOnClipboard()
{
    // The newest history item is back, which is where every quick paste ends.
    QTRY_COMPARE(ReadSelection(), CSingleton<CClipboardManager>::Instance().m_model.getPlain(0));
}

void TestCQmlHelperPaste::waitOutRestore(const QElapsedTimer& sincePaste)
{
    // 200 ms until the restore plus 100 ms for its report. If 120 ms have already passed, this
    // waits 180 ms; past 300 ms it waits nothing.
    QTest::qWait(qMax(0, 300 - int(sincePaste.elapsed())));
}

void TestCQmlHelperPaste::pasteNewestNext()
{
    waitForNewestOnClipboard();
    showAndHideQuickPasteWindow(*m_helper);
    m_helper->pasteFromQuickPaste(&m_manager->m_model, 0);
}

void TestCQmlHelperPaste::quickPasteIntoTheRememberedWindow_data()
{
    QTest::addColumn<bool>("fromPins");
    QTest::addColumn<QString>("text");
    // What the user selected before (PRIMARY), "" for nothing.
    QTest::addColumn<QString>("selected");
    // History row 3 is item 1, since history runs from item 4 down to item 0.
    QTest::newRow("history row 3") << false << "item 1"
                                   << "selected by the user";
    QTest::newRow("history row 0") << false << "item 4"
                                   << "";
    // The pin holding the newest history item: like row 0, it needs no write.
    QTest::newRow("pin of the newest item") << true << "item 4"
                                            << "selected by the user";
    QTest::newRow("another pin") << true << "item 2"
                                 << "";
}

void TestCQmlHelperPaste::quickPasteIntoTheRememberedWindow()
{
    QFETCH(bool, fromPins);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    CCilpboardListModel& history = m_manager->m_model;
    CCilpboardListModel& pins = m_manager->m_model_pin;
    CCilpboardListModel& model = fromPins ? pins : history;
    int row = -1;
    // Found by text, since pins and history keep different orders.
    for (int i = 0; i < model.rowCount(); ++i) {
        if (model.getPlain(i) == text)
            row = i;
    }
    QVERIFY(row >= 0);
    const QStringList historyBefore = Md5s(history);
    const QStringList pinsBefore = Md5s(pins);

    // A selection left by an earlier row is cleared, so "" really means nothing selected.
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    std::unique_ptr<XclipOwner> selection;
    if (!selected.isEmpty()) {
        // xclip holds the user's selection in PRIMARY; the compare waits until it is served.
        selection = StartXclip(selected.toUtf8(), QString(), "primary");
        QTRY_COMPARE(ReadSelection("primary"), selected);
    }
    PasteTarget target("target");
    QVERIFY(target.waitReady() != 0);
    showAndHideQuickPasteWindow(*m_helper);
    // Created after the focus steps, so the spy sees only the paste's own clipboard reports.
    QSignalSpy changes(OSServices()->GetClipboard(), &CClipboardAbstract::changed);
    m_helper->pasteFromQuickPaste(&model, row);
    // Timed from the call's return, the moment waitOutRestore counts from; PRIMARY already holds
    // the picked text at that point.
    QElapsedTimer sincePaste;
    sincePaste.start();
    // Terminals paste this.
    QCOMPARE(ReadSelection("primary"), text);

    QTRY_COMPARE(target.texts(), QStringList{text});
    waitForNewestOnClipboard();
    // The user's own selection comes back, as the clipboard's newest item does.
    QTRY_COMPARE(ReadSelection("primary"), selected);
    // After the wait there are two reports, the write of the picked item and the restore of the
    // newest, unless the picked text is already the newest, as with history row 0 "item 4".
    waitOutRestore(sincePaste);
    // Row 0 (or its pin) is pasted as it is: nothing written, nothing restored.
    QCOMPARE(changes.count(), text == history.getPlain(0) ? 0 : 2);
    // A paste neither reorders nor grows either model.
    QCOMPARE(Md5s(history), historyBefore);
    QCOMPARE(Md5s(pins), pinsBefore);
}

// The program that made the newest copy quits and the clipboard is left empty: the
// newest item is written again for the paste, not taken as already there.
void TestCQmlHelperPaste::newestItemAfterItsOwnerQuit()
{
    CCilpboardListModel& history = m_manager->m_model;
    // A foreign owner puts text on the clipboard, and the manager records it as newest.
    std::unique_ptr<XclipOwner> owner = StartXclip("copied elsewhere");
    QTRY_COMPARE(history.getPlain(0), QString("copied elsewhere"));
    // Once the owner ends, the clipboard has no data or no formats; the wait accepts either.
    owner.reset();
    QTRY_VERIFY(!OSServices()->GetClipboard()->mimeData()
                || OSServices()->GetClipboard()->mimeData()->formats().isEmpty());

    PasteTarget target("target");
    QVERIFY(target.waitReady() != 0);
    showAndHideQuickPasteWindow(*m_helper);
    // Row 0 is the newest item, yet the clipboard no longer holds it; the paste must still deliver
    // its text.
    m_helper->pasteFromQuickPaste(&history, 0);

    QTRY_COMPARE(target.texts(), QStringList{"copied elsewhere"});
    waitForNewestOnClipboard();
    QCOMPARE(history.getPlain(0), QString("copied elsewhere"));
}

void TestCQmlHelperPaste::quickPasteWithTheTargetGone()
{
    CCilpboardListModel& history = m_manager->m_model;
    const QStringList before = Md5s(history);
    // gone is active when qpWndAbout2Show runs, so it is the remembered window; it closes before
    // the paste.
    PasteTarget gone("gone");
    QVERIFY(gone.waitReady() != 0);
    showAndHideQuickPasteWindow(*m_helper);
    PasteTarget other("other");
    QVERIFY(other.waitReady() != 0);
    gone.close();

    // This paste has no window to reach; the next paste into other must bring only the newest
    // item, showing row 3's text went nowhere.
    m_helper->pasteFromQuickPaste(&history, 3);
    pasteNewestNext();
    QTRY_VERIFY(!other.texts().isEmpty());
    QCOMPARE(other.texts(), QStringList{history.getPlain(0)});
    QCOMPARE(Md5s(history), before);
}

void TestCQmlHelperPaste::badRowsDoNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("nullModel");
    // Every row also tries an empty model at row 0, and copyImgFromUrl with the same arguments.
    QTest::newRow("no model") << 0 << true;
    QTest::newRow("negative row") << -1 << false;
    QTest::newRow("row past the end") << 5 << false;
}

void TestCQmlHelperPaste::badRowsDoNothing()
{
    QFETCH(int, row);
    QFETCH(bool, nullModel);
    CCilpboardListModel empty;
    QSignalSpy changes(OSServices()->GetClipboard(), &CClipboardAbstract::changed);
    // Compared by pointer: the clipboard's data object must not even be replaced.
    const QMimeData* before = OSServices()->GetClipboard()->mimeData();
    m_helper->pasteFromQuickPaste(nullModel ? nullptr : &m_manager->m_model, row);
    m_helper->pasteFromQuickPaste(&empty, 0);
    m_helper->copyImgFromUrl(nullModel ? nullptr : &m_manager->m_model, row);
    m_helper->copyImgFromUrl(&empty, 0);
    QElapsedTimer sinceCalls;
    sinceCalls.start();
    // Long enough for a restore to show up in the spy, had any paste started.
    waitOutRestore(sinceCalls);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(OSServices()->GetClipboard()->mimeData(), before);
}

void TestCQmlHelperPaste::secondRequestWhileOneRunsIsIgnored()
{
    CCilpboardListModel& history = m_manager->m_model;
    PasteTarget target("target");
    QVERIFY(target.waitReady() != 0);
    showAndHideQuickPasteWindow(*m_helper);
    // Arrives while the first paste waits for its clipboard write.
    QTimer::singleShot(0, m_helper, [this, &history] { m_helper->pasteFromQuickPaste(&history, 2); });
    m_helper->pasteFromQuickPaste(&history, 3);
    QTRY_COMPARE(target.texts(), QStringList{"item 1"});
    pasteNewestNext();
    // The target keeps what it received, so after the next paste it reads item 1 followed by the
    // newest.
    const QString next = "item 1" + history.getPlain(0);
    QTRY_VERIFY(target.texts().last() != "item 1");
    QCOMPARE(target.texts(), (QStringList{"item 1", next}));
}

void TestCQmlHelperPaste::lateActivationStillPastesThePickedItem_data()
{
    QTest::addColumn<int>("lateByMs");
    // Both delays reach past the 200 ms after which the newest item goes back.
    QTest::newRow("active after 300 ms") << 300;
    QTest::newRow("active after 800 ms") << 800;
}

// The remembered window gets the focus back only late (a busy desktop, focus
// stealing prevention): what it receives must still be the picked item, not
// the newest one that is put back on the clipboard afterwards.
void TestCQmlHelperPaste::lateActivationStillPastesThePickedItem()
{
    QFETCH(int, lateByMs);
    CCilpboardListModel& history = m_manager->m_model;
    const QString picked = history.getPlain(3);
    PasteTarget target("target");
    const unsigned long window = target.waitReady();
    QVERIFY(window != 0);
    // The target is active here, so it is the one remembered; other then takes the focus.
    m_helper->qpWndAbout2Show();
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    QElapsedTimer since;
    QTimer focusHolder;
    focusHolder.setInterval(10);
    // Every 10 ms other takes the focus back until lateByMs has passed since the first clipboard
    // write; then the target is activated once.
    connect(&focusHolder, &QTimer::timeout, [&] {
        if (since.elapsed() < lateByMs) {
            other.activateWindow();
            return;
        }
        focusHolder.stop();
        CX11ActiveWindow::activate(window);
    });
    // Only the first clipboard write starts the clock; isValid keeps later writes, the restore
    // among them, from restarting it.
    const QMetaObject::Connection written = connect(OSServices()->GetClipboard(), &CClipboardAbstract::changed,
                                                    &focusHolder, [&] {
                                                        if (!since.isValid()) {
                                                            since.start();
                                                            focusHolder.start();
                                                        }
                                                    });
    m_helper->pasteFromQuickPaste(&history, 3);
    // Only the paste's own writes may start the clock; later changes are no longer heard.
    disconnect(written);

    QTRY_COMPARE(target.texts(), QStringList{picked});
    pasteNewestNext();
    QTRY_VERIFY(target.texts().last() != picked);
    // Exactly the picked item, then the newest appended after it; the newest never took its place.
    QCOMPARE(target.texts(), (QStringList{picked, picked + history.getPlain(0)}));
}

void TestCQmlHelperPaste::lostChangeReportEndsTheWait()
{
    CSilentClipboardOS os;
    ScopedOSServices use(&os);
    m_helper->pasteFromQuickPaste(&m_manager->m_model, 3);
    // The dummy counts one paste, although no report of the write ever came.
    QCOMPARE(os.paste_count, 1);
    // The newest item still goes back on the real clipboard.
    QTRY_COMPARE(ReadSelection(), m_manager->m_model.getPlain(0));
    // The real clipboard's reports of these writes come through the X server after the
    // silent services have gone; they are let through here, before the next test counts
    // the reports it makes.
    QTest::qWait(300);
}

void TestCQmlHelperPaste::copiesAreRecordedAndGoToTheFirstRow()
{
    CCilpboardListModel& history = m_manager->m_model;
    // The helper signals the main list to go to its first row, once per copy.
    QSignalSpy scrolls(m_helper, &CQmlHelper::sigGotoFirstIndex4Main);
    m_helper->copyPlainText("abc");
    QTRY_COMPARE(history.getPlain(0), QString("abc"));
    QCOMPARE(ReadSelection(), QString("abc"));
    QTRY_COMPARE(scrolls.count(), 1);

    m_helper->copyHtml("<p><b>bold</b> words</p>");
    // Tags are dropped for the plain text, while the row keeps type Html.
    QTRY_COMPARE(history.getPlain(0), QString("bold words"));
    QCOMPARE(history.getType(0), int(CBData::Html));
    QTRY_COMPARE(scrolls.count(), 2);
}

void TestCQmlHelperPaste::copyImgFromUrl_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("quarterTurn");
    QTest::addColumn<QSize>("copied");
    // The bound is 900 by 600, and the factor is the smaller of 900/w and 600/h, never above 1:
    // 4000 by 3000 gives min(0.225, 0.2) = 0.2, so 800 by 600.
    QTest::newRow("large photo") << QSize(4000, 3000) << false << QSize(800, 600);
    QTest::newRow("small") << QSize(300, 200) << false << QSize(300, 200);
    QTest::newRow("exactly the bound") << QSize(900, 600) << false << QSize(900, 600);
    // 10 times 900/901 is 9.99, copied as 9: the fraction is dropped.
    QTest::newRow("one pixel too wide") << QSize(901, 10) << false << QSize(900, 9);
    // 1200 by 400 turned a quarter shows as 400 by 1200, and 0.5 fits that into 900 by 600 as 200
    // by 600: the turn is applied before the bound.
    QTest::newRow("turned a quarter") << QSize(1200, 400) << true << QSize(200, 600);
}

void TestCQmlHelperPaste::copyImgFromUrl()
{
    QFETCH(QSize, stored);
    QFETCH(bool, quarterTurn);
    QFETCH(QSize, copied);
    QTemporaryDir dir;
    const QString path = dir.path() + "/picture.jpg";
    QImage picture(stored, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QImageWriter writer(path, "jpeg");
    if (quarterTurn) {
        // Skipped rather than failed when the writer cannot store the turn.
        if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
            QSKIP("the JPEG writer can't store an orientation here");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
    }
    QVERIFY(writer.write(picture));

    CCilpboardListModel files;
    // A file row naming the picture, the kind of row history holds for copied files.
    files.prepend(FileRow({path}));
    m_helper->copyImgFromUrl(&files, 0);

    // The busy cursor must be gone by the time the call returns.
    QVERIFY(!QGuiApplication::overrideCursor());
    const QImage image = OSServices()->GetClipboard()->mimeData()->imageData().value<QImage>();
    QCOMPARE(image.size(), copied);
    QCOMPARE(image.devicePixelRatio(), 2.0);
}

void TestCQmlHelperPaste::unreadablePictureLeavesTheClipboard()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/broken.png";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The PNG signature followed by junk: it looks like a PNG at the start but cannot be read.
    file.write("\x89PNG\r\n\x1a\n not really a picture");
    file.close();
    CCilpboardListModel files;
    files.prepend(FileRow({path}));

    m_helper->copyPlainText("kept");
    QTRY_COMPARE(ReadSelection(), QString("kept"));
    m_helper->copyImgFromUrl(&files, 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    // A failed read leaves the earlier text on the clipboard, and the cursor is restored all the
    // same.
    QCOMPARE(ReadSelection(), QString("kept"));
}

QTEST_MAIN(TestCQmlHelperPaste)
#include "tst_cqmlhelperpaste.moc"
