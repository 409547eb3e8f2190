/*
 * Stands in for the operating system services: each request is recorded in a public field for
 * tests to read, the clipboard is the application's real one and the screen the primary one. The
 * constructor installs the object as the services and the destructor sets them to null.
 */
#include "cfakeos.h"

#include "cfakeclipboard.h"

#include <QGuiApplication>

CFakeOS::CFakeOS(QObject* parent)
    : COSAbstract(parent)
    , m_clipboard(new CFakeClipboard(this))
{
    SetOSServices(this);
}

CFakeOS::~CFakeOS()
{
    SetOSServices(nullptr);
}

CClipboardAbstract* CFakeOS::GetClipboard()
{
    return m_clipboard;
}

bool CFakeOS::RevealInExplorer(const QList<QUrl>& urls)
{
    // Only the last request is kept; each call replaces the list.
    revealed = urls;
    return true;
}

void CFakeOS::Paste()
{
    ++paste_count;
}

void CFakeOS::StartupSetup(bool on)
{
    auto_startup = on;
}

bool CFakeOS::IsAutoStartup()
{
    return auto_startup;
}

void CFakeOS::SysMoveFile(const QString& src, const QString& dst)
{
    // Each move appends two entries, source then destination.
    moved << src << dst;
}

QScreen* CFakeOS::GetTriggeredScreen()
{
    return QGuiApplication::primaryScreen();
}
