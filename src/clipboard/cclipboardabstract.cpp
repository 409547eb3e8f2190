/*
 * Wraps Qt's application clipboard: every setter builds a new QMimeData, optionally marks it so
 * the main list rolls to its first row, and hands ownership to QClipboard. The selection helpers
 * work on the X11 PRIMARY selection, where one exists. copySelection makes a capped copy of that
 * selection so it can be put back later.
 */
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
    // QClipboard only gives a const pointer; the clipboard still owns the data, so callers must
    // not delete it.
    return const_cast<QMimeData*>(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void CClipboardAbstract::setMimeData(QMimeData* mime, bool roll2top)
{
    // The mark goes on before ownership passes to the clipboard.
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

QMimeData* CClipboardAbstract::copySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* selection = clipboard->supportsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr;
    const QStringList formats = selection ? selection->formats() : QStringList();
    if (formats.isEmpty())
        return nullptr;
    auto* copy = new QMimeData;
    qint64 total = 0;
    for (const QString& format : formats) {
        const QByteArray data = selection->data(format);
        total += data.size();
        // The format that crosses the cap is dropped along with every later one: for 10 MiB then 8
        // MiB, the total is 18 MiB, so only the first is kept.
        if (total > kMaxSelectionCopyBytes)
            break;
        copy->setData(format, data);
    }
    return copy;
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
    // A derived plain text lets text-only targets paste it too.
    mime->setText(PlainTextOfHtml(html));
    setMimeData(mime, roll2top);
}
