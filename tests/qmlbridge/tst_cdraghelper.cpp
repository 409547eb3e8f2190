#include "clipboard/cbdata.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"
#include "qmlbridge/cdraghelper.h"
#include "support/clipboard/itemrows.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QUrl>

Q_DECLARE_METATYPE(CBData)

namespace {

// A list row as the helper sees it: it takes the mouse, counts what reaches it
// and the drags it is asked to start.
class Row : public QQuickItem
{
    Q_OBJECT
public:
    explicit Row(QQuickItem* parent, const QString& name = "ItemDelegate")
        : QQuickItem(parent)
    {
        setObjectName(name);
        setAcceptedMouseButtons(Qt::LeftButton);
        setFlag(ItemHasContents);
        setSize(QSizeF(200, 40));
    }

    Q_INVOKABLE void activateDrag() { ++drag_requests; }

    int drag_requests = 0;
    int presses = 0;
    int moves = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// What a drag that the helper started carried; the drag is called off at once.
struct DragSeen
{
    bool started = false;
    QString text;
    QList<QUrl> urls;
    QSize image_size;
    QSize pixmap_size;
    QImage picture;
    QPoint hot_spot;
};

class DragWatcher : public QObject
{
public:
    explicit DragWatcher(CDragHelper& helper) { helper.installEventFilter(this); }

    DragSeen seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        // Added from its constructor, so not a QDrag yet: look again once its drag loop runs.
        const QPointer<QObject> child(static_cast<QChildEvent*>(event)->child());
        QTimer::singleShot(0, this, [this, child] {
            auto* drag = qobject_cast<QDrag*>(child.data());
            if (!drag)
                return;
            seen.started = true;
            seen.text = drag->mimeData()->text();
            seen.urls = drag->mimeData()->urls();
            seen.image_size = qvariant_cast<QImage>(drag->mimeData()->imageData()).size();
            seen.pixmap_size = drag->pixmap().size();
            seen.picture = drag->pixmap().toImage();
            seen.hot_spot = drag->hotSpot();
            QDrag::cancel();
        });
        return false;
    }
};

QImage Picture(const QColor& colour)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestCDragHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dragStartsAtTheDistance_data();
    void dragStartsAtTheDistance();
    void eachPressAsksOnce();
    void onlyListRowsAreWatched();
    void pressOutsideTheRowRecordsNothing();
    void rowGoneAfterThePressIsNeverUsed();
    void dragCarriesTheItem_data();
    void dragCarriesTheItem();
    void hostRowWithoutItsPictureStartsNothing_data();
    void hostRowWithoutItsPictureStartsNothing();
    void listChangedWhileDrawingDropsTheDrag_data();
    void listChangedWhileDrawingDropsTheDrag();

private:
    QPoint ScenePoint(QQuickItem* item, const QPoint& local) const;
    // Lets every grab asked for so far become ready (and any drag start and end).
    void FinishGrabs(QQuickItem* item);

    QScopedPointer<QQuickWindow> m_window;
    Row* m_row = nullptr;
    CDragHelper m_helper;
};

void TestCDragHelper::initTestCase()
{
    RegisterItemValueTypes();
    QGuiApplication::styleHints()->setStartDragDistance(4);
}

void TestCDragHelper::init()
{
    m_window.reset(new QQuickWindow);
    m_window->resize(300, 200);
    // The dark theme's background: a see-through drag picture would show white there.
    m_window->setColor(QColor("#222222"));
    m_row = new Row(m_window->contentItem());
    m_row->setPosition(QPointF(30, 50));
    m_helper.initDrag(m_row);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
}

void TestCDragHelper::cleanup()
{
    m_window.reset();
    for (const char* ip : {"10.0.0.7", "10.0.0.8"})
        QDir(GetPeerFolderPath(ip)).removeRecursively();
}

QPoint TestCDragHelper::ScenePoint(QQuickItem* item, const QPoint& local) const
{
    return item->mapToScene(QPointF(local)).toPoint();
}

void TestCDragHelper::FinishGrabs(QQuickItem* item)
{
    const QSharedPointer<QQuickItemGrabResult> own = item->grabToImage();
    QVERIFY(own);
    QSignalSpy ready(own.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait());
    // Proves that no drag starts on the grabs that were ready with this one.
    QTest::qWait(20);
}

void TestCDragHelper::dragStartsAtTheDistance_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<int>("requests");

    QTest::newRow("2 right, 1 down") << QList<QPoint>{{2, 1}} << 0;
    QTest::newRow("2 right, 2 down") << QList<QPoint>{{2, 2}} << 1;
    QTest::newRow("left and up count too") << QList<QPoint>{{-3, -1}} << 1;
    QTest::newRow("near, then back to the press") << QList<QPoint>{{1, 1}, {0, 1}, {0, 0}} << 0;
    QTest::newRow("further moves ask nothing more") << QList<QPoint>{{1, 0}, {2, 2}, {9, 3}, {40, 0}} << 1;
}

// Manhattan distance from the press against the start-drag distance (4 here);
// the row itself still gets every event.
void TestCDragHelper::dragStartsAtTheDistance()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(int, requests);
    const QPoint press(50, 20);

    QTest::mousePress(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, press));
    for (const QPoint& move : moves)
        QTest::mouseMove(m_window.data(), ScenePoint(m_row, press + move));
    QCOMPARE(m_row->drag_requests, requests);
    QTest::mouseRelease(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, press + moves.last()));

    QCOMPARE(m_row->presses, 1);
    QCOMPARE(m_row->moves, moves.size());
    QCOMPARE(m_row->releases, 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!m_helper.eventFilter(m_row, &move));
}

void TestCDragHelper::eachPressAsksOnce()
{
    for (int round = 1; round <= 2; ++round) {
        QTest::mousePress(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, {10, 10}));
        QTest::mouseMove(m_window.data(), ScenePoint(m_row, {20, 10}));
        QTest::mouseMove(m_window.data(), ScenePoint(m_row, {30, 10}));
        QTest::mouseRelease(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, {30, 10}));
        QCOMPARE(m_row->drag_requests, round);
    }
    // A move after the release, without a new press, asks nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_row, &move);
    QCOMPARE(m_row->drag_requests, 2);
}

void TestCDragHelper::onlyListRowsAreWatched()
{
    auto* button = new Row(m_row, "btn_copy");
    button->setSize(QSizeF(40, 40));
    button->setX(160);
    m_helper.initDrag(button);

    QTest::mousePress(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(button, {20, 20}));
    QTest::mouseMove(m_window.data(), ScenePoint(button, {30, 30}));
    QTest::mouseRelease(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(button, {30, 30}));
    QCOMPARE(button->drag_requests, 0);
    QCOMPARE(m_row->drag_requests, 0);
    QCOMPARE(button->presses, 1);
    QCOMPARE(button->moves, 1);
    QCOMPARE(button->releases, 1);

    // Once the filter is gone the row is not watched any more either.
    m_helper.rmDrag(m_row);
    QTest::mousePress(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, {10, 10}));
    QTest::mouseMove(m_window.data(), ScenePoint(m_row, {40, 10}));
    QTest::mouseRelease(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, {40, 10}));
    QCOMPARE(m_row->drag_requests, 0);
}

void TestCDragHelper::pressOutsideTheRowRecordsNothing()
{
    // A press whose screen position lies outside the row (the event reached it anyway).
    const QPointF outside = m_row->mapToGlobal(QPointF(250, 10));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(250, 10), QPointF(), outside, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QVERIFY(!m_helper.eventFilter(m_row, &press));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!m_helper.eventFilter(m_row, &move));
    QCOMPARE(m_row->drag_requests, 0);
}

// The list destroys a row while its button is down (the item was removed): no
// later event may reach the old row, nor a new row made in its place.
void TestCDragHelper::rowGoneAfterThePressIsNeverUsed()
{
    QTest::mousePress(m_window.data(), Qt::LeftButton, Qt::NoModifier, ScenePoint(m_row, {10, 10}));
    m_helper.rmDrag(m_row);
    delete m_row;
    m_row = nullptr;

    for (int i = 0; i < 8; ++i) {
        auto* successor = new Row(m_window->contentItem());
        successor->setPosition(QPointF(30, 50));
        m_helper.initDrag(successor);
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(successor, &move);
        QCOMPARE(successor->drag_requests, 0);
        QCOMPARE(successor->moves, 1);
        delete successor;
    }
    QTest::mouseRelease(m_window.data(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
}

void TestCDragHelper::dragCarriesTheItem_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<CBData>("row");
    QTest::addColumn<bool>("picture_here");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("with_image");

    const CBData picture = PictureRow(GetMd5(QVariant(Picture(Qt::darkRed))));
    const QString local_file = ItemPicturePath(picture.md5);
    const QString peer_file = GetPeerFolderPath("10.0.0.7") + picture.md5 + ".png";
    QTest::newRow("text") << true << TextRow("some words") << false << "some words" << false;
    QTest::newRow("picture") << true << picture << true << local_file << true;
    // A host's picture, downloaded here: the local copy, not the host's path.
    QTest::newRow("host picture") << false << picture << true << QUrl::fromLocalFile(peer_file).toString() << true;
}

void TestCDragHelper::dragCarriesTheItem()
{
    QFETCH(bool, local);
    QFETCH(CBData, row);
    QFETCH(bool, picture_here);
    QFETCH(QString, text);
    QFETCH(bool, with_image);

    CCilpboardListModel model;
    model.setLocal(local);
    if (!local)
        model.setIp("10.0.0.7");
    model.initData({row, TextRow("second")});
    const QString file = local ? ItemPicturePath(row.md5) : GetPeerFolderPath("10.0.0.7") + row.md5 + ".png";
    if (picture_here) {
        QDir().mkpath(QFileInfo(file).path());
        QVERIFY(Picture(Qt::darkRed).save(file, "PNG"));
    }

    DragWatcher watcher(m_helper);
    m_helper.startDrag(&model, 0, m_row);
    QTRY_VERIFY(watcher.seen.started);
    QCOMPARE(watcher.seen.text, text);
    if (with_image) {
        QCOMPARE(watcher.seen.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
        QCOMPARE(watcher.seen.image_size, QSize(24, 16));
    } else {
        QVERIFY(watcher.seen.urls.isEmpty());
    }
    // A picture of the row, held at its middle, opaque on the window's colour
    // (the row draws nothing of its own here).
    QCOMPARE(watcher.seen.pixmap_size, QSize(200, 40));
    QCOMPARE(watcher.seen.picture.pixel(0, 0), m_window->color().rgba());
    QCOMPARE(watcher.seen.picture.pixel(199, 39), m_window->color().rgba());
    QCOMPARE(watcher.seen.hot_spot, QPoint(99, 19));
    // The item stays where it was.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.getMd5(0), row.md5);
}

void TestCDragHelper::hostRowWithoutItsPictureStartsNothing_data()
{
    QTest::addColumn<CBData>("row");
    QTest::newRow("text") << TextRow("remote words");
    QTest::newRow("picture not downloaded") << PictureRow(GetMd5(QVariant(Picture(Qt::darkCyan))));
}

void TestCDragHelper::hostRowWithoutItsPictureStartsNothing()
{
    QFETCH(CBData, row);
    CCilpboardListModel model;
    model.setLocal(false);
    model.setIp("10.0.0.8");
    model.initData({row});
    // Even the history's own copy of the picture does not count for a host's row.
    QDir().mkpath(HistoryFolderPath(false));
    QVERIFY(Picture(Qt::darkCyan).save(HistoryFolderPath(false) + row.md5 + ".png", "PNG"));

    DragWatcher watcher(m_helper);
    m_helper.startDrag(&model, 0, m_row);
    FinishGrabs(m_row);
    QVERIFY(!watcher.seen.started);

    // Once the picture file is here, the same row can leave.
    QVERIFY(Picture(Qt::darkCyan).save(GetPeerFolderPath("10.0.0.8") + row.md5 + ".png", "PNG"));
    m_helper.startDrag(&model, 0, m_row);
    QTRY_VERIFY(watcher.seen.started);
}

void TestCDragHelper::listChangedWhileDrawingDropsTheDrag_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("new item on top") << "prepend";
    QTest::newRow("row removed") << "remove";
    QTest::newRow("list gone") << "delete";
}

// The row's picture comes from the scene graph later; by then the row may hold
// another item, or the list (a host's) may be gone.
void TestCDragHelper::listChangedWhileDrawingDropsTheDrag()
{
    QFETCH(QString, change);
    auto* model = new CCilpboardListModel;
    model->initData({TextRow("dragged"), TextRow("below")});

    DragWatcher watcher(m_helper);
    m_helper.startDrag(model, 1, m_row);
    if (change == "prepend")
        model->prepend(TextRow("newer"));
    else if (change == "remove")
        model->removeAt(1);
    else
        delete model;
    FinishGrabs(m_row);
    QVERIFY(!watcher.seen.started);
    if (change != "delete")
        delete model;

    // An unchanged list drags as before.
    CCilpboardListModel steady;
    steady.initData({TextRow("dragged"), TextRow("below")});
    m_helper.startDrag(&steady, 1, m_row);
    QTRY_VERIFY(watcher.seen.started);
    QCOMPARE(watcher.seen.text, QString("below"));
}

QTEST_MAIN(TestCDragHelper)
#include "tst_cdraghelper.moc"
