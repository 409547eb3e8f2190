#include "support/app/textrows.h"

#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"

QVector<CBData> TextRows(const QStringList& texts, bool pin, int favourites)
{
    RegisterItemValueTypes();
    QVector<CBData> rows;
    for (const QString& text : texts) {
        CBData d;
        d.type = CBData::Text;
        d.val = text;
        d.plain = text;
        d.md5 = GetMd5(d.val);
        d.pin_status = pin;
        if (pin && rows.size() < favourites)
            d.fav_num = rows.size() + 1;
        rows << d;
    }
    return rows;
}

QStringList Plains(const CCilpboardListModel& model)
{
    QStringList texts;
    for (const CBData& d : model.Rows())
        texts << d.plain;
    return texts;
}

QStringList HistoryTexts(const QString& file)
{
    CCilpboardListModel model;
    model.RestoreFromFile(file);
    return Plains(model);
}
