#pragma once

#include "clipboard/cbdata.h"

#include <QVector>

class QDataStream;

// One record of a history file. Reading treats the bytes as untrusted: only the
// value types an item can hold are accepted and no length is trusted beyond the
// bytes that are left.
class CHistoryFile
{
public:
    static constexpr quint32 kMagic = 0xA4B3C2D1;
    static constexpr qint8 kVersion = 1;

    enum class ReadResult { Ok, Skipped, Damaged };

    static void WriteRecord(QDataStream& stream, const CBData& d);
    // Skipped: a whole record that is not an item (empty text, bad identity).
    // Damaged: the stream cannot be followed any further; out is meaningless.
    static ReadResult ReadRecord(QDataStream& stream, bool with_fav, CBData& out);
    // Reads records up to the end of the stream, or until max_rows were kept (-1: no
    // bound); the file holds the last row first, so out ends up in row order. Damage
    // stops the reading and leaves the stream's status not Ok, with the records before
    // it in out.
    static void ReadRecords(QDataStream& stream, bool with_fav, QVector<CBData>& out, int max_rows = -1);

private:
    static bool ReadValue(QDataStream& stream, QVariant& out);
    static bool ReadColor(QDataStream& stream, QVariant& out);
    static bool ReadUrlList(QDataStream& stream, QVariant& out);
};
