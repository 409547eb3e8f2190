#pragma once

// Types the paste key stroke into the focused window through XTest.
class CXTestPaste
{
public:
    // Shift+Insert, which pastes in GTK and Qt programs, browsers and terminals
    // alike (Ctrl+V is "literal next" in a terminal); xterm and some others
    // paste the PRIMARY selection with it. False when the server has no XTest
    // or the keyboard no Insert or Shift key.
    static bool sendShiftInsert();
};
