#include "platform/dummy/cosdummy.h"

#include "platform/dummy/cdummyclipboard.h"

#include <QGuiApplication>

COSDummy::COSDummy(QObject* parent)
    : COSAbstract(parent)
    , m_clipboard(new CDummyClipboard(this))
{
}

CClipboardAbstract* COSDummy::GetClipboard()
{
    return m_clipboard;
}

bool COSDummy::RevealInExplorer(const QList<QUrl>& urls)
{
    Q_UNUSED(urls)
    return false;
}

void COSDummy::Paste()
{
    ++paste_count;
}

void COSDummy::StartupSetup(bool on)
{
    auto_startup = on;
}

bool COSDummy::IsAutoStartup()
{
    return auto_startup;
}

void COSDummy::SysMoveFile(const QString& src, const QString& dst)
{
    Q_UNUSED(src)
    Q_UNUSED(dst)
}

QScreen* COSDummy::GetTriggeredScreen()
{
    return QGuiApplication::primaryScreen();
}
