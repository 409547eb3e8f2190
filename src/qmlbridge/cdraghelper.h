#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class CCilpboardListModel;
class QColor;
class QQuickItem;
class QQuickItemGrabResult;

// Drags a list row out of the window into another program: it watches the rows'
// mouse events, asks a row to start once the pointer has moved far enough with
// the button held, and then runs a native drag of the item's clipboard data with
// a picture of the row. Only copying is offered; the item stays in the list.
class CDragHelper : public QObject
{
    Q_OBJECT
public:
    explicit CDragHelper(QObject* parent = nullptr);
    ~CDragHelper() override;

    Q_INVOKABLE void initDrag(QQuickItem* item);
    Q_INVOKABLE void rmDrag(QQuickItem* item);

    // Never consumes an event: every event still reaches the row.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void startDrag(CCilpboardListModel* model, int index, QQuickItem* item_obj);

private:
    // A picture of a row on its way from the scene graph, with what it was taken for.
    struct PendingGrab
    {
        QSharedPointer<QQuickItemGrabResult> grab;
        QPointer<QQuickItem> item;
    };

    void Reset();
    void OnGrabReady(QQuickItemGrabResult* grab, const QPointer<CCilpboardListModel>& model, int index,
                     const QString& md5, const QColor& background);
    // Takes the grab out of the pending list; it is released on a later turn of
    // the event loop, never while it is still emitting.
    QSharedPointer<QQuickItemGrabResult> TakeGrab(QQuickItemGrabResult* grab);

    // The row pressed last; a row destroyed before the release is never used.
    QPointer<QQuickItem> m_item;
    int m_press_x = 0;
    int m_press_y = 0;
    bool m_pressed = false;
    bool m_drag_started = false;
    QVector<PendingGrab> m_grabs;
};
