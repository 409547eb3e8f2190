/*
 * Answers which top-level window is active, raises one, and lists windows with their owners and
 * corners through the shared X11() connection. When a window manager announces itself, its EWMH
 * properties and requests are used, otherwise the raw window tree and input focus. Requests that
 * may meet a vanished window run under a CX11ErrorTrap.
 */
#include "platform/x11/cx11activewindow.h"

#include "platform/x11/cx11connection.h"
#include "platform/x11/cx11errortrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Reads a property of 32-bit items; false when the window lacks it (or is gone).
bool ReadCardinals(Window window, const char* name, Atom type, QList<unsigned long>* values)
{
    Display* display = X11().display();
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    CX11ErrorTrap trap(display);
    // The length is counted in 32-bit units, so at most 4096 items are read; the property is left
    // in place.
    const int status = XGetWindowProperty(display, window, X11().atom(name), 0, 4096, False, type, &actualType, &format,
                                          &count, &after, &data);
    // A vanished window, a failed request, or a property of another type or item size all count as
    // absent.
    const bool ok = trap.finish() == 0 && status == Success && data && actualType == type && format == 32;
    if (ok) {
        // Xlib returns format-32 items as C longs, eight bytes each on 64-bit systems, so the
        // buffer is read as unsigned long.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            values->append(items[i]);
    }
    if (data)
        XFree(data);
    return ok;
}

bool HasWindowManager()
{
    QList<unsigned long> check;
    // The manager puts a window id in this root property; a missing or zero id means no manager.
    return ReadCardinals(X11().root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check) && !check.isEmpty()
        && check.first() != 0;
}

// The child of the root window that holds the window; 0 when it is gone.
Window TopLevelOf(Window window)
{
    Display* display = X11().display();
    CX11ErrorTrap trap(display);
    while (window != 0) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        // The root's direct child is returned, which for a reparented client is the manager's
        // frame rather than the client.
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// Menus and tooltips place themselves (override-redirect) and are no normal windows.
bool IsShown(Window window, bool normalOnly = false)
{
    Display* display = X11().display();
    XWindowAttributes attributes;
    CX11ErrorTrap trap(display);
    const Status status = XGetWindowAttributes(display, window, &attributes);
    // IsViewable also requires every ancestor to be mapped.
    return trap.finish() == 0 && status && attributes.map_state == IsViewable
        && !(normalOnly && attributes.override_redirect);
}

} // namespace

unsigned long CX11ActiveWindow::activeWindow()
{
    Display* display = X11().display();
    if (!display)
        return 0;
    QList<unsigned long> active;
    // The manager's answer stands even when it names no window, giving 0.
    if (HasWindowManager() && ReadCardinals(X11().root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, &active))
        return active.value(0, 0);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot and the root mean no application window has the focus.
    if (focus == None || focus == PointerRoot || focus == X11().root())
        return 0;
    return TopLevelOf(focus);
}

bool CX11ActiveWindow::activate(unsigned long window)
{
    Display* display = X11().display();
    if (!display || window == 0 || !IsShown(window))
        return false;
    CX11ErrorTrap trap(display);
    if (HasWindowManager()) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = X11().atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        // Source 2: a request on the user's behalf, which window managers do not refuse as focus stealing.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        // The request goes to the root window, where the manager takes it; the window is not
        // changed directly.
        XSendEvent(display, X11().root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    // True only means no X error; the manager may still decline.
    return trap.finish() == 0;
}

long CX11ActiveWindow::processId(unsigned long window)
{
    QList<unsigned long> pid;
    if (!X11().display() || !ReadCardinals(window, "_NET_WM_PID", XA_CARDINAL, &pid) || pid.isEmpty())
        return -1;
    return long(pid.first());
}

QList<unsigned long> CX11ActiveWindow::windowsFrontToBack()
{
    QList<unsigned long> windows;
    Display* display = X11().display();
    if (!display)
        return windows;
    QList<unsigned long> stacking;
    // The stacking list runs bottom to top, so prepending puts the front first: [A, B, C] becomes
    // [C, B, A].
    if (HasWindowManager() && ReadCardinals(X11().root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, &stacking)) {
        for (unsigned long window : stacking)
            windows.prepend(window);
    } else {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        CX11ErrorTrap trap(display);
        if (XQueryTree(display, X11().root(), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                windows.prepend(children[i]);
        }
        if (children)
            XFree(children);
    }
    QList<unsigned long> shown;
    for (unsigned long window : windows) {
        // Unmapped windows, menus and tooltips are dropped.
        if (IsShown(window, true))
            shown.append(window);
    }
    return shown;
}

bool CX11ActiveWindow::topLeft(unsigned long window, QPoint* point)
{
    Display* display = X11().display();
    if (!display)
        return false;
    int x = 0;
    int y = 0;
    Window child = 0;
    CX11ErrorTrap trap(display);
    // Translating the window's origin into root coordinates gives its corner on the screen.
    const Bool ok = XTranslateCoordinates(display, window, X11().root(), 0, 0, &x, &y, &child);
    if (trap.finish() != 0 || !ok)
        return false;
    *point = QPoint(x, y);
    return true;
}
