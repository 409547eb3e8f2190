#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds history-file bytes by hand from the file layout (big-endian numbers,
// UTF-16 strings, QVariant headers), independent of the program's own writer.
class CHistoryBytes
{
public:
    CHistoryBytes& Int32(quint32 v);
    CHistoryBytes& Int16(quint16 v);
    CHistoryBytes& Int8(quint8 v);
    CHistoryBytes& Raw(const QByteArray& bytes);
    CHistoryBytes& String(const QString& s);
    // Header of the current layout (magic, version, count) and of the older one (magic, count).
    CHistoryBytes& Header(quint8 version, quint32 count);
    CHistoryBytes& OldHeader(quint32 count);
    // A QVariant holding a string, a colour (RGB unless another spec byte is given)
    // or a file URL list.
    CHistoryBytes& StringValue(const QString& s);
    CHistoryBytes& ColorValue(int r, int g, int b, quint8 spec = 1);
    CHistoryBytes& UrlListValue(const QStringList& encoded_urls);
    // The URL-list variant header with a count that no list follows.
    CHistoryBytes& UrlListHeader(quint32 count);
    // Record fields before and after the value.
    CHistoryBytes& RecordHead(int type, const QString& plain, const QString& md5);
    CHistoryBytes& RecordTail(const QString& selected, int fav_num, bool with_fav = true);

    QByteArray bytes;
};
