#include "platform/x11/cx11errortrap.h"

#include <X11/Xlib.h>

namespace {

// Traps are made and finished on the GUI thread only, never nested.
int g_firstError = 0;

int RecordXError(Display*, XErrorEvent* event)
{
    if (!g_firstError)
        g_firstError = event->error_code;
    return 0;
}

} // namespace

CX11ErrorTrap::CX11ErrorTrap(Display* display)
    : m_display(display)
{
    if (!m_display)
        return;
    // Errors of earlier requests belong to whoever made them.
    XSync(m_display, False);
    g_firstError = 0;
    m_previous = reinterpret_cast<void*>(XSetErrorHandler(RecordXError));
    m_active = true;
}

CX11ErrorTrap::~CX11ErrorTrap()
{
    finish();
}

int CX11ErrorTrap::finish()
{
    if (!m_active)
        return m_error;
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
    m_active = false;
    m_error = g_firstError;
    return m_error;
}
