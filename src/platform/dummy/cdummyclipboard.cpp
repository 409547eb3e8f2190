/*
 * Re-emits the application clipboard's changes for its Clipboard mode only, dropping selection and
 * find-buffer changes.
 */
#include "platform/dummy/cdummyclipboard.h"

#include <QGuiApplication>

CDummyClipboard::CDummyClipboard(QObject* parent)
    : CClipboardAbstract(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            emit changed(mode);
    });
}
