#pragma once

// The names COSMac, MacPlatformClipboard and MacTimer hold this build's X11
// layer: the desktop services behind COSAbstract live in src/platform/x11/.

#include "platform/cosabstract.h"

#include <QPointer>

#include <functional>

class CDarkModePortal;
class MacPlatformClipboard;
class QWindow;

// The operating-system services on an X11 desktop.
class COSMac : public COSAbstract
{
    Q_OBJECT
public:
    explicit COSMac(QObject* parent = nullptr);

    CClipboardAbstract* GetClipboard() override;
    bool RevealInExplorer(const QList<QUrl>& urls) override;
    void Paste() override;
    void StartupSetup(bool on) override;
    bool IsAutoStartup() override;
    void SysMoveFile(const QString& src, const QString& dst) override;
    void InitMainWnd(QQuickWindow* wnd, QQmlContext* ctx) override;
    // Each time the window shows, it is centred on the screen that holds the pointer.
    void InitQuickPasteWnd(QQuickWindow* wnd, QQmlContext* ctx) override;
    bool isSysDarkMode() override;
    QScreen* GetTriggeredScreen() override;
    void UpdateLastRunningApp() override;
    void setDarkModeWatcher(const std::function<void(bool)>& watcher) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

    // Activates the remembered window; false (and nothing pasted) when there is none or it is gone.
    bool RaiseLastRunningApp();
    // Sends the paste key stroke after delay_ms once wnd is active, trying again
    // up to retries times; a later Paste cancels it.
    void DelayedPaste(long long delay_ms, unsigned int retries, unsigned long wnd);
    // The paste key stroke: Shift+Insert (see CXTestPaste).
    static void SendCommandV();
    // The front-most shown window of process pid, -1 when it has none.
    long GetTopWindow(int pid);
    // The start at login: the autostart entry written or removed.
    bool Add2LoginItems();
    bool RmFromLoginItems();

signals:
    // A delayed paste step sent the key stroke, gave up, or found itself replaced by a later paste.
    void delayedPasteEnded();

private:
    void onColorSchemeChanged(bool dark);

    unsigned long last_app = 0;
    quint64 paste_serial = 0;
    bool paste_pending = false;
    QPointer<QWindow> main_wnd;
    QPointer<QWindow> quick_paste_wnd;
    MacPlatformClipboard* m_clipboard = nullptr;
    CDarkModePortal* m_dark_mode = nullptr;
    bool sys_dark = false;
    std::function<void(bool)> dark_mode_watcher;

public:
    // Log texts (tests look for them).
    static constexpr char kLogUnknownWindow[] = "Tried to raise unknown window.";
    static constexpr char kLogWillNotPaste[] = "Failed to raise application, will not paste.";
    // After the log marker.
    static constexpr char kLogSentCommandV[] = "send command v";
    static constexpr char kLogSysMoveFileFunction[] = "void COSMac::SysMoveFile(const QString&, const QString&)";
    // Then true or false.
    static constexpr char kLogDarkTheme[] = "dark theme";
    // "system theme changed, old:" <old> "new:" <new>
    static constexpr char kLogThemeChanged[] = "system theme changed, old:";
    static constexpr char kLogThemeChangedNew[] = "new:";
    // Then whether the entry was written.
    static constexpr char kLogAdd2LoginItems[] = "Add2LoginItems";
};
