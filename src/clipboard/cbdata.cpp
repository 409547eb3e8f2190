#include "clipboard/cbdata.h"

#include "foundation/common.h"

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QStandardPaths>
#include <QUrl>

void RegisterItemValueTypes()
{
    RegisterStreamTypes();
    static const bool registered = QMetaType::registerEqualsComparator<QList<QUrl>>();
    Q_UNUSED(registered)
}

QString HistoryFolderPath(bool pin)
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/" + (pin ? "pin/" : "clipboard/");
}

QString HistoryFilePath(bool pin)
{
    return HistoryFolderPath(pin) + "history";
}

QString ItemPicturePath(const QString& md5)
{
    if (!IsMd5Text(md5))
        return QString();
    return HistoryFolderPath(false) + md5 + ".png";
}
