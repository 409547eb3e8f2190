#pragma once

#include "clipboard/cclipboardabstract.h"

// The clipboard object of the test double: the application's own clipboard, with
// every change of its Clipboard mode reported the way the platform reports it.
class CFakeClipboard : public CClipboardAbstract
{
    Q_OBJECT
public:
    explicit CFakeClipboard(QObject* parent = nullptr);
};
