/*
 * Forces a server round trip, then dispatches the queued events.
 */
#include "support/x11/x11events.h"

#include "platform/x11/cx11connection.h"

#include <X11/Xlib.h>

void TakeX11Events()
{
    XSync(X11().display(), False);
    X11().processPendingEvents();
}
