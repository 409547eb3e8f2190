#include "platform/cosmac.h"

#include "platform/macplatformclipboard.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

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
    qWarning() << __LINE__ << Q_FUNC_INFO << "not available" << urls.size();
    return false;
}

void COSMac::Paste()
{
    qWarning() << __LINE__ << Q_FUNC_INFO << "not available";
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

bool COSMac::isSysDarkMode()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QScreen* COSMac::GetTriggeredScreen()
{
    return QGuiApplication::primaryScreen();
}
