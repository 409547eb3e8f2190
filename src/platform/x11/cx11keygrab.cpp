/*
 * Grabs and releases key combinations on the root window through the process-wide connection,
 * repeating each request for every lock-key variant so a press is caught whatever Caps Lock or Num
 * Lock show.
 */
#include "platform/x11/cx11keygrab.h"

#include "platform/x11/cx11connection.h"
#include "platform/x11/cx11errortrap.h"

#include <QVector>

#include <X11/Xlib.h>

namespace {

// The lock keys change the modifier state of every press, so each lock
// combination needs a grab of its own.
QVector<unsigned int> LockVariants()
{
    const unsigned int numLock = X11().numLockMask();
    // Two variants without Num Lock, four with it.
    QVector<unsigned int> variants{0, LockMask};
    if (numLock)
        variants << numLock << (numLock | LockMask);
    return variants;
}

} // namespace

bool CX11KeyGrab::grab(unsigned int keycode, unsigned int modifiers)
{
    Display* display = X11().display();
    if (!display || keycode == 0)
        return false;
    CX11ErrorTrap trap(display);
    for (unsigned int variant : LockVariants())
        XGrabKey(display, int(keycode), modifiers | variant, X11().root(), True, GrabModeAsync, GrabModeAsync);
    // Any error, such as another client already holding one variant, leaves a partial grab, which
    // is undone here.
    if (trap.finish() == 0)
        return true;
    ungrab(keycode, modifiers);
    return false;
}

void CX11KeyGrab::ungrab(unsigned int keycode, unsigned int modifiers)
{
    Display* display = X11().display();
    if (!display || keycode == 0)
        return;
    CX11ErrorTrap trap(display);
    for (unsigned int variant : LockVariants())
        XUngrabKey(display, int(keycode), modifiers | variant, X11().root());
}

void CX11KeyGrab::ungrabAll()
{
    Display* display = X11().display();
    if (!display)
        return;
    CX11ErrorTrap trap(display);
    XUngrabKey(display, AnyKey, AnyModifier, X11().root());
}

unsigned int CX11KeyGrab::combinationModifiers(unsigned int state)
{
    // Drops the lock bits and every other modifier, so a press made with Caps Lock on still
    // matches the combination grabbed without it.
    return state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
}
