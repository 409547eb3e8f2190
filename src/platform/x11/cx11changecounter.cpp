#include "platform/x11/cx11changecounter.h"

#include "platform/x11/cx11connection.h"

#include <QClipboard>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

CX11ChangeCounter::CX11ChangeCounter(QObject* parent)
    : QObject(parent)
{
    // Content that is already there counts as one change, so the first look reports it.
    if (clipboardHasOwner())
        m_count = 1;
    m_owner = currentOwner();
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) { onClipboardChanged(mode); });
}

bool CX11ChangeCounter::newOwnersAnnounced()
{
    Display* display = X11().display();
    if (!display)
        return false;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return XFixesQueryExtension(display, &event_base, &error_base) && XFixesQueryVersion(display, &major, &minor)
        && major >= 2;
}

void CX11ChangeCounter::onClipboardChanged(int mode)
{
    // When the owner exits the clipboard falls empty: no new content, nothing to record.
    if (mode == QClipboard::Clipboard && clipboardHasOwner())
        countChange();
}

// Our own writes are counted when Qt reports them, so only other programs'
// new ownership counts here.
void CX11ChangeCounter::lookForNewOwner()
{
    const unsigned long owner = currentOwner();
    const bool changed = owner != m_owner;
    m_owner = owner;
    if (changed && owner != None && !QGuiApplication::clipboard()->ownsClipboard())
        countChange();
}

void CX11ChangeCounter::countChange()
{
    m_owner = currentOwner();
    ++m_count;
    emit counted();
}

bool CX11ChangeCounter::clipboardHasOwner() const
{
    // Our own write may not have reached the server yet, so ask Qt about it first.
    if (QGuiApplication::clipboard()->ownsClipboard())
        return true;
    if (!X11().display())
        return true;
    return currentOwner() != None;
}

unsigned long CX11ChangeCounter::currentOwner() const
{
    Display* display = X11().display();
    return display ? XGetSelectionOwner(display, X11().atom("CLIPBOARD")) : None;
}
