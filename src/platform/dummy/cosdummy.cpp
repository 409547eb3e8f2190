/*
 * Records each requested service in public fields that tests read afterwards; the clipboard,
 * created in the constructor, is owned by this object.
 */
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
    revealed = urls;
    return true;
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
    // Each call adds two entries, so moved holds pairs: source, then target.
    moved << src << dst;
}

QScreen* COSDummy::GetTriggeredScreen()
{
    return QGuiApplication::primaryScreen();
}
