#pragma once

// The heights drawn and opacities a row of a list view goes through while it grows
// in or shrinks away, taken once a frame after the animations have stepped.

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVector>

#include <cmath>

class RowFrames
{
public:
    // full_height: the list's row height.
    RowFrames(QQuickWindow* window, qreal full_height)
        : m_full_height(full_height)
    {
        m_connection = QObject::connect(window, &QQuickWindow::afterAnimating, [this] { Take(); });
    }
    ~RowFrames() { QObject::disconnect(m_connection); }
    RowFrames(const RowFrames&) = delete;
    RowFrames& operator=(const RowFrames&) = delete;

    void Watch(QQuickItem* row)
    {
        m_row = row;
        Take();
    }
    // A row that grows in is done once drawn whole again after its first frame;
    // one that shrinks away, once it is gone.
    bool Done(bool growing) const
    {
        return growing ? m_frames.size() > 1 && m_frames.last() == QPointF(1, 1) : m_row.isNull();
    }

    // "" when some frame fell between the row's start and end and every frame
    // followed two linear animations that start together, the fade fade_speed
    // times as fast as the change of height; else the first frame off that course.
    QString OffCourse(bool growing, qreal fade_speed) const
    {
        bool between = false;
        for (const QPointF& frame : m_frames) {
            const qreal progress = growing ? frame.x() : 1 - frame.x();
            const qreal faded = qBound(0.0, progress * fade_speed, 1.0);
            const qreal opacity = growing ? faded : 1 - faded;
            if (std::abs(frame.y() - opacity) > 0.05)
                return QString("height share %1 with opacity %2").arg(frame.x()).arg(frame.y());
            between = between || (frame.x() > 0.05 && frame.x() < 0.95);
        }
        return between ? QString() : QString("no frame in between of %1").arg(m_frames.size());
    }

private:
    void Take()
    {
        if (!m_row)
            return;
        const qreal drawn = m_row->mapRectToScene(QRectF(0, 0, m_row->width(), m_row->height())).height();
        const QPointF frame(drawn / m_full_height, m_row->opacity());
        if (m_frames.isEmpty() || m_frames.last() != frame)
            m_frames << frame;
    }

    qreal m_full_height;
    QPointer<QQuickItem> m_row;
    QVector<QPointF> m_frames;
    QMetaObject::Connection m_connection;
};
