#include "platform/x11/cosmac.h"

#include "foundation/logger.h"
#include "platform/x11/cdarkmodeportal.h"
#include "platform/x11/cfilemanagerreveal.h"
#include "platform/x11/cx11activewindow.h"
#include "platform/x11/cxdgautostart.h"
#include "platform/x11/cxtestpaste.h"
#include "platform/x11/macplatformclipboard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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
    if (!m_clipboard)
        m_clipboard = new MacPlatformClipboard(this);
    return m_clipboard;
}

bool COSMac::RevealInExplorer(const QList<QUrl>& urls)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const bool told = CFileManagerReveal::reveal(urls);
    QGuiApplication::restoreOverrideCursor();
    return told;
}

void COSMac::UpdateLastRunningApp()
{
    last_app = CX11ActiveWindow::activeWindow();
}

bool COSMac::RaiseLastRunningApp()
{
    if (last_app == 0) {
        qDebug() << kLogUnknownWindow;
        return false;
    }
    if (!CX11ActiveWindow::activate(last_app)) {
        qDebug() << kLogWillNotPaste;
        return false;
    }
    return true;
}

// The item on the clipboard may be a password: it goes only to the window the
// user came from, never to whatever happens to be in front. Paste returns only
// once the key stroke is out or abandoned, so whatever the caller puts on the
// clipboard afterwards is never what gets pasted.
void COSMac::Paste()
{
    ++paste_serial;
    paste_pending = RaiseLastRunningApp();
    if (paste_pending)
        DelayedPaste(130, 8, last_app);
    QEventLoop loop;
    QTimer minimum;
    minimum.setSingleShot(true);
    const auto quitWhenDone = [&] {
        if (!minimum.isActive() && !paste_pending)
            loop.quit();
    };
    connect(&minimum, &QTimer::timeout, &loop, quitWhenDone);
    connect(this, &COSMac::delayedPasteEnded, &loop, quitWhenDone);
    minimum.start(150);
    loop.exec();
}

// A step left over from an earlier paste sends nothing: the clipboard now
// holds what a later paste put there.
void COSMac::DelayedPaste(long long delay_ms, unsigned int retries, unsigned long wnd)
{
    const int delay = int(qBound(0LL, delay_ms, 60000LL));
    const quint64 serial = paste_serial;
    QTimer::singleShot(delay, this, [this, delay, retries, wnd, serial] {
        if (serial == paste_serial) {
            if (CX11ActiveWindow::activeWindow() == wnd) {
                SendCommandV();
            } else if (retries > 0) {
                DelayedPaste(delay, retries - 1, wnd);
                return;
            } else {
                qDebug() << kLogWillNotPaste;
            }
            paste_pending = false;
        }
        emit delayedPasteEnded();
    });
}

void COSMac::SendCommandV()
{
    if (!CXTestPaste::sendShiftInsert()) {
        qDebug() << kLogMarker << "send command v failed.";
        return;
    }
    qDebug() << kLogMarker << kLogSentCommandV;
}

long COSMac::GetTopWindow(int pid)
{
    for (unsigned long window : CX11ActiveWindow::windowsFrontToBack()) {
        if (CX11ActiveWindow::processId(window) == pid)
            return long(window);
    }
    return -1;
}

QScreen* COSMac::GetTriggeredScreen()
{
    const long pid = CX11ActiveWindow::processId(CX11ActiveWindow::activeWindow());
    if (pid < 0 || GetTopWindow(int(pid)) == -1) {
        qWarning() << 169 << "virtual QScreen *COSMac::GetTriggeredScreen()" << pid;
        return QGuiApplication::primaryScreen();
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (unsigned long window : CX11ActiveWindow::windowsFrontToBack()) {
        QPoint corner;
        if (!CX11ActiveWindow::topLeft(window, &corner))
            continue;
        for (QScreen* screen : screens) {
            if (screen->geometry().contains(corner))
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

namespace {

CXdgAutostart OwnAutostartEntry()
{
    return CXdgAutostart(CXdgAutostart::defaultEntryPath(), QCoreApplication::applicationFilePath());
}

} // namespace

void COSMac::StartupSetup(bool on)
{
    if (on)
        Add2LoginItems();
    else
        RmFromLoginItems();
}

bool COSMac::IsAutoStartup()
{
    return OwnAutostartEntry().isEnabled();
}

bool COSMac::Add2LoginItems()
{
    const bool added = OwnAutostartEntry().add();
    qDebug() << kLogAdd2LoginItems << added;
    return added;
}

bool COSMac::RmFromLoginItems()
{
    return OwnAutostartEntry().remove();
}

// File names may come from a peer: the paths reach the move as they are, with
// no shell between, and an existing target is never replaced. QFile::rename
// copies and removes by itself when the target lies on another file system.
void COSMac::SysMoveFile(const QString& src, const QString& dst)
{
    const QFileInfo source(src);
    const QFileInfo target(dst);
    const bool movable = !src.isEmpty() && !dst.isEmpty() && source.isFile() && !target.exists() && !target.isSymLink();
    if (!movable || !QFile::rename(src, dst))
        qWarning() << __LINE__ << kLogSysMoveFileFunction << src << dst;
}

void COSMac::InitMainWnd(QQuickWindow* wnd, QQmlContext* ctx)
{
    Q_UNUSED(ctx)
    wnd->installEventFilter(this);
    main_wnd = wnd;
}

void COSMac::InitQuickPasteWnd(QQuickWindow* wnd, QQmlContext* ctx)
{
    Q_UNUSED(ctx)
    if (!wnd)
        return;
    wnd->installEventFilter(this);
    quick_paste_wnd = wnd;
}

namespace {

// The pointer tells where the user is looking; the window comes up in the
// middle of that screen, before it is mapped.
void CentreOnPointerScreen(QWindow* wnd)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (wnd->screen() != screen)
        wnd->setScreen(screen);
    const QRect area = screen->geometry();
    wnd->setPosition(area.x() + (area.width() - wnd->width()) / 2, area.y() + (area.height() - wnd->height()) / 2);
}

} // namespace

bool COSMac::eventFilter(QObject* obj, QEvent* ev)
{
    if (main_wnd && obj == main_wnd && ev->type() == QEvent::Close) {
        main_wnd->hide();
        return true;
    }
    if (quick_paste_wnd && obj == quick_paste_wnd && ev->type() == QEvent::Show)
        CentreOnPointerScreen(quick_paste_wnd);
    return QObject::eventFilter(obj, ev);
}

// The portal's setting when a portal answers, else the application palette.
bool COSMac::isSysDarkMode()
{
    if (!m_dark_mode) {
        m_dark_mode = new CDarkModePortal(this);
        connect(m_dark_mode, &CDarkModePortal::colorSchemeChanged, this, &COSMac::onColorSchemeChanged);
        if (m_dark_mode->available()) {
            sys_dark = m_dark_mode->isDark();
        } else {
            const QPalette palette = QGuiApplication::palette();
            sys_dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
        }
    }
    qDebug() << kLogDarkTheme << sys_dark;
    return sys_dark;
}

void COSMac::setDarkModeWatcher(const std::function<void(bool)>& watcher)
{
    dark_mode_watcher = watcher;
}

void COSMac::onColorSchemeChanged(bool dark)
{
    const bool old = sys_dark;
    sys_dark = dark;
    qDebug() << kLogThemeChanged << old << kLogThemeChangedNew << sys_dark;
    if (old != sys_dark && dark_mode_watcher)
        dark_mode_watcher(sys_dark);
}
