#pragma once

// Returns once every event the X server has sent the platform layer's own connection
// so far has reached its handlers (the presses of the global shortcuts arrive there): a
// round trip on that connection comes back only after them. xdotool and setxkbmap wait
// for the server before they exit, so once one has ended, whatever the server made of
// its keys or its new layout has been handled here too, and what did not come never will.
void TakeX11Events();
