/*
 * Builds item rows as the program's recorder does, and drives the program's list model to read and
 * write list files. Every row builder except the two PictureRow overloads goes through ItemRow,
 * which takes the identity from GetMd5 of the value. The file helpers each make a fresh model and
 * set its pin mode before restoring or filling it.
 */
#include "support/clipboard/itemrows.h"

#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

CBData ItemRow(int type, const QVariant& val, const QString& plain)
{
    // A file item's identity streams its address list, which needs its stream type first.
    RegisterItemValueTypes();
    CBData d;
    d.type = type;
    d.val = val;
    d.plain = plain;
    d.md5 = GetMd5(val);
    return d;
}

CBData TextRow(const QString& text)
{
    return ItemRow(CBData::Text, text, text);
}

QVector<CBData> TextRows(const QStringList& texts, bool pin, int favourites)
{
    QVector<CBData> rows;
    for (const QString& text : texts) {
        CBData d = TextRow(text);
        d.pin_status = pin;
        // Only the first favourites rows of a pin list get numbers 1, 2 and so on. With favourites
        // 2 and three texts, the rows get 1 and 2, and the third keeps its default fav_num.
        if (pin && rows.size() < favourites)
            d.fav_num = rows.size() + 1;
        rows << d;
    }
    return rows;
}

CBData HtmlRow(const QString& html, const QString& plain)
{
    return ItemRow(CBData::Html, html, plain);
}

CBData ColorRow(const QColor& colour)
{
    return ItemRow(CBData::Color, colour, colour.name());
}

CBData FileRow(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    // The paths are joined with ", " for the plain text, so {"/a", "/b"} gives "/a, /b".
    return ItemRow(CBData::Urls, QVariant::fromValue(urls), paths.join(", "));
}

CBData PictureRow(const QImage& image)
{
    // The identity is the MD5 of the image as a variant. The history folder is created first so
    // the PNG can be saved under that identity.
    const CBData d = PictureRow(GetMd5(QVariant(image)));
    QDir().mkpath(HistoryFolderPath(false));
    image.save(ItemPicturePath(d.md5), "PNG");
    return d;
}

CBData PictureRow(const QString& md5)
{
    CBData d;
    d.type = CBData::Image;
    d.md5 = md5;
    // The value is the identity string itself, not the image.
    d.val = md5;
    d.plain = "Image";
    return d;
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

QStringList PinTexts(const QString& file)
{
    CCilpboardListModel model;
    // Pin mode is set before RestoreFromFile, so the file is read with that setting already in
    // force.
    model.setPin(true);
    model.RestoreFromFile(file);
    QStringList texts;
    for (const CBData& d : model.Rows())
        texts << (d.fav_num == -1 ? d.plain : d.plain + " #" + QString::number(d.fav_num));
    return texts;
}

void WriteListFile(const QString& file, const QVector<CBData>& rows, bool pin)
{
    CCilpboardListModel model;
    model.setPin(pin);
    model.initData(rows);
    // The file's folder is created first so the save does not fail because the folder is missing.
    QDir().mkpath(QFileInfo(file).absolutePath());
    model.Save2FileHelper(file);
}
