/*
 * Passes changes of the application's clipboard on through its own signal, for the Clipboard mode
 * only.
 */
#include "cfakeclipboard.h"

#include <QGuiApplication>

CFakeClipboard::CFakeClipboard(QObject* parent)
    : CClipboardAbstract(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            emit changed(mode);
    });
}
