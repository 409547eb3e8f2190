#pragma once

// Types the paste key stroke (Ctrl+V) into the focused window through XTest.
class CXTestPaste
{
public:
    // False when the server has no XTest or the keyboard no V or Control key.
    static bool sendCtrlV();
};
