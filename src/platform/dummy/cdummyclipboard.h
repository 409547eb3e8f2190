#pragma once

#include "clipboard/cclipboardabstract.h"

// The clipboard object of the dummy services: the application's own clipboard
// (within one process on the offscreen platform), with every change of its
// Clipboard mode reported the way a platform poller reports it.
class CDummyClipboard : public CClipboardAbstract
{
    Q_OBJECT
public:
    explicit CDummyClipboard(QObject* parent = nullptr);
};
