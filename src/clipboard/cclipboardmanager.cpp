#include "clipboard/cclipboardmanager.h"

#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"

#include <QDebug>
#include <QImage>
#include <QMimeData>
#include <QUrl>

CClipboardManager::CClipboardManager(QObject* parent)
    : QObject(parent)
{
}

QMimeData* CClipboardManager::GetMimeFromCBData(const CBData& d)
{
    auto* mime = new QMimeData;
    switch (d.type) {
    case CQmlTypes::Urls: {
        const QList<QUrl> urls = d.val.value<QList<QUrl>>();
        mime->setUrls(urls);
        QString text;
        for (const QUrl& url : urls)
            text += url.toLocalFile() + ";";
        if (!text.isEmpty())
            mime->setText(text);
        break;
    }
    case CQmlTypes::Html:
        mime->setHtml(d.val.toString());
        mime->setText(d.plain);
        break;
    case CQmlTypes::Image: {
        const QString path = CSingleton<CQmlHelper>::Instance().getImgDataPathRaw(d.val.toString());
        mime->setImageData(path.isEmpty() ? QImage() : QImage(path));
        mime->setText(path);
        mime->setUrls({QUrl::fromLocalFile(path)});
        break;
    }
    case CQmlTypes::Color:
        mime->setColorData(QVariant(d.val.toString()));
        mime->setText(d.plain);
        break;
    case CQmlTypes::Text:
        mime->setText(d.val.toString());
        break;
    case CQmlTypes::Unknown:
        qDebug() << "GetMimeFromCBData unknown type" << d.type;
        break;
    default:
        break;
    }
    return mime;
}

void CClipboardManager::UpdateMime4RemoteImg(QMimeData* mime, const QUrl& url)
{
    mime->setText(url.toString());
    mime->setUrls({url});
}
