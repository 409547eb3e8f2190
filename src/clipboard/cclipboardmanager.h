#pragma once

#include "clipboard/ccilpboardlistmodel.h"

#include <QClipboard>
#include <QObject>

class QMimeData;

// Turns clipboard contents into items of the history and items back into
// clipboard contents; owns the history and the pin list.
class CClipboardManager : public QObject
{
    Q_OBJECT
public:
    explicit CClipboardManager(QObject* parent = nullptr);

    // A new content built from an item; the caller owns it.
    static QMimeData* GetMimeFromCBData(const CBData& d);
    // Points the text and URL list of a content at a peer's picture file.
    static void UpdateMime4RemoteImg(QMimeData* mime, const QUrl& url);
};
