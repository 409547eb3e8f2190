#pragma once

#include "clipboard/cbdata.h"

#include <QVector>

class QDataStream;

// How much a reading of a history keeps at most; -1: no bound. File addresses are
// counted over all the rows, since each takes far more memory than its few bytes in
// the file.
struct HistoryReadBounds
{
    int rows = -1;
    int addresses = -1;
};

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
    // Damaged: the stream cannot be followed any further, or it holds more file
    // addresses than are left (when addresses_left is given); out is meaningless.
    static ReadResult ReadRecord(QDataStream& stream, bool with_fav, CBData& out, int* addresses_left = nullptr);
    // Reads records up to the end of the stream, or until bounds.rows were kept; the file
    // holds the last row first, so out ends up in row order. Damage, or more file
    // addresses than bounds.addresses, stops the reading and leaves the stream's status
    // not Ok, with the records before it in out.
    static void ReadRecords(QDataStream& stream, bool with_fav, QVector<CBData>& out, HistoryReadBounds bounds = {});

private:
    static bool ReadValue(QDataStream& stream, QVariant& out, int* addresses_left);
    static bool ReadColor(QDataStream& stream, QVariant& out);
    static bool ReadUrlList(QDataStream& stream, QVariant& out, int* addresses_left);
};
