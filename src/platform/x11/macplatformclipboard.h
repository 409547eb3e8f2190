#pragma once

// The names COSMac, MacPlatformClipboard and MacTimer hold this build's X11
// layer: the desktop services behind COSAbstract live in src/platform/x11/.

#include "clipboard/cclipboardabstract.h"

class CX11ChangeCounter;
class MacTimer;

// The clipboard object of this platform: emits changed() when the clipboard's
// change count moved. It looks as soon as the count grows, so copies made in
// quick succession are each seen while their content is still there. Only on
// an X server that does not announce new owners of the clipboard (no XFixes)
// does it look every 250 ms as well.
class MacPlatformClipboard : public CClipboardAbstract
{
    Q_OBJECT
public:
    explicit MacPlatformClipboard(QObject* parent = nullptr);

public slots:
    void checkClipboard();

private:
    qint64 last_change_count = 0;
    CX11ChangeCounter* change_counter;
    MacTimer* poll_timer;
};
