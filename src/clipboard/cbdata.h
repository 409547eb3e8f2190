#pragma once

#include "qmlbridge/cqmltypes.h"

#include <QString>
#include <QVariant>

// One clipboard item. Items are told apart only by md5.
struct CBData
{
    int type = CQmlTypes::Unknown;
    QVariant val;
    QString plain;
    QString selected;
    int fav_num = -1;
    int filter_index = -1;
    QString md5;
    bool pin_status = false;
    bool is_visible = true;
    bool is_visible_qp = true;
};
Q_DECLARE_TYPEINFO(CBData, Q_MOVABLE_TYPE);

// Makes a QVariant holding QList<QUrl> streamable under the name "QList<QUrl>"
// (the identity of a file item and the history file depend on it) and comparable.
// Safe to call often.
void RegisterUrlListStreamOperators();

// The folder of the history ("clipboard/", also holding the pictures) or of the pin
// list ("pin/") under the user's cache location, ending in "/".
QString HistoryFolderPath(bool pin);
// The history file in that folder.
QString HistoryFilePath(bool pin);
