#pragma once

#include <QList>
#include <QPoint>

// The top-level windows as the user sees them: which one is active, raising
// one, and their order and owners. A window id of 0 means none.
class CX11ActiveWindow
{
public:
    // The window manager's active window, else the top-level window holding the input focus.
    static unsigned long activeWindow();
    // Asks for the window to become active; false when it is gone or not shown.
    static bool activate(unsigned long window);
    // The process that shows the window, -1 when it does not say.
    static long processId(unsigned long window);
    // Shown normal top-level windows, the front one first.
    static QList<unsigned long> windowsFrontToBack();
    // The window's top-left corner on the screen; false when the window is gone.
    static bool topLeft(unsigned long window, QPoint* point);
};
