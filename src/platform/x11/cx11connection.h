#pragma once

#include <QHash>
#include <QObject>

#include <functional>

struct _XDisplay;
class QSocketNotifier;

// The platform layer's own connection to the X server: its requests go through
// it, and the key presses of its grabs arrive on it. Lives until the process ends.
class CX11Connection : public QObject
{
    Q_OBJECT
public:
    CX11Connection();
    ~CX11Connection() override;

    // Null when no X server can be reached; every caller then does nothing.
    _XDisplay* display() const { return m_display; }
    unsigned long root() const { return m_root; }
    unsigned long atom(const char* name) const;
    // The modifier bit that Num Lock sets, 0 when the keyboard has none.
    unsigned int numLockMask() const;
    // Receives each key press that one of our grabs catches (key code, modifier
    // state); a key held down is one press, not one per repeat, and a press
    // after a release that never reached us is a press again.
    void setKeyPressHandler(const std::function<void(unsigned int, unsigned int)>& handler);
    // Called once the keyboard map (the keys' symbols or the modifiers) has changed,
    // after key symbols look up their new codes: grabs made before name other keys now.
    void setKeyboardMappingHandler(const std::function<void()>& handler);
    // Hands queued events to the handlers; requests that wait for a reply may have queued some.
    void processPendingEvents();

private:
    // A key that went down and, as far as we know, not up again.
    struct HeldKey
    {
        unsigned long time = 0; // of its last press, in the server's milliseconds
        bool repeating = false;
    };

    void watchEvents();
    bool isRepeat(unsigned int keycode, unsigned long time);

    _XDisplay* m_display = nullptr;
    unsigned long m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void(unsigned int, unsigned int)> m_keyPressHandler;
    std::function<void()> m_keyboardMappingHandler;
    QHash<unsigned int, HeldKey> m_keysDown;
};

// The process-wide connection.
CX11Connection& X11();
