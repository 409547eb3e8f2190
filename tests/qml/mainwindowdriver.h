#pragma once

// Drives the real main window in a test process: the program's controller
// (RunningApp) with the compiled views, its models filled directly, keys sent
// to the window, items found by objectName.

#include "app/cmain.h"
#include "clipboard/cbdata.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/app/runningapp.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

class MainWindowDriver
{
public:
    RunningApp app;

    CClipboardManager& Manager() const { return CSingleton<CClipboardManager>::Instance(); }
    CCilpboardListModel& History() const { return Manager().m_model; }
    CCilpboardListModel& Pins() const { return Manager().m_model_pin; }
    CQmlHelper& Hub() const { return CSingleton<CQmlHelper>::Instance(); }
    QQuickWindow* Window() const { return app.Window(); }

    // Text items, newest first; favourites gives a favourite number to the first rows of a pin list.
    static QVector<CBData> TextRows(const QStringList& texts, bool pin = false, int favourites = 0)
    {
        RegisterItemValueTypes();
        QVector<CBData> rows;
        for (const QString& text : texts) {
            CBData d;
            d.type = CBData::Text;
            d.val = text;
            d.plain = text;
            d.md5 = GetMd5(d.val);
            d.pin_status = pin;
            if (pin && rows.size() < favourites)
                d.fav_num = rows.size() + 1;
            rows << d;
        }
        return rows;
    }

    // Replaces both lists; history rows whose text is also pinned carry the pin mark.
    void SetLists(const QStringList& history, const QStringList& pins = {}, int favourites = 0)
    {
        QVector<CBData> rows = TextRows(history);
        for (CBData& d : rows)
            d.pin_status = pins.contains(d.plain);
        History().clear();
        History().initData(rows);
        Pins().clear();
        Pins().initData(TextRows(pins, true, favourites));
        Pins().SortDataFavor();
    }

    // Hidden or shown, the window starts over on the history with empty searches.
    bool ShowFresh()
    {
        if (Window()->isVisible()) {
            Window()->setVisible(false);
            if (!QTest::qWaitFor([this] { return !Window()->isExposed(); }))
                return false;
        }
        emit Hub().sigShowMainWnd();
        if (!QTest::qWaitForWindowExposed(Window()))
            return false;
        // Without a window manager the window takes the focus only once it is mapped.
        bool active = false;
        for (int attempt = 0; attempt < 10 && !active; ++attempt) {
            Window()->requestActivate();
            active = QTest::qWaitForWindowActive(Window(), 500);
        }
        const bool ok = active && WaitListsIdle()
               && QTest::qWaitFor([this] { return CurrentRow() == 0 || History().rowCount() == 0; });
        if (!ok)
            qWarning() << "show failed: active" << active << "busy" << Eval("lists_container.isBusy()") << "row"
                       << CurrentRow() << CurrentList() << Eval("lists_container.getCurList().count");
        return ok;
    }

    QVariant Eval(const QString& expression) const
    {
        QQmlExpression e(qmlContext(Window()), Window(), expression);
        const QVariant value = e.evaluate();
        if (e.hasError())
            qWarning() << "expression failed:" << expression << e.error().toString();
        return value;
    }

    // The current list's current row, or -1.
    int CurrentRow() const { return Eval("lists_container.getCurList().currentIndex").toInt(); }
    QString CurrentList() const { return Eval("lists_container.getCurList().objectName").toString(); }

    QObject* Find(const QString& name) const
    {
        if (QObject* found = FindIn(Window(), name))
            return found;
        return FindIn(Window()->contentItem()->parentItem(), name);
    }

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

    // Types plain ASCII text, one key at a time.
    void Type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(static_cast<QWindow*>(Window()), c.toLatin1());
    }

    // Clicks an item (a button of a dialog, for example) in its middle.
    void Click(QObject* object)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(static_cast<QWindow*>(Window()), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Waits until no page change or push of the lists is animating.
    bool WaitListsIdle() const
    {
        return QTest::qWaitFor([this] { return !Eval("lists_container.isBusy()").toBool(); });
    }

    QImage Grab() const { return Window()->grabWindow(); }
};
