#include "clipboard/chistoryfile.h"

#include "foundation/common.h"

#include <QColor>
#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QList>
#include <QUrl>
#include <QtEndian>

#include <algorithm>

namespace {
// QVariant's stream header: the type id, then a null flag, then for a user type its name.
constexpr quint32 kUserTypeId = QMetaType::User;
const QByteArray kUrlListTypeName = QByteArrayLiteral("QList<QUrl>");
} // namespace

WholeFileSave CHistoryFile::Write(const QString& path, const QVector<CBData>& rows)
{
    RegisterItemValueTypes();
    return SaveWholeFile(path, [&rows](QIODevice& file) {
        QDataStream stream(&file);
        stream.setVersion(QDataStream::Qt_5_6);
        stream << kMagic << kVersion << qint32(rows.size());
        for (int i = rows.size() - 1; i >= 0; --i)
            WriteRecord(stream, rows.at(i));
        return stream.status() == QDataStream::Ok;
    });
}

void CHistoryFile::LogFailedWrite(const QString& path, const WholeFileSave& result)
{
    if (result.outcome == WholeFileSave::NotOpened)
        qWarning() << kLogSaveNotOpened << kLogSaveFunction << path << result.error;
    else if (result.outcome == WholeFileSave::NotWritten)
        qWarning() << __LINE__ << kLogSaveFunction << kLogSaveNotWrittenText << path << result.error;
}

CHistoryFile::FileResult CHistoryFile::Read(QIODevice& file, QVector<CBData>& out, HistoryReadBounds bounds)
{
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_6);
    quint32 magic = 0;
    qint8 version = -1;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != kMagic) {
        qDebug() << "error history header." << magic;
        return FileResult::Unreadable;
    }
    if (version == kVersion) {
        RestoreFromFile4_1_1(stream, out, bounds);
    } else if (version == 0) {
        qDebug() << "data version: 1.0" << file.pos();
        file.seek(0);
        RestoreFromFile4Unknown(stream, out, bounds);
    } else {
        qWarning() << kLogNewerVersion << kLogRestoreFunction << "data version: larger";
        return FileResult::Unreadable;
    }
    if (stream.status() != QDataStream::Ok) {
        qWarning() << __LINE__ << kLogRestoreFunction
                   << "damaged history, records read before the damage:" << out.size();
        return FileResult::Damaged;
    }
    return FileResult::Ok;
}

void CHistoryFile::RestoreFromFile4_1_1(QDataStream& stream, QVector<CBData>& out, HistoryReadBounds bounds)
{
    qint32 count = 0;
    stream >> count;
    ReadRecords(stream, true, out, bounds);
}

void CHistoryFile::RestoreFromFile4Unknown(QDataStream& stream, QVector<CBData>& out, HistoryReadBounds bounds)
{
    quint32 magic = 0;
    qint32 count = 0;
    stream >> magic >> count;
    ReadRecords(stream, false, out, bounds);
}

void CHistoryFile::WriteRecord(QDataStream& stream, const CBData& d)
{
    stream << qint32(d.type) << d.plain << d.md5 << d.val << d.selected << qint32(d.fav_num);
}

CHistoryFile::ReadResult CHistoryFile::ReadRecord(QDataStream& stream, bool with_fav, CBData& out, int* addresses_left)
{
    qint32 type = 0;
    qint32 fav_num = -1;
    out = CBData();
    stream >> type >> out.plain >> out.md5;
    if (stream.status() != QDataStream::Ok || !ReadValue(stream, out.val, addresses_left))
        return ReadResult::Damaged;
    stream >> out.selected;
    if (with_fav)
        stream >> fav_num;
    if (stream.status() != QDataStream::Ok)
        return ReadResult::Damaged;
    out.type = type;
    out.fav_num = fav_num >= 1 && fav_num <= CBData::kMaxFavourites ? fav_num : -1;
    if (out.plain.isEmpty())
        return ReadResult::Skipped;
    if (!IsMd5Text(out.md5)) {
        qWarning() << __LINE__ << "CHistoryFile::ReadResult CHistoryFile::ReadRecord(QDataStream &, bool, CBData &)"
                   << "record without a valid identity skipped" << out.md5.left(64);
        return ReadResult::Skipped;
    }
    return ReadResult::Ok;
}

void CHistoryFile::ReadRecords(QDataStream& stream, bool with_fav, QVector<CBData>& out, HistoryReadBounds bounds)
{
    CBData d;
    int* addresses_left = bounds.addresses >= 0 ? &bounds.addresses : nullptr;
    while (stream.status() == QDataStream::Ok && !stream.atEnd() && out.size() != bounds.rows) {
        const ReadResult result = ReadRecord(stream, with_fav, d, addresses_left);
        if (result == ReadResult::Damaged) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        if (result == ReadResult::Ok)
            out.append(d);
    }
    std::reverse(out.begin(), out.end());
}

bool CHistoryFile::ReadValue(QDataStream& stream, QVariant& out, int* addresses_left)
{
    quint32 type_id = 0;
    qint8 is_null = 0;
    stream >> type_id >> is_null;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (type_id == QMetaType::QString) {
        QString text;
        stream >> text;
        out = text;
    } else if (type_id == QMetaType::QColor) {
        if (!ReadColor(stream, out))
            return false;
    } else if (type_id == kUserTypeId) {
        QByteArray name;
        stream >> name;
        if (name.endsWith('\0'))
            name.chop(1);
        if (stream.status() != QDataStream::Ok || name != kUrlListTypeName)
            return false;
        return ReadUrlList(stream, out, addresses_left);
    } else {
        return false;
    }
    return stream.status() == QDataStream::Ok;
}

// Qt stores the colour-model byte into the colour as it reads it, so a byte out
// of range would already be a QColor::Spec no enumerator names: it is checked
// first, and only then does Qt read the bytes.
bool CHistoryFile::ReadColor(QDataStream& stream, QVariant& out)
{
    // The spec byte, then alpha, red, green, blue and padding as 16-bit numbers.
    constexpr int kColorBytes = 1 + 5 * 2;
    QByteArray bytes(kColorBytes, Qt::Uninitialized);
    if (stream.readRawData(bytes.data(), kColorBytes) != kColorBytes)
        return false;
    const qint8 spec = qint8(bytes.at(0));
    if (spec < qint8(QColor::Invalid) || spec > qint8(QColor::ExtendedRgb))
        return false;
    QDataStream color_stream(bytes);
    color_stream.setVersion(stream.version());
    color_stream.setByteOrder(stream.byteOrder());
    QColor color;
    color_stream >> color;
    out = color;
    return color_stream.status() == QDataStream::Ok;
}

// The registered reader bounds the list's count by the bytes left (Qt's own would
// reserve whatever count the file claims). A bounded reading looks at the count first
// and loads no address of a list that would take more than are left.
bool CHistoryFile::ReadUrlList(QDataStream& stream, QVariant& out, int* addresses_left)
{
    RegisterItemValueTypes();
    if (addresses_left) {
        const QByteArray head = stream.device() ? stream.device()->peek(sizeof(quint32)) : QByteArray();
        if (head.size() != int(sizeof(quint32)))
            return false;
        const quint32 count = stream.byteOrder() == QDataStream::BigEndian
            ? qFromBigEndian<quint32>(head.constData())
            : qFromLittleEndian<quint32>(head.constData());
        if (count > quint32(*addresses_left))
            return false;
        *addresses_left -= int(count);
    }
    QList<QUrl> urls;
    if (!QMetaType::load(stream, qMetaTypeId<QList<QUrl>>(), &urls) || stream.status() != QDataStream::Ok)
        return false;
    out = QVariant::fromValue(urls);
    return true;
}
