#pragma once

#include "platform/qxtglobalshortcut.h"

#include <QHash>
#include <QPair>

// The private part of a public object, with the way back to it.
template <typename Public> class QxtPrivate
{
public:
    explicit QxtPrivate(Public* owner)
        : m_public(owner)
    {
    }
    virtual ~QxtPrivate() = default;

protected:
    Public* qxt_p() const { return m_public; }

private:
    Public* m_public;
};

// Converts Qt keys into X key codes and modifier masks and keeps the
// process-wide table of registered combinations.
class QxtGlobalShortcutPrivate : public QxtPrivate<QxtGlobalShortcut>
{
public:
    explicit QxtGlobalShortcutPrivate(QxtGlobalShortcut* owner);

    bool setShortcut(const QKeySequence& shortcut);
    bool unsetShortcut();

    static void activateShortcut(quint32 native_key, quint32 native_mods);
    static quint32 nativeKeycode(Qt::Key key);
    static quint32 nativeModifiers(Qt::KeyboardModifiers mods);
    static bool registerShortcut(quint32 native_key, quint32 native_mods);
    static bool unregisterShortcut(quint32 native_key, quint32 native_mods);

    bool enabled = true;
    Qt::Key key = Qt::Key(0);
    Qt::KeyboardModifiers mods = Qt::NoModifier;

    static QHash<QPair<quint32, quint32>, QxtGlobalShortcut*> shortcuts;

private:
    // Grabs key + mods under the current key map and enters it into the table.
    bool grab();
    // Gives up exactly the grab that grab() made, and its table entry.
    bool release();
    static void onKeyboardMappingChanged();

    // The code and modifiers this shortcut holds a grab on (a code of 0: none). A key
    // map change gives key another code, so only these name what to release.
    quint32 grabbed_key = 0;
    quint32 grabbed_mods = 0;

public:
    // Log texts (tests look for them): each failure text is followed by the combination.
    static constexpr char kLogRegisterFailed[] = "QxtGlobalShortcut failed to register:";
    static constexpr char kLogUnregisterFailed[] = "QxtGlobalShortcut failed to unregister:";
    // The number and function that open the warning about a key without a code.
    static constexpr int kLogNoKeyCode = 156;
    static constexpr char kLogNativeKeycodeFunction[] =
        "static quint32 QxtGlobalShortcutPrivate::nativeKeycode(Qt::Key)";
};
