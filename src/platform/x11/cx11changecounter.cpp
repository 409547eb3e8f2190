#include "platform/x11/cx11changecounter.h"

#include "platform/x11/cx11connection.h"

#include <QClipboard>
#include <QGuiApplication>

#include <X11/Xlib.h>

CX11ChangeCounter::CX11ChangeCounter(QObject* parent)
    : QObject(parent)
{
    // Content that is already there counts as one change, so the first poll reports it.
    if (clipboardHasOwner())
        m_count = 1;
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) { onClipboardChanged(mode); });
}

void CX11ChangeCounter::onClipboardChanged(int mode)
{
    // When the owner exits the clipboard falls empty: no new content, nothing to record.
    if (mode == QClipboard::Clipboard && clipboardHasOwner()) {
        ++m_count;
        emit counted();
    }
}

bool CX11ChangeCounter::clipboardHasOwner() const
{
    // Our own write may not have reached the server yet, so ask Qt about it first.
    if (QGuiApplication::clipboard()->ownsClipboard())
        return true;
    Display* display = X11().display();
    if (!display)
        return true;
    return XGetSelectionOwner(display, X11().atom("CLIPBOARD")) != None;
}
