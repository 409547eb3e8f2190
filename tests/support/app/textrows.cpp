/*
 * Builds rows in the form the clipboard list model keeps, and reads saved list files back through
 * the model's own restore and save code. PictureRow, FilesRow and TextRows make rows;
 * WriteListFile saves them with a throwaway model, and HistoryTexts and PinTexts restore a file
 * into one and read out its texts.
 */
#include "support/app/textrows.h"

#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

CBData PictureRow(const QImage& image)
{
    CBData d;
    d.type = CBData::Image;
    d.md5 = GetMd5(QVariant(image));
    // The picture's md5 is both the row's value and the name its image file is saved under.
    d.val = d.md5;
    d.plain = "Image";
    // The history folder is made first so the picture can be saved into a fresh home.
    QDir().mkpath(HistoryFolderPath(false));
    image.save(ItemPicturePath(d.md5), "PNG");
    return d;
}

CBData FilesRow(const QStringList& paths)
{
    // The value types are registered before the list of addresses is wrapped in a QVariant and
    // hashed.
    RegisterItemValueTypes();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    CBData d;
    d.type = CBData::Urls;
    d.val = QVariant::fromValue(urls);
    d.plain = paths.join(", ");
    d.md5 = GetMd5(d.val);
    return d;
}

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
        // Only a pin list numbers favourites, from 1 in list order: with favourites 2 and texts a,
        // b, c, a gets 1, b gets 2 and c gets none.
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

QStringList PinTexts(const QString& file)
{
    CCilpboardListModel model;
    // The model is switched to a pin list before the restore, so the file is read as one.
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
    // The file's folder is made first so a save into a fresh home has somewhere to go.
    QDir().mkpath(QFileInfo(file).absolutePath());
    model.Save2FileHelper(file);
}
