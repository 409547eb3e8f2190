#pragma once

// Passive grabs of key combinations on the root window: the combination then
// reaches us whichever window has the focus.
class CX11KeyGrab
{
public:
    // Grabs the combination, also with Caps Lock and Num Lock on; false (and
    // nothing grabbed) when another client holds it or the key code is 0.
    static bool grab(unsigned int keycode, unsigned int modifiers);
    static void ungrab(unsigned int keycode, unsigned int modifiers);
    // Releases every grab this process holds, whatever key map or lock keys it was made under.
    static void ungrabAll();
    // The modifiers of a key press that a combination names (Shift, Control, Alt, Super).
    static unsigned int combinationModifiers(unsigned int state);
};
