#pragma once

#include "clipboard/cbdata.h"
#include "foundation/common.h"

#include <QVector>

class QDataStream;
class QIODevice;
class QString;

// How much a reading of a history keeps at most; -1: no bound. File addresses are
// counted over all the rows, since each takes far more memory than its few bytes in
// the file.
struct HistoryReadBounds
{
    int rows = -1;
    int addresses = -1;
};

// The history file: a magic number, a version byte, the count of records, then the
// records, the last row first. An older layout without version byte and favourite
// numbers is read too, never written. Reading treats the bytes as untrusted: only the
// value types an item can hold are accepted and no length is trusted beyond the bytes
// that are left. Nothing here touches a model, so any thread may read or write.
class CHistoryFile
{
public:
    // Writes rows (row 0 first) as the file at path; the file is replaced only once the
    // whole of it is on disk, else it is left as it was. Logs nothing: see LogFailedWrite.
    static WholeFileSave Write(const QString& path, const QVector<CBData>& rows);
    // The warning of a Write to path that failed.
    static void LogFailedWrite(const QString& path, const WholeFileSave& result);

    enum class FileResult { Ok, Damaged, Unreadable };
    // Reads the rows of an open history file into out, in row order. Reading stops once
    // bounds.rows are kept (the file's first records: the oldest rows). Damaged, also
    // for more file addresses than bounds.addresses, keeps the rows before the damage;
    // Unreadable (not a history file, or a newer layout) gives none.
    static FileResult Read(QIODevice& file, QVector<CBData>& out, HistoryReadBounds bounds = {});

private:
    static constexpr quint32 kMagic = 0xA4B3C2D1;
    static constexpr qint8 kVersion = 1;

    enum class ReadResult { Ok, Skipped, Damaged };

    // The two layouts' readers: version 1 from after its version byte, the older one
    // from the start of the file.
    static void RestoreFromFile4_1_1(QDataStream& stream, QVector<CBData>& out, HistoryReadBounds bounds);
    static void RestoreFromFile4Unknown(QDataStream& stream, QVector<CBData>& out, HistoryReadBounds bounds);

    static void WriteRecord(QDataStream& stream, const CBData& d);
    // Skipped: a whole record that is not an item (empty text, bad identity).
    // Damaged: the stream cannot be followed any further, or it holds more file
    // addresses than are left (when addresses_left is given); out is meaningless.
    static ReadResult ReadRecord(QDataStream& stream, bool with_fav, CBData& out, int* addresses_left = nullptr);
    // Reads records up to the end of the stream, or until bounds.rows were kept; the file
    // holds the last row first, so out ends up in row order. Damage, or more file
    // addresses than bounds.addresses, stops the reading and leaves the stream's status
    // not Ok, with the records before it in out.
    static void ReadRecords(QDataStream& stream, bool with_fav, QVector<CBData>& out, HistoryReadBounds bounds);
    static bool ReadValue(QDataStream& stream, QVariant& out, int* addresses_left);
    static bool ReadColor(QDataStream& stream, QVariant& out);
    static bool ReadUrlList(QDataStream& stream, QVariant& out, int* addresses_left);

public:
    // Log texts (tests look for them): the number and the function that open a
    // warning. The lines name the model's operations, which read and write through here.
    static constexpr int kLogSaveNotOpened = 542;
    static constexpr char kLogSaveFunction[] = "void CCilpboardListModel::Save2FileHelper(const QString &)";
    static constexpr char kLogSaveNotWrittenText[] = "not saved, the file on disk is left as it was:";
    static constexpr int kLogNewerVersion = 605;
    static constexpr char kLogRestoreFunction[] = "bool CCilpboardListModel::RestoreFromFile(const QString &)";
};
