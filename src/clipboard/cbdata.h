#pragma once

#include <QString>
#include <QVariant>

// One clipboard item. Items are told apart only by md5.
struct CBData
{
    // The kind of content an item holds. The number is stored in history files
    // and shown to the views (CQmlTypes): never renumber.
    enum DisplayType { Urls = 0, Html = 1, Image = 2, Color = 3, Text = 4, Unknown = 5 };

    // Favourite numbers run from 1 to this; -1 is none.
    static constexpr int kMaxFavourites = 9;

    int type = Unknown;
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

// Makes the payload of a file item (QList<QUrl>) streamable under the name
// "QList<QUrl>" (its identity and the history file depend on it) and comparable,
// so a view hears only of real changes. Safe to call often.
void RegisterItemValueTypes();

// Where the picture of a local item is stored (a PNG named by its identity in the
// history folder); empty unless md5 is an item identity, so no name becomes a path,
// and empty without a history folder.
QString ItemPicturePath(const QString& md5);
