#include "platform/x11/macplatformclipboard.h"

#include "platform/x11/cx11changecounter.h"
#include "platform/x11/mactimer.h"

#include <QTimer>

MacPlatformClipboard::MacPlatformClipboard(QObject* parent)
    : CClipboardAbstract(parent)
    , change_counter(new CX11ChangeCounter(this))
    , poll_timer(new MacTimer(this))
{
    poll_timer->setInterval(250);
    poll_timer->setTolerance(500);
    connect(poll_timer, &MacTimer::timeout, change_counter, &CX11ChangeCounter::lookForNewOwner);
    // Queued: our own write is counted inside the call that makes it, and its
    // writer hears of it only once that call has returned (as from a poll); the
    // writes of one event-loop pass are one change, as between two polls.
    connect(change_counter, &CX11ChangeCounter::counted, this, &MacPlatformClipboard::checkClipboard,
            Qt::QueuedConnection);
    // Where the server announces new owners nothing needs a look between
    // changes, and an idle program sleeps until one comes.
    if (!CX11ChangeCounter::newOwnersAnnounced())
        QTimer::singleShot(0, poll_timer, &MacTimer::start);
}

void MacPlatformClipboard::checkClipboard()
{
    const qint64 count = change_counter->count();
    if (count == last_change_count)
        return;
    last_change_count = count;
    emit changed(QClipboard::Clipboard);
}
