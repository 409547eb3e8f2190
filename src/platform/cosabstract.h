#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class CClipboardAbstract;
class QQmlContext;
class QQuickWindow;
class QScreen;

// The one boundary between the program and the operating system.
class COSAbstract : public QObject
{
    Q_OBJECT
public:
    explicit COSAbstract(QObject* parent = nullptr);
    // Services destroyed while in place are no longer handed out.
    ~COSAbstract() override;

    // The clipboard object: the same one on every call, living until the process ends.
    virtual CClipboardAbstract* GetClipboard() = 0;
    // Shows the local files selected in the file manager; false when the request failed.
    virtual bool RevealInExplorer(const QList<QUrl>& urls) = 0;
    // Raises the remembered window and sends it the paste key stroke (returns after about 150 ms).
    virtual void Paste() = 0;
    // Registers (true) or removes (false) the start at login.
    virtual void StartupSetup(bool on) = 0;
    virtual bool IsAutoStartup() = 0;
    // Moves one file; returns at once.
    virtual void SysMoveFile(const QString& src, const QString& dst) = 0;
    // First call at start-up, before any window exists.
    virtual void InitApp() { }
    virtual void InitMainWnd(QQuickWindow* wnd, QQmlContext* ctx)
    {
        Q_UNUSED(wnd)
        Q_UNUSED(ctx)
    }
    virtual void InitQuickPasteWnd(QQuickWindow* wnd, QQmlContext* ctx)
    {
        Q_UNUSED(wnd)
        Q_UNUSED(ctx)
    }
    virtual bool isSysDarkMode() { return false; }
    // The screen of the frontmost window, never null.
    virtual QScreen* GetTriggeredScreen() = 0;
    // Remembers the active window as the target of the next Paste, just before
    // the program's own window comes to the front. Nothing by default.
    virtual void UpdateLastRunningApp() { }
    // The watcher is called with the new value whenever the desktop's dark
    // setting really changes; an empty one stops the calls. Never by default.
    virtual void setDarkModeWatcher(const std::function<void(bool)>& watcher) { Q_UNUSED(watcher) }
};

// The operating-system services the program runs on, as the application layer
// (or a test) put them in place; asking before that is a programming error.
COSAbstract* OSServices();
// Puts services in place (null: none) and returns those that were.
COSAbstract* SetOSServices(COSAbstract* services);
