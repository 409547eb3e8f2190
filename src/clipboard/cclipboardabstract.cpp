#include "clipboard/cclipboardabstract.h"

#include "clipboard/itemtext.h"
#include "clipboard/mimemarks.h"

#include <QGuiApplication>
#include <QMimeData>

CClipboardAbstract::CClipboardAbstract(QObject* parent)
    : QObject(parent)
{
}

QMimeData* CClipboardAbstract::mimeData()
{
    return const_cast<QMimeData*>(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void CClipboardAbstract::setMimeData(QMimeData* mime, bool roll2top)
{
    if (roll2top)
        MimeMarks::Set(mime, MimeMarks::kRoll2Top4Main);
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

void CClipboardAbstract::setSelectionMimeData(QMimeData* mime)
{
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Selection);
    else
        delete mime;
}

void CClipboardAbstract::setText(const QString& text, bool roll2top)
{
    auto* mime = new QMimeData;
    mime->setText(text);
    setMimeData(mime, roll2top);
}

void CClipboardAbstract::setImg(const QImage& img, bool roll2top)
{
    auto* mime = new QMimeData;
    mime->setImageData(QVariant(img));
    setMimeData(mime, roll2top);
}

void CClipboardAbstract::setHtml(const QString& html, bool roll2top)
{
    auto* mime = new QMimeData;
    mime->setHtml(html);
    mime->setText(PlainTextOfHtml(html));
    setMimeData(mime, roll2top);
}
