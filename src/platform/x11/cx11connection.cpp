#include "platform/x11/cx11connection.h"

#include "foundation/csingleton.h"

#include <QAbstractEventDispatcher>
#include <QDebug>
#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// How late a repeat of a held key may come, under load, and still count as one.
constexpr quint32 kRepeatLatenessMs = 150;

// Xlib's default handler ends the process on any error; a vanished window or a
// key someone else holds is an ordinary event for us.
int LogXError(Display*, XErrorEvent* event)
{
    qWarning() << __LINE__ << "int LogXError(Display*, XErrorEvent*)" << int(event->error_code)
               << int(event->request_code) << event->resourceid;
    return 0;
}

} // namespace

CX11Connection::CX11Connection()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    XSetErrorHandler(LogXError);
    m_root = DefaultRootWindow(m_display);
    // A held key then repeats as presses alone, without a release before each.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);
}

CX11Connection::~CX11Connection()
{
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

unsigned long CX11Connection::atom(const char* name) const
{
    return m_display ? XInternAtom(m_display, name, False) : 0;
}

unsigned int CX11Connection::numLockMask() const
{
    if (!m_display)
        return 0;
    const KeyCode numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(m_display);
    unsigned int mask = 0;
    for (int mod = 0; numLock && mod < 8 && !mask; ++mod) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[mod * map->max_keypermod + k] == numLock)
                mask = 1u << mod;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

void CX11Connection::setKeyPressHandler(const std::function<void(unsigned int, unsigned int)>& handler)
{
    m_keyPressHandler = handler;
    watchEvents();
}

void CX11Connection::setKeyboardMappingHandler(const std::function<void()>& handler)
{
    m_keyboardMappingHandler = handler;
    watchEvents();
}

void CX11Connection::watchEvents()
{
    if (!m_display || m_notifier)
        return;
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &CX11Connection::processPendingEvents);
    // A request that waited for its reply may have read events off the socket into
    // Xlib's queue, where the notifier never sees them.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (XEventsQueued(m_display, QueuedAlready) > 0)
                processPendingEvents();
        });
    }
}

void CX11Connection::processPendingEvents()
{
    if (!m_display)
        return;
    // One change of layout sends several notices; the handler hears of them once.
    bool mappingChanged = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify) {
            // Every client gets these unasked; the pointer's button map is none of ours.
            if (event.xmapping.request == MappingPointer)
                continue;
            XRefreshKeyboardMapping(&event.xmapping);
            mappingChanged = true;
        } else if (event.type == KeyRelease) {
            m_keysDown.remove(event.xkey.keycode);
        } else if (event.type == KeyPress && !isRepeat(event.xkey.keycode, event.xkey.time)) {
            if (m_keyPressHandler)
                m_keyPressHandler(event.xkey.keycode, event.xkey.state);
        }
    }
    if (mappingChanged && m_keyboardMappingHandler)
        m_keyboardMappingHandler();
}

// A held key repeats as presses alone: the first after the keyboard's repeat
// delay, then one every repeat interval. So a press of a key that never came
// up counts as a repeat only when it comes in time for one; a release that
// never reached us (a window manager that moves the focus while the key is
// down) must not swallow the user's next press.
bool CX11Connection::isRepeat(unsigned int keycode, unsigned long time)
{
    bool repeat = false;
    const auto held = m_keysDown.constFind(keycode);
    if (held != m_keysDown.cend()) {
        unsigned int delay = 0;
        unsigned int interval = 0;
        XkbGetAutoRepeatRate(m_display, XkbUseCoreKbd, &delay, &interval);
        // The server's clock is 32 bits of milliseconds and wraps.
        const quint32 since = quint32(time) - quint32(held->time);
        repeat = since <= (held->repeating ? interval : delay) + kRepeatLatenessMs;
    }
    m_keysDown.insert(keycode, {time, repeat});
    return repeat;
}

CX11Connection& X11()
{
    return CSingleton<CX11Connection>::Instance();
}
