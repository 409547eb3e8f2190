/*
 * Sends Shift+Insert to the focused window as synthetic key events through XTest. It first
 * releases each non-lock modifier key the user is physically holding, types the stroke, then
 * presses those keys again so the server's state matches the keys still held.
 */
#include "platform/x11/cxtestpaste.h"

#include "platform/x11/cx11connection.h"

#include <QVector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

bool IsLockKey(Display* display, KeyCode code)
{
    // Only the first symbol of the key (group 0, level 0) decides.
    const KeySym sym = XkbKeycodeToKeysym(display, code, 0, 0);
    return sym == XK_Num_Lock || sym == XK_Caps_Lock || sym == XK_Scroll_Lock;
}

// Modifier keys the user still holds (say Control or Alt of the hot key): with
// them down, Shift+Insert would arrive as another combination.
QVector<KeyCode> HeldModifierKeys(Display* display)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    QVector<KeyCode> held;
    XModifierKeymap* map = XGetModifierMapping(display);
    // The map lists max_keypermod codes for each of the 8 modifiers, 0 in unused slots; a key
    // bound to two modifiers is kept once.
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const KeyCode code = map->modifiermap[i];
        // The keymap is one bit per key code: code 50 is bit 2 of byte 6.
        const bool down = code != 0 && (keys[code / 8] & (1 << (code % 8)));
        if (down && !IsLockKey(display, code) && !held.contains(code))
            held.append(code);
    }
    XFreeModifiermap(map);
    return held;
}

} // namespace

bool CXTestPaste::sendShiftInsert()
{
    Display* display = X11().display();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode insert = XKeysymToKeycode(display, XK_Insert);
    if (shift == 0 || insert == 0)
        return false;

    const QVector<KeyCode> held = HeldModifierKeys(display);
    for (KeyCode code : held)
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, insert, True, CurrentTime);
    XTestFakeKeyEvent(display, insert, False, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    for (KeyCode code : held)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    return true;
}
