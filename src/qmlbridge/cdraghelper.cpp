#include "qmlbridge/cdraghelper.h"

#include "clipboard/cbdata.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/itemmime.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTimer>

namespace {

// The row's picture on its window's background, opaque. Without a compositor
// X11 draws a drag picture's see-through parts white, and the dark theme's
// white letters vanish on them.
QPixmap OpaquePicture(const QImage& row, QColor background)
{
    background.setAlpha(255);
    QImage opaque(row.size(), QImage::Format_RGB32);
    opaque.setDevicePixelRatio(row.devicePixelRatio());
    opaque.fill(background);
    QPainter painter(&opaque);
    painter.drawImage(QPointF(0, 0), row);
    painter.end();
    return QPixmap::fromImage(opaque);
}

// The name of a list row; its buttons and everything else are left alone.
const char kRowName[] = "ItemDelegate";

} // namespace

CDragHelper::CDragHelper(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QQuickItem*>("QQuickItem*");
    qRegisterMetaType<CCilpboardListModel*>("CCilpboardListModel*");
}

CDragHelper::~CDragHelper() = default;

void CDragHelper::initDrag(QQuickItem* item)
{
    if (item)
        item->installEventFilter(this);
}

void CDragHelper::rmDrag(QQuickItem* item)
{
    if (item)
        item->removeEventFilter(this);
}

void CDragHelper::Reset()
{
    m_item = nullptr;
    m_press_x = 0;
    m_press_y = 0;
    m_pressed = false;
    m_drag_started = false;
}

bool CDragHelper::eventFilter(QObject* watched, QEvent* event)
{
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (!item || item->objectName() != kRowName)
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = item->mapFromGlobal(QPointF(mouse->screenPos().toPoint())).toPoint();
        if (item->boundingRect().contains(point)) {
            m_item = item;
            m_press_x = point.x();
            m_press_y = point.y();
            m_pressed = true;
        }
        break;
    }
    case QEvent::MouseMove: {
        // Only the pressed row's own moves: another row's are in other coordinates.
        if (!m_pressed || !m_item || m_drag_started || item != m_item)
            break;
        const QPoint point = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        const int distance = qAbs(point.x() - m_press_x) + qAbs(point.y() - m_press_y);
        if (distance >= QGuiApplication::styleHints()->startDragDistance()) {
            m_drag_started = true;
            QMetaObject::invokeMethod(m_item.data(), "activateDrag");
        }
        break;
    }
    case QEvent::MouseButtonRelease: Reset(); break;
    default: break;
    }
    return false;
}

void CDragHelper::startDrag(CCilpboardListModel* model, int index, QQuickItem* item_obj)
{
    if (!model || !item_obj || index < 0 || index >= model->rowCount())
        return;
    const QString md5 = model->getMd5(index);
    // A host's row can only leave once its picture file is here.
    if (!model->isLocal() && !model->isImgExists(md5))
        return;

    // Grabs whose row went away before it was drawn never become ready.
    m_grabs.erase(std::remove_if(m_grabs.begin(), m_grabs.end(), [](const PendingGrab& p) { return !p.item; }),
                  m_grabs.end());
    const QSharedPointer<QQuickItemGrabResult> grab = item_obj->grabToImage();
    if (!grab)
        return;
    m_grabs.append({grab, item_obj});
    QQuickItemGrabResult* result = grab.data();
    const QPointer<CCilpboardListModel> guarded(model);
    const QColor background = item_obj->window() ? item_obj->window()->color() : QColor(Qt::white);
    connect(result, &QQuickItemGrabResult::ready, this,
            [this, result, guarded, index, md5, background] { OnGrabReady(result, guarded, index, md5, background); });
}

QSharedPointer<QQuickItemGrabResult> CDragHelper::TakeGrab(QQuickItemGrabResult* grab)
{
    for (int i = 0; i < m_grabs.size(); ++i) {
        if (m_grabs.at(i).grab.data() == grab) {
            const QSharedPointer<QQuickItemGrabResult> taken = m_grabs.takeAt(i).grab;
            QTimer::singleShot(0, this, [taken] {});
            return taken;
        }
    }
    return {};
}

void CDragHelper::OnGrabReady(QQuickItemGrabResult* grab, const QPointer<CCilpboardListModel>& model, int index,
                              const QString& md5, const QColor& background)
{
    const QSharedPointer<QQuickItemGrabResult> taken = TakeGrab(grab);
    if (!taken)
        return;
    // The picture took a while: the list may be gone (a host left), or its rows
    // may have moved so that this row holds another item now.
    if (!model || index < 0 || index >= model->rowCount() || model->getMd5(index) != md5)
        return;

    const CBData& d = model->Rows().at(index);
    QMimeData* mime = GetMimeFromCBData(d);
    if (!model->isLocal() && d.type == CBData::Image)
        UpdateMime4RemoteImg(mime, model->getImgUrl(md5));

    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap pixmap = OpaquePicture(taken->image(), background);
    drag->setPixmap(pixmap);
    drag->setHotSpot(pixmap.rect().center());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
