/*
 * Appends fields to the public bytes array in the history file's layout. Numbers are written most
 * significant byte first. A string is a byte length followed by its UTF-16 code units. A variant
 * value is a type number, a null flag byte and then the value. Each method returns the same
 * builder, so a test chains calls in the order the reader expects the fields, and nothing checks
 * that order.
 */
#include "chistorybytes.h"

CHistoryBytes& CHistoryBytes::Int32(quint32 v)
{
    // Shifts of 24, 16, 8 and 0 take the bytes most significant first, so 0x01020304 is appended
    // as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((v >> shift) & 0xFF));
    return *this;
}

CHistoryBytes& CHistoryBytes::Int16(quint16 v)
{
    bytes.append(char(v >> 8));
    bytes.append(char(v & 0xFF));
    return *this;
}

CHistoryBytes& CHistoryBytes::Int8(quint8 v)
{
    bytes.append(char(v));
    return *this;
}

CHistoryBytes& CHistoryBytes::Raw(const QByteArray& raw)
{
    bytes.append(raw);
    return *this;
}

CHistoryBytes& CHistoryBytes::String(const QString& s)
{
    // The length counts bytes, two per UTF-16 unit, so "ab" is written as 4 and then 00 61 00 62.
    Int32(quint32(s.size() * 2));
    for (const QChar c : s) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return *this;
}

CHistoryBytes& CHistoryBytes::Header(quint8 version, quint32 count)
{
    return Int32(0xA4B3C2D1).Int8(version).Int32(count);
}

CHistoryBytes& CHistoryBytes::OldHeader(quint32 count)
{
    return Int32(0xA4B3C2D1).Int32(count);
}

CHistoryBytes& CHistoryBytes::StringValue(const QString& s)
{
    return Int32(10).Int8(0).String(s);
}

// Colour: spec (1 = RGB), then alpha, red, green, blue and padding as 16-bit values.
CHistoryBytes& CHistoryBytes::ColorValue(int r, int g, int b, quint8 spec)
{
    return Int32(67)
        .Int8(0)
        .Int8(spec)
        .Int16(0xFFFF)
        .Int16(quint16(r * 0x101))
        .Int16(quint16(g * 0x101))
        .Int16(quint16(b * 0x101))
        .Int16(0);
}

CHistoryBytes& CHistoryBytes::UrlListHeader(quint32 count)
{
    // The size of 12 keeps the terminating zero byte in name, so the written name length is 12 and
    // the zero follows the 11 characters.
    const QByteArray name("QList<QUrl>", 12);
    return Int32(1024).Int8(0).Int32(quint32(name.size())).Raw(name).Int32(count);
}

CHistoryBytes& CHistoryBytes::UrlListValue(const QStringList& encoded_urls)
{
    UrlListHeader(quint32(encoded_urls.size()));
    for (const QString& url : encoded_urls) {
        // Each URL is written as a byte length and its Latin-1 bytes, so the strings given must
        // already be encoded.
        const QByteArray text = url.toLatin1();
        Int32(quint32(text.size())).Raw(text);
    }
    return *this;
}

CHistoryBytes& CHistoryBytes::RecordHead(int type, const QString& plain, const QString& md5)
{
    return Int32(quint32(type)).String(plain).String(md5);
}

CHistoryBytes& CHistoryBytes::RecordTail(const QString& selected, int fav_num, bool with_fav)
{
    String(selected);
    // With with_fav false the record ends after the selected string.
    if (with_fav)
        Int32(quint32(fav_num));
    return *this;
}
