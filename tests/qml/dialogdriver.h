#pragma once

// Drives the dialogs of the real main window: opens them as a user does, finds
// their items by objectName, reads the toasts the window shows.

#include "mainwindowdriver.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QWheelEvent>

class DialogDriver : public MainWindowDriver
{
public:
    // Opens a dialog with its Ctrl shortcut, as long as the main window has the
    // keyboard; false when the dialog did not open.
    bool OpenWithShortcut(Qt::Key key, const QString& loader)
    {
        if (!Window()->isActive())
            return false;
        Key(key, Qt::ControlModifier);
        return OpenedDialog(loader) != nullptr;
    }

    // The dialog a loader of the main window holds once it has opened, or null.
    QObject* OpenedDialog(const QString& loader)
    {
        QObject* dialog = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                dialog = Eval(loader + ".active && " + loader + ".item && " + loader + ".item.opened ? " + loader
                              + ".item : null")
                             .value<QObject*>();
                return dialog != nullptr;
            },
            15000);
        return dialog;
    }

    bool Closed(const QString& loader)
    {
        return QTest::qWaitFor([&] { return !Eval(loader + ".active").toBool(); }, 15000);
    }

    // An item of an open dialog (its items live in the window's overlay).
    QQuickItem* Item(const QString& name) const { return qobject_cast<QQuickItem*>(Find(name)); }

    // An item inside another one (a field's own tool tip, say).
    QObject* FindInside(const QString& outer, const QString& name) const { return FindIn(Find(outer), name); }

    QVariant Property(const QString& name, const char* property) const
    {
        QObject* object = Find(name);
        return object ? object->property(property) : QVariant();
    }

    // Waits until an item of a dialog stays where it is (dialogs open and pages
    // switch with short animations): its place in the window unchanged over two frames
    // in a row. Each frame advances every running animation first, so an item that
    // one moves shows it at the next frame, however slowly the frames come.
    bool WaitItemSettled(QQuickItem* item)
    {
        const auto place = [item] { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        int frames = 0;
        const QMetaObject::Connection counting = QObject::connect(
            Window(), &QQuickWindow::afterAnimating, Window(), [&frames] { ++frames; }, Qt::DirectConnection);
        QRectF last = place();
        int still = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                if (frames == 0) {
                    Window()->update();
                    return false;
                }
                frames = 0;
                const QRectF now = place();
                still = now == last ? still + 1 : 0;
                last = now;
                Window()->update();
                return still >= 2;
            },
            10000);
        QObject::disconnect(counting);
        return settled;
    }
    bool WaitItemSettled(const QString& name)
    {
        QQuickItem* item = Item(name);
        return item && WaitItemSettled(item);
    }

    // Clicks an item of a dialog, once it is shown, enabled and where it will stay.
    bool ClickItem(const QString& name) { return ClickItem(Item(name)); }
    bool ClickItem(QObject* object)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item || !QTest::qWaitFor([item] { return item->isVisible() && item->isEnabled(); })
            || !WaitItemSettled(item))
            return false;
        Click(item);
        return true;
    }

    // Clicks a tab of an open dialog and waits until its page has slid in.
    bool ShowTab(const QString& tab, const QString& page)
    {
        return ClickItem(tab) && QTest::qWaitFor([&] { return Property(page, "visible").toBool(); })
            && WaitItemSettled(page);
    }

    // Turns the mouse wheel over an item, a notch at a time (negative: down).
    void Wheel(const QString& name, int notches)
    {
        QQuickItem* item = Item(name);
        QVERIFY(item);
        const QPointF centre = Centre(item);
        QWheelEvent event(centre, Window()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window(), &event);
    }

    // Gives the keyboard focus to an item of a dialog, as a click on it would.
    bool FocusItem(const QString& name)
    {
        QQuickItem* item = Item(name);
        if (!item)
            return false;
        item->forceActiveFocus(Qt::MouseFocusReason);
        return item->hasActiveFocus();
    }

    // Replaces a field's text as a user types it.
    void TypeInto(const QString& field, const QString& text)
    {
        QVERIFY(FocusItem(field));
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_Backspace);
        Type(text);
    }

    // Keeps every text the views ask the main window to show as a toast. A toast
    // lasts 3 s, which the polls of a slow machine may miss on screen.
    void RecordToasts()
    {
        QObject::connect(&Hub(), &CQmlHelper::sigShowToast4Main, [this](const QString& msg) { toasts << msg; });
    }
    bool ToastShown(const QString& text)
    {
        return QTest::qWaitFor([&] { return toasts.contains(text); });
    }

    QStringList toasts;
};
