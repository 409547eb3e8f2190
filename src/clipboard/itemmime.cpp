/*
 * Turns a stored item back into clipboard content and puts such content on the clipboard.
 * GetMimeFromCBData builds a new QMimeData for each item type, and UpdateMime4RemoteImg points one
 * at a peer's picture. WriteBackToClipboard sets the filter mark before handing the content over,
 * so the change it causes is not recorded again.
 */
#include "clipboard/itemmime.h"

#include "clipboard/cclipboardabstract.h"
#include "clipboard/mimemarks.h"
#include "platform/cosabstract.h"

#include <QDebug>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QUrl>

QMimeData* GetMimeFromCBData(const CBData& d)
{
    auto* mime = new QMimeData;
    switch (d.type) {
    case CBData::Urls: {
        const QList<QUrl> urls = d.val.value<QList<QUrl>>();
        mime->setUrls(urls);
        QString text;
        // Each URL adds its local path and a ";", so two files give "a;b;". Only an empty list
        // leaves the text unset.
        for (const QUrl& url : urls)
            text += url.toLocalFile() + ";";
        if (!text.isEmpty())
            mime->setText(text);
        break;
    }
    case CBData::Html:
        mime->setHtml(d.val.toString());
        mime->setText(d.plain);
        break;
    case CBData::Image: {
        const QString path = ItemPicturePath(d.val.toString());
        // An empty path gives a null image instead of reading a file.
        mime->setImageData(path.isEmpty() ? QImage() : QImage(path));
        mime->setText(path);
        mime->setUrls({QUrl::fromLocalFile(path)});
        break;
    }
    case CBData::Color:
        mime->setColorData(QVariant(d.val.toString()));
        mime->setText(d.plain);
        break;
    case CBData::Text: mime->setText(d.val.toString()); break;
    case CBData::Unknown: qDebug() << "GetMimeFromCBData unknown type" << d.type; break;
    default: break;
    }
    return mime;
}

void UpdateMime4RemoteImg(QMimeData* mime, const QUrl& url)
{
    mime->setText(url.toString());
    mime->setUrls({url});
}

void WriteBackToClipboard(QMimeData* mime, bool roll2top)
{
    MimeMarks::Set(mime, MimeMarks::kFilter);
    OSServices()->GetClipboard()->setMimeData(mime, roll2top);
}
