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

    // A record for a clipboard content; a picture is also stored as its PNG file.
    static CBData GetCBDataFromMime(const QMimeData* mime);
    // A new content built from an item; the caller owns it.
    static QMimeData* GetMimeFromCBData(const CBData& d);
    // Points the text and URL list of a content at a peer's picture file.
    static void UpdateMime4RemoteImg(QMimeData* mime, const QUrl& url);
    // Acts once on the roll-to-top mark of a content: the main list goes to its first row.
    void CheckGo2FirstRow(QMimeData* mime);

    CCilpboardListModel m_model;
    CCilpboardListModel m_model_pin;

public slots:
    void onClipboardChanged(QClipboard::Mode mode);
    void onCBRowCountChanged();

private:
    static CBData FromUrls(const QMimeData* mime);
    static CBData FromImage(const QMimeData* mime);
    static CBData FromText(const QString& text);
};
