/*
 * Provides the operating-system services through X11 helpers. Before the program's window comes
 * forward, the active window is remembered. Paste raises that window and sends the paste key
 * stroke only once it is confirmed active, checking again on a timer. The screen is picked from
 * the first window front-to-back whose top-left corner lies on a screen. Closing the main window
 * hides it. Reveal, start at login and file moves only log a warning.
 */
#include "platform/cosmac.h"

#include "platform/macplatformclipboard.h"
#include "platform/x11/cx11activewindow.h"
#include "platform/x11/cxtestpaste.h"

#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

COSMac::COSMac(QObject* parent)
    : COSAbstract(parent)
{
}

CClipboardAbstract* COSMac::GetClipboard()
{
    // Made on first call with this object as parent; the same pointer after that.
    if (!m_clipboard)
        m_clipboard = new MacPlatformClipboard(this);
    return m_clipboard;
}

bool COSMac::RevealInExplorer(const QList<QUrl>& urls)
{
    qWarning() << __LINE__ << Q_FUNC_INFO << "not available" << urls.size();
    return false;
}

void COSMac::UpdateLastRunningApp()
{
    last_app = CX11ActiveWindow::activeWindow();
}

bool COSMac::RaiseLastRunningApp()
{
    // A remembered id of 0 means no window is known.
    if (last_app == 0) {
        qDebug() << "Tried to raise unknown window.";
        return false;
    }
    if (!CX11ActiveWindow::activate(last_app)) {
        qDebug() << "Failed to raise application, will not paste.";
        return false;
    }
    return true;
}

// The item on the clipboard may be a password: it goes only to the window the
// user came from, never to whatever happens to be in front.
void COSMac::Paste()
{
    if (RaiseLastRunningApp())
        DelayedPaste(130, 8, last_app);
    // Waits 150 ms whether or not a paste was scheduled. The first check, at 130 ms, runs inside
    // this loop, and with 8 retries the last check comes 9 × 130 = 1170 ms after the call.
    QEventLoop loop;
    QTimer::singleShot(150, &loop, &QEventLoop::quit);
    loop.exec();
}

void COSMac::DelayedPaste(long long delay_ms, unsigned int retries, unsigned long wnd)
{
    // Clamped to 0–60000 ms so the value fits an int.
    const int delay = int(qBound(0LL, delay_ms, 60000LL));
    QTimer::singleShot(delay, this, [this, delay, retries, wnd] {
        // Keys go only to the remembered window: another window in front means waiting, not
        // sending.
        if (CX11ActiveWindow::activeWindow() == wnd) {
            SendCommandV();
        } else if (retries > 0) {
            DelayedPaste(delay, retries - 1, wnd);
        } else {
            qDebug() << "Failed to raise application, will not paste.";
        }
    });
}

void COSMac::SendCommandV()
{
    if (!CXTestPaste::sendCtrlV()) {
        qDebug() << "+++++++++++++++++++++++++++++++++++++"
                 << "send command v failed.";
        return;
    }
    qDebug() << "+++++++++++++++++++++++++++++++++++++"
             << "send command v";
}

long COSMac::GetTopWindow(int pid)
{
    // Returns the first window front-to-back owned by pid, or -1 when there is none.
    for (unsigned long window : CX11ActiveWindow::windowsFrontToBack()) {
        if (CX11ActiveWindow::processId(window) == pid)
            return long(window);
    }
    return -1;
}

QScreen* COSMac::GetTriggeredScreen()
{
    const long pid = CX11ActiveWindow::processId(CX11ActiveWindow::activeWindow());
    // Falls back to the primary screen when the process is unknown or has none of the listed
    // windows.
    if (pid < 0 || GetTopWindow(int(pid)) == -1) {
        qWarning() << 169 << "virtual QScreen *COSMac::GetTriggeredScreen()" << pid;
        return QGuiApplication::primaryScreen();
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (unsigned long window : CX11ActiveWindow::windowsFrontToBack()) {
        QPoint corner;
        // A window whose corner is unknown, or lies on no screen, passes the choice to the next
        // window.
        if (!CX11ActiveWindow::topLeft(window, &corner))
            continue;
        for (QScreen* screen : screens) {
            if (screen->geometry().contains(corner))
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

void COSMac::StartupSetup(bool on)
{
    qWarning() << __LINE__ << Q_FUNC_INFO << "not available" << on;
}

bool COSMac::IsAutoStartup()
{
    return false;
}

void COSMac::SysMoveFile(const QString& src, const QString& dst)
{
    qWarning() << __LINE__ << Q_FUNC_INFO << "not available" << src << dst;
}

void COSMac::InitMainWnd(QQuickWindow* wnd, QQmlContext* ctx)
{
    Q_UNUSED(ctx)
    wnd->installEventFilter(this);
    main_wnd = wnd;
}

bool COSMac::eventFilter(QObject* obj, QEvent* ev)
{
    // Hiding and consuming the close keeps the process running; other events pass on.
    if (obj == main_wnd && ev->type() == QEvent::Close) {
        main_wnd->hide();
        return true;
    }
    return QObject::eventFilter(obj, ev);
}

bool COSMac::isSysDarkMode()
{
    const QPalette palette = QGuiApplication::palette();
    // Dark when the background is darker than the text, e.g. lightness 30 against 220.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void COSMac::setDarkModeWatcher(const std::function<void(bool)>& watcher)
{
    // The watcher is never called.
    Q_UNUSED(watcher)
}
