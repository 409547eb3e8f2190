/*
 * Registers the stream and comparison support that item values need, and maps an item identity to
 * its picture file in the history folder.
 */
#include "clipboard/cbdata.h"

#include "foundation/common.h"

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QUrl>

void RegisterItemValueTypes()
{
    RegisterStreamTypes();
    static const bool registered = QMetaType::registerEqualsComparator<QList<QUrl>>();
    Q_UNUSED(registered)
}

QString ItemPicturePath(const QString& md5)
{
    const QString folder = IsMd5Text(md5) ? HistoryFolderPath(false) : QString();
    return folder.isEmpty() ? QString() : folder + md5 + ".png";
}
