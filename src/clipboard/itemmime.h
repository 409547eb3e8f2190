#pragma once

#include "clipboard/cbdata.h"

class QMimeData;
class QUrl;

// Items back into clipboard contents: what the history, the pin list and the
// quick paste put on the clipboard.

// A new content built from an item; the caller owns it.
QMimeData* GetMimeFromCBData(const CBData& d);
// Points the text and URL list of a content at a peer's picture file.
void UpdateMime4RemoteImg(QMimeData* mime, const QUrl& url);
// Puts an existing item's content on the clipboard (which takes it), marked so
// that it is not recorded again.
void WriteBackToClipboard(QMimeData* mime, bool roll2top);
