#include "clipboard/cbdata.h"

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QStandardPaths>
#include <QUrl>

void RegisterUrlListStreamOperators()
{
    static const bool registered = [] {
        qRegisterMetaTypeStreamOperators<QList<QUrl>>("QList<QUrl>");
        QMetaType::registerEqualsComparator<QList<QUrl>>();
        return true;
    }();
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
