#include "platform/x11/qxtglobalshortcut_p.h"

#include "platform/x11/cx11connection.h"
#include "platform/x11/cx11keygrab.h"

#include <QDebug>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

QHash<QPair<quint32, quint32>, QxtGlobalShortcut*> QxtGlobalShortcutPrivate::shortcuts;

namespace {

// (native modifiers, native key) -> the id handed out at its registration.
QHash<QPair<quint32, quint32>, quint32> registered_ids;
quint32 last_hot_key_id = 0;
// The shortcuts set successfully and not given up since, in the order they were set.
// Each holds its grab, or lost it when a key map change left its key without a code.
QList<QxtGlobalShortcutPrivate*> set_shortcuts;

// The keys that are not letters, digits or F keys.
KeySym SpecialKeySym(Qt::Key key)
{
    static const QHash<int, KeySym> table{
        {Qt::Key_Space, XK_space},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Enter, XK_KP_Enter},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_Down, XK_Down},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_Shift, XK_Shift_L},
        {Qt::Key_Control, XK_Control_L},
        {Qt::Key_Meta, XK_Super_L},
        {Qt::Key_CapsLock, XK_Caps_Lock},
        {Qt::Key_Help, XK_Help},
        {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
        {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
        {Qt::Key_Option, XK_Alt_L},
    };
    return table.value(int(key), NoSymbol);
}

KeySym KeySymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F14)
        return XK_F1 + (key - Qt::Key_F1);
    return SpecialKeySym(key);
}

// A key of the numeric keypad has key syms of its own that no table here names:
// like any key without an entry, it has no code. (Its keypad bit lives in mods:
// a Qt::Key cannot hold it.)
quint32 NativeKeyOf(Qt::Key key, Qt::KeyboardModifiers mods)
{
    return QxtGlobalShortcutPrivate::nativeKeycode(mods & Qt::KeypadModifier ? Qt::Key_unknown : key);
}

void OnGrabbedKeyPress(unsigned int keycode, unsigned int state)
{
    QxtGlobalShortcutPrivate::activateShortcut(keycode, CX11KeyGrab::combinationModifiers(state));
}

} // namespace

QxtGlobalShortcutPrivate::QxtGlobalShortcutPrivate(QxtGlobalShortcut* owner)
    : QxtPrivate<QxtGlobalShortcut>(owner)
{
}

bool QxtGlobalShortcutPrivate::setShortcut(const QKeySequence& shortcut)
{
    if (shortcut.isEmpty())
        return true;
    const int combination = shortcut[0];
    key = Qt::Key(combination & ~Qt::KeyboardModifierMask);
    mods = Qt::KeyboardModifiers(combination & Qt::KeyboardModifierMask);
    X11().setKeyboardMappingHandler(onKeyboardMappingChanged);
    const bool registered = grab();
    if (registered)
        set_shortcuts.append(this);
    else
        qWarning() << kLogRegisterFailed << shortcut.toString(QKeySequence::PortableText);
    return registered;
}

// A shortcut whose key lost its code at a key map change holds no grab, and
// giving it up has nothing to release.
bool QxtGlobalShortcutPrivate::unsetShortcut()
{
    const bool was_set = set_shortcuts.removeOne(this);
    const bool held = grabbed_key != 0;
    const bool released = release();
    const bool result = was_set && (released || !held);
    if (!result)
        qWarning() << kLogUnregisterFailed << QKeySequence(int(key) + int(mods)).toString(QKeySequence::PortableText);
    key = Qt::Key(0);
    mods = Qt::NoModifier;
    return result;
}

bool QxtGlobalShortcutPrivate::grab()
{
    const quint32 native_key = NativeKeyOf(key, mods);
    const quint32 native_mods = nativeModifiers(mods);
    if (!registerShortcut(native_key, native_mods))
        return false;
    shortcuts.insert(qMakePair(native_key, native_mods), qxt_p());
    grabbed_key = native_key;
    grabbed_mods = native_mods;
    return true;
}

bool QxtGlobalShortcutPrivate::release()
{
    const auto pair = qMakePair(grabbed_key, grabbed_mods);
    const bool ours = grabbed_key != 0 && shortcuts.value(pair) == qxt_p();
    const bool released = ours && unregisterShortcut(grabbed_key, grabbed_mods);
    if (released)
        shortcuts.remove(pair);
    grabbed_key = 0;
    grabbed_mods = 0;
    return released;
}

// The grabs were made on the codes and lock modifiers of the old map, and another
// program may use the keys they name now: every grab is given up at once, then each
// shortcut is grabbed again, in the order they were set, under the new map.
void QxtGlobalShortcutPrivate::onKeyboardMappingChanged()
{
    shortcuts.clear();
    registered_ids.clear();
    for (QxtGlobalShortcutPrivate* d : qAsConst(set_shortcuts)) {
        d->grabbed_key = 0;
        d->grabbed_mods = 0;
    }
    CX11KeyGrab::ungrabAll();
    for (QxtGlobalShortcutPrivate* d : qAsConst(set_shortcuts)) {
        if (!d->grab())
            qWarning() << kLogRegisterFailed
                       << QKeySequence(int(d->key) | int(d->mods)).toString(QKeySequence::PortableText);
    }
}

void QxtGlobalShortcutPrivate::activateShortcut(quint32 native_key, quint32 native_mods)
{
    QxtGlobalShortcut* shortcut = shortcuts.value(qMakePair(native_key, native_mods));
    if (shortcut && shortcut->isEnabled())
        emit shortcut->activated();
}

quint32 QxtGlobalShortcutPrivate::nativeKeycode(Qt::Key key)
{
    const KeySym sym = KeySymOf(key);
    Display* display = X11().display();
    const quint32 code = (sym != NoSymbol && display) ? XKeysymToKeycode(display, sym) : 0;
    if (code == 0)
        qWarning() << kLogNoKeyCode << kLogNativeKeycodeFunction << key;
    return code;
}

quint32 QxtGlobalShortcutPrivate::nativeModifiers(Qt::KeyboardModifiers mods)
{
    quint32 native = 0;
    if (mods & Qt::ShiftModifier)
        native |= ShiftMask;
    if (mods & Qt::ControlModifier)
        native |= ControlMask;
    if (mods & Qt::AltModifier)
        native |= Mod1Mask;
    if (mods & Qt::MetaModifier)
        native |= Mod4Mask;
    return native;
}

// Key code 0 would grab every key, and a second registration of the same
// combination in this process would silently take over the first one.
bool QxtGlobalShortcutPrivate::registerShortcut(quint32 native_key, quint32 native_mods)
{
    X11().setKeyPressHandler(OnGrabbedKeyPress);
    const auto pair = qMakePair(native_mods, native_key);
    const quint32 id = ++last_hot_key_id;
    if (native_key == 0 || registered_ids.contains(pair) || !CX11KeyGrab::grab(native_key, native_mods))
        return false;
    registered_ids.insert(pair, id);
    return true;
}

bool QxtGlobalShortcutPrivate::unregisterShortcut(quint32 native_key, quint32 native_mods)
{
    const auto pair = qMakePair(native_mods, native_key);
    if (!registered_ids.contains(pair))
        return false;
    registered_ids.remove(pair);
    CX11KeyGrab::ungrab(native_key, native_mods);
    return true;
}

QxtGlobalShortcut::QxtGlobalShortcut(QObject* parent)
    : QObject(parent)
    , d(new QxtGlobalShortcutPrivate(this))
{
}

QxtGlobalShortcut::QxtGlobalShortcut(const QKeySequence& shortcut, QObject* parent)
    : QxtGlobalShortcut(parent)
{
    d->setShortcut(shortcut);
}

QxtGlobalShortcut::~QxtGlobalShortcut()
{
    if (d->key != 0)
        d->unsetShortcut();
    delete d;
}

QKeySequence QxtGlobalShortcut::shortcut() const
{
    return QKeySequence(int(d->key) | int(d->mods));
}

bool QxtGlobalShortcut::setShortcut(const QKeySequence& shortcut)
{
    if (d->key != 0)
        d->unsetShortcut();
    return d->setShortcut(shortcut);
}

bool QxtGlobalShortcut::isEnabled() const
{
    return d->enabled;
}

void QxtGlobalShortcut::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

void QxtGlobalShortcut::setDisabled(bool disabled)
{
    d->enabled = !disabled;
}
