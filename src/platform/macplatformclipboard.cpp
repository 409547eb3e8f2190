/*
 * Passes on changes of the system clipboard as changed(), dropping those of the selection and
 * find-buffer modes.
 */
#include "platform/macplatformclipboard.h"

#include <QGuiApplication>

MacPlatformClipboard::MacPlatformClipboard(QObject* parent)
    : CClipboardAbstract(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            emit changed(mode);
    });
}
