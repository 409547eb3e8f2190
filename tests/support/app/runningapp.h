#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CMain;
class CSettingsHelper;
class QQmlContext;
class QQuickWindow;

// The program's controller running in this test process as the program runs
// it: application identity and settings, the X11 desktop services, then CMain
// made and initialised, which loads the real compiled main.qml into the real
// engine with the real context. Start returns once the deferred start-up step
// has run. The HOME, X server and D-Bus session are the test's own
// (tests/support/with-x); one RunningApp at a time.
//
// Unless a test's settings say otherwise it is a later start (app_version
// stored: no usage text on the clipboard), without the automatic update check,
// and data sync listens on a port that was free.
class RunningApp
{
public:
    RunningApp();
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    // settings: runs before the controller exists; before_init: between its
    // construction and Init (for example to point the update check elsewhere).
    // False when the start failed (no main window).
    bool Start(const std::function<void(CSettingsHelper&)>& settings = {},
               const std::function<void(CMain&)>& before_init = {});

    CMain& Main() const { return *m_main; }
    QQuickWindow* Window() const;
    QQmlContext* Context() const;
    quint16 Port() const { return m_port; }
    // The warnings of the main engine since the start (QML errors included).
    QStringList Warnings() const { return m_warnings; }

    // Writes a history (pin false) or pin list (true) of text items, newest
    // first, where the program restores it from. Call it from Start's settings
    // step: the cache folder follows the application's name.
    static void WriteTextHistory(const QStringList& texts, bool pin = false);
    // A TCP port on which nothing listens right now.
    static quint16 FreePort();

private:
    CMain* m_main = nullptr;
    quint16 m_port = 0;
    QStringList m_warnings;
};
