#pragma once

#include "clipboard/cclipboardabstract.h"

// The clipboard object of this platform: reports changes of the system clipboard.
class MacPlatformClipboard : public CClipboardAbstract
{
    Q_OBJECT
public:
    explicit MacPlatformClipboard(QObject* parent = nullptr);
};
