#pragma once

// Drives the real main window in a test process: the program's controller
// (RunningApp) with the compiled views, its models filled directly, keys sent
// to the window, items found by objectName.

#include "app/cmain.h"
#include "qmlwindowdriver.h"
#include "support/app/runningapp.h"

class MainWindowDriver : public QmlWindowDriver
{
public:
    RunningApp app;

    QQuickWindow* Window() const override { return app.Window(); }

    // Replaces both lists; history rows whose text is also pinned carry the pin mark.
    void SetLists(const QStringList& history, const QStringList& pins = {}, int favourites = 0)
    {
        // The pins first: emptying them takes the pin marks off the history's rows.
        Pins().clear();
        Pins().initData(TextRows(pins, true, favourites));
        Pins().SortDataFavor();
        QVector<CBData> rows = TextRows(history);
        for (CBData& d : rows)
            d.pin_status = pins.contains(d.plain);
        History().clear();
        History().initData(rows);
    }

    // The history holds rows and nothing is pinned; the window shown fresh on them.
    bool ShowRows(const QVector<CBData>& rows)
    {
        History().clear();
        History().initData(rows);
        Pins().clear();
        if (!ShowFresh())
            return false;
        // Showing asks for the first row once more on the next turn of the event
        // loop: let that pass before the keys come.
        QCoreApplication::processEvents();
        return true;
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

    // The current list's current row, or -1.
    int CurrentRow() const { return Eval("lists_container.getCurList().currentIndex").toInt(); }
    QString CurrentList() const { return Eval("lists_container.getCurList().objectName").toString(); }

    // The window's items, then the overlay's (popups and dialogs), which hang
    // beside the content item.
    QObject* Find(const QString& name) const
    {
        if (QObject* found = FindIn(Window(), name))
            return found;
        return FindIn(Window()->contentItem()->parentItem(), name);
    }

    // Waits until no page change or push of the lists is animating.
    bool WaitListsIdle() const
    {
        return QTest::qWaitFor([this] { return !Eval("lists_container.isBusy()").toBool(); });
    }
};
