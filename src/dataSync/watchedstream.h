#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <unistd.h>

// A socket descriptor of a file stream and the notifier that watches it, owned together:
// releasing one releases both, once, also from within the notifier's own signal.
class WatchedStream
{
public:
    WatchedStream() = default;
    WatchedStream(const WatchedStream&) = delete;
    WatchedStream& operator=(const WatchedStream&) = delete;
    ~WatchedStream() { Release(); }

    // Takes descriptor and calls onReady of owner (the notifier's parent) whenever the
    // descriptor is ready for type.
    template <typename Owner, typename Slot>
    void Watch(int descriptor, QSocketNotifier::Type type, Owner* owner, Slot onReady)
    {
        Release();
        m_descriptor = descriptor;
        m_notifier = new QSocketNotifier(descriptor, type, owner);
        QObject::connect(m_notifier, &QSocketNotifier::activated, owner, onReady);
    }
    // Stops watching without closing the descriptor: nothing more is reported.
    void Pause()
    {
        if (m_notifier)
            m_notifier->setEnabled(false);
    }
    // The notifier is switched off at once and deleted later; the descriptor is closed.
    void Release()
    {
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
            m_notifier = nullptr;
        }
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }
    int Descriptor() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
};
