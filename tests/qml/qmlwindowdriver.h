#pragma once

// What the drivers of the real views share: the program's models and hub as the
// running controller has them, items found by objectName, expressions evaluated
// in the window's QML context, keys and clicks sent to the window.

#include "clipboard/cclipboardmanager.h"
#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/app/testdesktop.h"
#include "support/app/textrows.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

class QmlWindowDriver
{
public:
    virtual ~QmlWindowDriver() = default;

    // The window driven; null while it is not made.
    virtual QQuickWindow* Window() const = 0;

    CClipboardManager& Manager() const { return CSingleton<CClipboardManager>::Instance(); }
    CCilpboardListModel& History() const { return Manager().m_model; }
    CCilpboardListModel& Pins() const { return Manager().m_model_pin; }
    CQmlHelper& Hub() const { return CSingleton<CQmlHelper>::Instance(); }

    QVariant Eval(const QString& expression) const
    {
        QQmlExpression e(qmlContext(Window()), Window(), expression);
        const QVariant value = e.evaluate();
        if (e.hasError())
            qWarning() << "expression failed:" << expression << e.error().toString();
        return value;
    }

    // Searches the object tree and the visual tree, where items of a view that
    // another object owns (a delegate, a loaded page) hang.
    static QObject* FindIn(QObject* root, const QString& name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QObject* child : root->children()) {
            if (QObject* found = FindIn(child, name))
                return found;
        }
        if (auto* item = qobject_cast<QQuickItem*>(root)) {
            for (QQuickItem* child : item->childItems()) {
                if (child->parent() != root) {
                    if (QObject* found = FindIn(child, name))
                        return found;
                }
            }
        }
        return nullptr;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWindow*>(Window()), key, modifiers);
    }

    // Types plain ASCII text into whatever has the focus, one key at a time.
    void Type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(static_cast<QWindow*>(Window()), c.toLatin1());
    }

    // An item's middle, in the window.
    static QPointF Centre(const QQuickItem* item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    // Clicks an item (a row, a button of a dialog) in its middle.
    void Click(QObject* object)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        QVERIFY(item);
        QTest::mouseClick(static_cast<QWindow*>(Window()), Qt::LeftButton, Qt::NoModifier, Centre(item).toPoint());
    }

    QImage Grab() const { return Window()->grabWindow(); }

    // The window once two grabs a moment apart agree (nothing animating).
    QImage SettledGrab() const
    {
        QImage last = Grab();
        (void)QTest::qWaitFor(
            [&] {
                QTest::qWait(100);
                const QImage now = Grab();
                const bool same = now == last;
                last = now;
                return same;
            },
            5000);
        return last;
    }

    // An item's place in the window, in whole pixels.
    static QRect SceneRect(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    }

    // Every item of that name in an item's visual tree (a repeater's, a view's delegates).
    static QList<QQuickItem*> ItemsNamed(QQuickItem* root, const QString& name)
    {
        QList<QQuickItem*> found;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name)
                found << child;
            found << ItemsNamed(child, name);
        }
        return found;
    }

    // How high an item is drawn in the window (its transforms applied).
    static qreal DrawnHeight(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).height();
    }

    // Every row of a list (a CommonList) drawn whole, and none on its way out.
    static bool RowsAtRest(QQuickItem* list)
    {
        const QList<QQuickItem*> rows = ItemsNamed(list, "list_row");
        const qreal full = list->property("item_height").toReal();
        return rows.size() == list->property("count").toInt()
            && std::all_of(rows.cbegin(), rows.cend(), [full](const QQuickItem* row) {
                   return qFuzzyCompare(DrawnHeight(row), full) && row->opacity() == 1;
               });
    }

    // Where the tool tips shown now lie in the window (the overlay holds them).
    QList<QRect> ShownToolTips() const
    {
        QList<QRect> shown;
        const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                QObject* popup = child->parent();
                if (child->inherits("QQuickPopupItem") && popup && popup->inherits("QQuickToolTip")
                    && child->isVisible() && child->opacity() > 0)
                    shown << SceneRect(child);
                look(child);
            }
        };
        look(Window()->contentItem());
        return shown;
    }

    // True when two pictures of the window differ nowhere outside area.
    static bool SameOutside(const QImage& a, const QImage& b, const QRect& area)
    {
        if (a.size() != b.size())
            return false;
        const QImage first = a.convertToFormat(QImage::Format_ARGB32);
        const QImage second = b.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x) {
                if (!area.contains(x, y) && first.pixel(x, y) != second.pixel(x, y))
                    return false;
            }
        }
        return true;
    }

    // Moves the pointer over the middle of area from the window's corner, and
    // presses there when asked (letting go at the corner, so nothing is
    // clicked): "" when the window then changes inside area and nowhere else.
    QString ChangesOnlyInside(const QRect& area, bool press)
    {
        QTest::mouseMove(Window(), QPoint(1, 1));
        const QImage before = SettledGrab();
        QTest::mouseMove(Window(), area.center());
        if (press)
            QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, area.center());
        const bool changed = QTest::qWaitFor([&] { return Grab().copy(area) != before.copy(area); });
        const QImage after = SettledGrab();
        if (press)
            QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        if (!changed || after.copy(area) == before.copy(area))
            return "nothing changed inside";
        return SameOutside(before, after, area) ? QString() : "changed outside";
    }

    // The clipboard as another program sees it; this process may own it and
    // keeps answering while xclip asks.
    static QString XclipText()
    {
        return QString::fromUtf8(ToolOutput("xclip", {"-selection", "clipboard", "-o"}, 5000));
    }
};
