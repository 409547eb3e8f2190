/*
 * Holds one list of clipboard items, local or a peer's, as a Qt list model for the views. A
 * zero-interval timer merges row insertions, removals and moves into one sigRowChanged per burst,
 * and both bursts and edits of stored fields schedule a save. Saves run on one worker thread with
 * a copy of the rows, and each result comes back queued to the model's thread, where a serial
 * number throws out outdated ones. Restoring reads the file on another worker and adds its records
 * below rows already present; a save first applies any pending restore. Filtering sets per-view
 * visibility flags and announces them in one dataChanged.
 */
#include "clipboard/ccilpboardlistmodel.h"

#include "clipboard/chistoryfile.h"
#include "clipboard/itemmime.h"
#include "clipboard/unreadablehistory.h"
#include "foundation/common.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <climits>
#include <iterator>

namespace {
// A history model saves on every 15th burst of row changes, a pin model on every 2nd.
constexpr int kHistorySavePeriod = 15;
constexpr int kPinSavePeriod = 2;
// And once the changes have paused this long, or ten times as long as the last save
// took, if that is longer: a crash loses nothing copied more than a moment ago, and a
// large list is not written over and over while it changes.
constexpr int kSavePauseMs = 2000;
constexpr int kSavePauseSaveTimes = 10;

// The fields a history file keeps; a change of any other (visibility, pin mark) is not saved.
bool HoldsStoredRole(const QVector<int>& roles)
{
    static const QVector<int> stored{CCilpboardListModel::PlainRole, CCilpboardListModel::ValRole,
                                     CCilpboardListModel::TypeRole,  CCilpboardListModel::SelectedRole,
                                     CCilpboardListModel::Md5Role,   CCilpboardListModel::FavNumRole};
    // One stored role among the changed ones is enough: a change that lists both IsVisibleRole and
    // PlainRole is saved.
    return std::any_of(roles.cbegin(), roles.cend(), [](int role) { return stored.contains(role); });
}
} // namespace

CCilpboardListModel::CCilpboardListModel(QObject* parent)
    : QAbstractListModel(parent)
    , filter(QString(), Qt::CaseInsensitive, QRegExp::Wildcard)
{
    row_change_timer.setSingleShot(true);
    // With interval 0 the timeout comes once the event loop is free again, so every row change
    // made in one turn gives a single sigRowChanged.
    row_change_timer.setInterval(0);
    // Every insertion, removal or move restarts the burst timer in CheckTimer.
    connect(this, &QAbstractItemModel::rowsInserted, this, &CCilpboardListModel::CheckTimer);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CCilpboardListModel::CheckTimer);
    connect(this, &QAbstractItemModel::rowsMoved, this, &CCilpboardListModel::CheckTimer);
    connect(&row_change_timer, &QTimer::timeout, this, &CCilpboardListModel::DelayedRowChanged);
    // Field edits lead to a save only when a stored field changed, so showing or hiding rows
    // during a search never writes the file.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QVector<int>& roles) {
                if (HoldsStoredRole(roles))
                    ScheduleSave();
            });
    save_timer.setSingleShot(true);
    connect(&save_timer, &QTimer::timeout, this, &CCilpboardListModel::SaveIfChanged);
    // At most one save of this model runs at a time, so two writes of its history file never
    // overlap.
    save_writer.setMaxThreadCount(1);
}

// A list: its rows have no rows under them (a view that walks a tree asks).
int CCilpboardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int CCilpboardListModel::rowCount() const
{
    return rows.size();
}

QVariant CCilpboardListModel::data(const QModelIndex& index, int role) const
{
    // A row that IsRow rejects gives an empty QVariant, whatever the role.
    if (!IsRow(index.row()))
        return QVariant();
    const CBData& d = rows.at(index.row());
    switch (role) {
    case PlainRole: return d.plain;
    case ValRole: return d.val;
    case TypeRole: return d.type;
    case PinStatusRole: return d.pin_status;
    case IsVisibleRole: return d.is_visible;
    case IsVisibleQpRole: return d.is_visible_qp;
    case SelectedRole: return d.selected;
    case Md5Role: return d.md5;
    case FavNumRole: return d.fav_num;
    case FilterIndexRole: return d.filter_index;
    default: return QVariant();
    }
}

QHash<int, QByteArray> CCilpboardListModel::roleNames() const
{
    return RoleNames();
}

QHash<int, QByteArray> CCilpboardListModel::RoleNames()
{
    return {
        {PlainRole, "plain"},
        {ValRole, "val"},
        {TypeRole, "type"},
        {PinStatusRole, "pin_status"},
        {IsVisibleRole, "is_visible"},
        {IsVisibleQpRole, "is_visible_qp"},
        {SelectedRole, "selected"},
        {Md5Role, "md5"},
        {FavNumRole, "fav_num"},
        {FilterIndexRole, "filter_index"},
    };
}

// Writes one field of one row and emits dataChanged only when the value read back differs, so
// rewriting a value the row already has schedules no save. Rejected rows and unknown roles change
// nothing, and every path returns true.
bool CCilpboardListModel::updateData(int row, const QVariant& value, int role)
{
    if (!IsRow(row))
        return true;
    const QModelIndex at = index(row);
    // Both reads go through data(), so conversion counts: storing "3" as FavNumRole on a row that
    // already has 3 emits nothing.
    const QVariant before = data(at, role);
    CBData& d = rows[row];
    switch (role) {
    case PlainRole: d.plain = value.toString(); break;
    case ValRole: d.val = value; break;
    case TypeRole: d.type = value.toInt(); break;
    case PinStatusRole: d.pin_status = value.toBool(); break;
    case IsVisibleRole: d.is_visible = value.toBool(); break;
    case IsVisibleQpRole: d.is_visible_qp = value.toBool(); break;
    case SelectedRole: d.selected = value.toString(); break;
    case Md5Role: d.md5 = value.toString(); break;
    case FavNumRole: d.fav_num = value.toInt(); break;
    case FilterIndexRole: d.filter_index = value.toInt(); break;
    default: return true;
    }
    if (data(at, role) != before)
        emit dataChanged(at, at, {role});
    return true;
}

void CCilpboardListModel::prepend(const CBData& d)
{
    // New items go on top, and the insert signals start CheckTimer and so a delayed save.
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(d);
    endInsertRows();
}

void CCilpboardListModel::removeAt(int i)
{
    if (!IsRow(i))
        return;
    beginRemoveRows(QModelIndex(), i, i);
    rows.remove(i);
    endRemoveRows();
}

void CCilpboardListModel::rmRows(int first, int last)
{
    // Both ends must be rows and in order: rmRows(2, 4) removes three rows, while rmRows(4, 2)
    // removes none.
    if (!IsRow(first) || !IsRow(last) || first > last)
        return;
    beginRemoveRows(QModelIndex(), first, last);
    rows.remove(first, last - first + 1);
    endRemoveRows();
}

CBData CCilpboardListModel::takeAt(int i)
{
    // A rejected row gives a default item, with type Unknown, fav_num -1 and an empty md5.
    if (!IsRow(i))
        return CBData();
    // The row is copied before removeAt drops it from the list.
    CBData d = rows.at(i);
    removeAt(i);
    return d;
}

// Rows already present are announced as removed first, so a view never sees rows
// change behind its back.
void CCilpboardListModel::initData(const QVector<CBData>& v)
{
    clear();
    if (v.isEmpty())
        return;
    // The empty case returned above, so no insertion of rows 0 to -1 is ever announced.
    beginInsertRows(QModelIndex(), 0, v.size() - 1);
    rows = v;
    endInsertRows();
}

void CCilpboardListModel::clear()
{
    if (rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
    rows.clear();
    endRemoveRows();
}

void CCilpboardListModel::CheckTimer()
{
    // sigRowChangedInstant fires on every row change, while sigRowChanged fires once per burst,
    // from the timer.
    emit sigRowChangedInstant();
    if (row_change_timer.isActive())
        row_change_timer.stop();
    // Restarting pushes the end of the burst to the next free turn of the event loop.
    row_change_timer.start();
}

void CCilpboardListModel::DelayedRowChanged()
{
    emit sigRowChanged();
    // The count is kept in 8 bits. It goes back to 0 on reaching the period, 2 for pins or 15
    // otherwise, long before it could wrap.
    change_count = quint8(change_count + 1);
    if (change_count == (is_pin ? kPinSavePeriod : kHistorySavePeriod)) {
        change_count = 0;
        // This forced save keeps a steady stream of bursts from putting off the save for ever,
        // since each burst restarts the pause timer below. It is queued, so the write starts after
        // the current signal handling returns.
        QTimer::singleShot(0, this, &CCilpboardListModel::SaveInBackground);
    }
    // This also runs after a forced save: SaveInBackground runs later and stops the timer in
    // BeginOwnSave, so no second write follows.
    ScheduleSave();
}

void CCilpboardListModel::ScheduleSave()
{
    // Lists not marked local are never written, and their unsaved flag is left as it was.
    if (!is_local)
        return;
    unsaved = true;
    // Each change restarts the timer, so the save waits for a pause after the last change.
    save_timer.start(SavePauseMs(last_save_ms));
}

int CCilpboardListModel::SavePauseMs(qint64 last_save_ms)
{
    // A last save of 150 ms gives max(2000, 1500) = 2000 ms, and one of 800 ms gives 8000 ms. The
    // upper bound keeps a huge product inside int.
    return int(qBound<qint64>(kSavePauseMs, kSavePauseSaveTimes * last_save_ms, INT_MAX));
}

void CCilpboardListModel::SaveIfChanged()
{
    // The timer can fire after its reason has gone, because a save started in the meantime already
    // cleared unsaved.
    if (unsaved)
        SaveInBackground();
}

void CCilpboardListModel::HandleEmptyFilter(int role)
{
    ChangedRows changed;
    HandleEmptyFilter(role, changed);
}

// Announces what the caller changed before together with the rows shown again.
void CCilpboardListModel::HandleEmptyFilter(int role, ChangedRows& changed)
{
    // Shows every row in the given view, and rows that were visible already add nothing to
    // changed.
    for (int i = 0; i < rows.size(); ++i)
        changed.Note(i, role, SetVisible(rows[i], role, true));
    Announce(changed);
    // Every row is visible now, so the quick-paste view's "nothing matches" state ends, even for
    // an empty list.
    emit sigQPFilterNoItemVisible(false);
}

void CCilpboardListModel::saveCurData()
{
    if (!is_local)
        return;
    // A list still being restored would be saved without its rows.
    FinishRestore();
    // Waits for queued background writes, so none of them finishes after this write and puts older
    // rows back in the file.
    FinishBackgroundSaves();
    // Taking a new serial marks this save as the latest. Results still on their way from earlier
    // background saves carry lower serials, and EndOwnSave ignores them.
    const quint32 serial = BeginOwnSave();
    const QString path = HistoryFilePath(is_pin);
    QElapsedTimer took;
    took.start();
    // The write runs on the calling thread, so the file holds these rows by the time the call
    // returns.
    const WholeFileSave result = CHistoryFile::Write(path, rows);
    // The time taken sets the next pause, through SavePauseMs.
    last_save_ms = took.elapsed();
    EndOwnSave(serial, path, result);
}

// The rows are handed over as they are (a shared copy): the views go on changing
// them while the worker writes the ones it got.
void CCilpboardListModel::SaveInBackground()
{
    if (!is_local)
        return;
    // A pending restore is merged first; otherwise the snapshot would lack the file's records and
    // the write would drop them.
    FinishRestore();
    const quint32 serial = BeginOwnSave();
    const QString path = HistoryFilePath(is_pin);
    const QVector<CBData> snapshot = rows;
    // The task holds this, so the model must outlive its queued saves; FinishBackgroundSaves waits
    // for them to end.
    save_writer.start([this, serial, path, snapshot] {
        QElapsedTimer took;
        took.start();
        const WholeFileSave result = CHistoryFile::Write(path, snapshot);
        const qint64 ms = took.elapsed();
        // The result goes back to the model's thread, where last_save_ms, the serial and the
        // failure state are only ever touched there.
        QMetaObject::invokeMethod(
            this,
            [this, ms, serial, path, result] {
                last_save_ms = ms;
                EndOwnSave(serial, path, result);
            },
            Qt::QueuedConnection);
    });
}

quint32 CCilpboardListModel::BeginOwnSave()
{
    // Clearing unsaved and the timer now means that changes made during the write set them again
    // and get a save of their own.
    unsaved = false;
    save_timer.stop();
    // Each save takes the next serial, and only the result of the last one handed out counts.
    return ++save_serial;
}

// Only the latest save tells whether the rows are on disk; an older one was overtaken.
// A failed save left the last complete file in place; the rows are saved again after
// the usual pause, for as long as it takes (a full disk frees up, a folder comes back).
void CCilpboardListModel::EndOwnSave(quint32 serial, const QString& path, const WholeFileSave& result)
{
    if (serial != save_serial)
        return;
    if (result.saved()) {
        // A recovery is logged once, and a failure only at the start of a run of failures, so a
        // lasting problem does not fill the log at every pause.
        if (save_failing)
            qDebug() << kLogSavedAgain << path;
        save_failing = false;
        return;
    }
    if (!save_failing)
        CHistoryFile::LogFailedWrite(path, result);
    save_failing = true;
    // This sets unsaved again, so the retry runs after the pause even when nothing else changes.
    ScheduleSave();
}

void CCilpboardListModel::FinishBackgroundSaves()
{
    // Blocks until each started write has ended; their results still arrive later through the
    // event loop.
    save_writer.waitForDone();
}

void CCilpboardListModel::removeItem(int index)
{
    removeAt(index);
}

void CCilpboardListModel::resetModelData()
{
    // The empty list is written at once rather than after the pause, so the file does not keep the
    // old rows in the meantime.
    clear();
    saveCurData();
}

int CCilpboardListModel::getImgCount()
{
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const CBData& d) { return d.type == CBData::Image; }));
}

int CCilpboardListModel::getTextCount()
{
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [](const CBData& d) { return d.type == CBData::Html || d.type == CBData::Text; }));
}

int CCilpboardListModel::getOthersCount()
{
    // This counts everything that is neither an image nor text or HTML, such as URLs, colours and
    // unknown types.
    return rows.size() - getImgCount() - getTextCount();
}

int CCilpboardListModel::getType(int index)
{
    return IsRow(index) ? rows.at(index).type : int(CBData::Unknown);
}

QVariant CCilpboardListModel::getVal(int index)
{
    return IsRow(index) ? rows.at(index).val : QVariant();
}

QString CCilpboardListModel::getPlain(int index)
{
    return IsRow(index) ? rows.at(index).plain : QString();
}

QString CCilpboardListModel::getSelection(int index)
{
    return IsRow(index) ? rows.at(index).selected : QString();
}

QString CCilpboardListModel::getMd5(int index)
{
    return IsRow(index) ? rows.at(index).md5 : QString();
}

bool CCilpboardListModel::isVisible(int index)
{
    return IsRow(index) && rows.at(index).is_visible;
}

bool CCilpboardListModel::isVisibleQp(int index)
{
    return IsRow(index) && rows.at(index).is_visible_qp;
}

int CCilpboardListModel::rowOfFunctionKey(int n) const
{
    // Numbers outside 1 to kFunctionKeys name no row.
    if (n < 1 || n > kFunctionKeys)
        return -1;
    // Rows the search hides keep the number of an earlier search.
    for (int i = kFirstFunctionKeyRow; i < rows.size(); ++i) {
        // Key n is the visible row whose filter_index is n - 1, so key 1 finds filter_index 0.
        if (rows.at(i).is_visible_qp && rows.at(i).filter_index == n - 1)
            return i;
    }
    return -1;
}

bool CCilpboardListModel::isPinned(int index)
{
    return IsRow(index) && rows.at(index).pin_status;
}

int CCilpboardListModel::getFav(int index)
{
    return IsRow(index) ? rows.at(index).fav_num : -1;
}

int CCilpboardListModel::indexOfMD5(QString md5)
{
    // Linear scan: the first row with that md5 wins, or -1 if none has it.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).md5 == md5)
            return i;
    }
    return -1;
}

QString CCilpboardListModel::getIp()
{
    return ip;
}

void CCilpboardListModel::setIp(QString address)
{
    ip = address;
}

bool CCilpboardListModel::isLocal()
{
    return is_local;
}

void CCilpboardListModel::setLocal(bool local)
{
    is_local = local;
}

bool CCilpboardListModel::isPin()
{
    return is_pin;
}

void CCilpboardListModel::setPin(bool pin)
{
    is_pin = pin;
}

// Names from a view or a peer's list are checked before they become paths.
bool CCilpboardListModel::isImgExists(QString md5)
{
    // A name not shaped as an item identity is refused before any path is built from it.
    if (!IsMd5Text(md5))
        return false;
    if (is_local)
        return QFileInfo::exists(ItemPicturePath(md5));
    // For a peer, the picture must be listed as a plain file under that exact name in the peer's
    // folder, and then it must also exist.
    const QString dir = GetPeerFolderPath(ip);
    const QString name = md5 + ".png";
    if (dir.isEmpty() || QDir(dir).entryInfoList({name}, QDir::Files, QDir::NoSort).isEmpty())
        return false;
    return QFileInfo::exists(dir + name);
}

QUrl CCilpboardListModel::getImgUrl(QString md5)
{
    if (!IsMd5Text(md5))
        return QUrl();
    if (is_local)
        return QUrl::fromLocalFile(ItemPicturePath(md5));
    const QString dir = GetPeerFolderPath(ip);
    // Without a peer folder there is no URL, because the name is never joined to an empty folder.
    return dir.isEmpty() ? QUrl() : QUrl::fromLocalFile(dir + md5 + ".png");
}

// A size that is not a positive number would empty the history: keep at least one row.
void CCilpboardListModel::UpdateMaxItemCount(int sz)
{
    sz = qMax(sz, 1);
    // Rows are trimmed from index sz one at a time, each announced on its own. Trimming 12 rows to
    // 10 removes row 10 twice, and the burst timer turns both removals into one sigRowChanged.
    while (rows.size() > sz) {
        beginRemoveRows(QModelIndex(), sz, sz);
        rows.remove(sz);
        endRemoveRows();
    }
}

// Writes the current rows to the given path on this thread and leaves the serials, timers and
// failure state alone.
void CCilpboardListModel::Save2FileHelper(const QString& path)
{
    const WholeFileSave result = CHistoryFile::Write(path, rows);
    if (!result.saved())
        CHistoryFile::LogFailedWrite(path, result);
}

// Holds what one read of a history file yields: whether it opened and why not, how the read went,
// and the records. It is filled on a worker thread and applied on the model's thread.
struct CCilpboardListModel::RestoreJob
{
    QString path;
    bool opened = false;
    QString open_error;
    // This counts as failed until a read says otherwise.
    CHistoryFile::FileResult result = CHistoryFile::FileResult::Unreadable;
    QVector<CBData> records;
};

void CCilpboardListModel::ReadRestoreJob(RestoreJob& job)
{
    QFile file(job.path);
    job.opened = file.open(QIODevice::ReadOnly);
    if (!job.opened) {
        job.open_error = file.errorString();
        return;
    }
    // Read fills only the job and leaves the model's rows alone, so it can run off the model's
    // thread.
    job.result = CHistoryFile::Read(file, job.records);
}

bool CCilpboardListModel::RestoreFromFile(const QString& path)
{
    // A background restore still running is applied first, so two restores never race.
    FinishRestore();
    RestoreJob job;
    job.path = path;
    ReadRestoreJob(job);
    // Rows are cleared only when the file opened, so a missing file leaves the list as it was.
    if (job.opened)
        clear();
    return ApplyRestoreJob(job);
}

void CCilpboardListModel::RestoreInBackground(const QString& path)
{
    // A restore already under way wins, and a second call is dropped.
    if (restore)
        return;
    // Clearing before the read means that items copied meanwhile land on top, and the file's
    // copies of them are left out when the job is applied.
    clear();
    const auto job = std::make_shared<RestoreJob>();
    job->path = path;
    restore = job;
    restore_reader.setMaxThreadCount(1);
    // The worker only reads into the shared job; the rows are changed when the queued call runs on
    // the model's thread.
    restore_reader.start([this, job] {
        ReadRestoreJob(*job);
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                // If a save or a synchronous restore already applied this job through
                // FinishRestore, restore no longer points to it and nothing happens.
                if (restore == job)
                    FinishRestore();
            },
            Qt::QueuedConnection);
    });
}

void CCilpboardListModel::FinishRestore()
{
    if (!restore)
        return;
    // Waits for the read when a save or restore needs the rows before the queued call would bring
    // them.
    restore_reader.waitForDone();
    // restore is emptied before the job is applied, so when this job's queued call arrives it
    // finds a different restore and does nothing.
    const std::shared_ptr<RestoreJob> job = std::move(restore);
    restore.reset();
    ApplyRestoreJob(*job);
    // Sent for every applied background restore, including one whose file could not be read.
    emit sigRestored();
}

// Rows the model holds already came after the file was saved: they stay on top, and
// the file's copies of their items are left out.
bool CCilpboardListModel::ApplyRestoreJob(const RestoreJob& job)
{
    if (!job.opened) {
        qWarning() << kLogRestoreNotOpened << CHistoryFile::kLogRestoreFunction << job.path << job.open_error;
        // A file that exists but cannot be opened is put aside, while an absent one leaves nothing
        // to keep.
        if (QFile::exists(job.path))
            KeepUnreadableFile(job.path);
        return false;
    }
    // Any result but Ok puts a copy of the file aside, yet only Unreadable also drops the records
    // that were read.
    if (job.result != CHistoryFile::FileResult::Ok)
        KeepUnreadableFile(job.path);
    if (job.result == CHistoryFile::FileResult::Unreadable)
        return false;
    QVector<CBData> records = job.records;
    // With rows A and B present and the file holding C, A, D, the list becomes A, B, C, D.
    if (!rows.isEmpty()) {
        QSet<QString> present;
        for (const CBData& d : qAsConst(rows))
            present.insert(d.md5);
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&present](const CBData& d) { return present.contains(d.md5); }),
                      records.end());
    }
    if (!records.isEmpty()) {
        // Records go below the rows already present, because those are newer.
        beginInsertRows(QModelIndex(), rows.size(), rows.size() + records.size() - 1);
        if (rows.isEmpty())
            rows = records;
        else
            rows += records;
        endInsertRows();
    }
    // Tidies favourite numbers from the file and moves favourites to the top, in pin lists only.
    SortDataFavor();
    return true;
}

void CCilpboardListModel::KeepUnreadableFile(const QString& path)
{
    // Only local lists are put aside; a peer's unreadable list is left where it is.
    if (!is_local)
        return;
    const QString kept = PutAsideUnreadableHistory(path);
    if (!kept.isEmpty())
        qWarning() << __LINE__ << "void CCilpboardListModel::KeepUnreadableFile(const QString &)"
                   << "unreadable history kept as" << kept;
    else
        qWarning() << __LINE__ << "void CCilpboardListModel::KeepUnreadableFile(const QString &)"
                   << "could not keep unreadable history" << path;
}

void CCilpboardListModel::filterText(QString key)
{
    // An empty key shows every row again and leaves the pattern as it was.
    if (key.isEmpty()) {
        HandleEmptyFilter(IsVisibleRole);
        return;
    }
    // The filter is a case-insensitive wildcard pattern, and each search sets it anew.
    filter.setPattern(key);
    ChangedRows changed;
    const int n = rows.size();
    for (int i = 0; i < n; ++i)
        changed.Note(i, IsVisibleRole, SetVisible(rows[i], IsVisibleRole, Matches(rows.at(i))));
    Announce(changed);
}

// Rows 0..8 are reached by number keys; the visible rows from row 9 on get function keys.
void CCilpboardListModel::filterTextQuickPaste(QString key)
{
    const int n = rows.size();
    ChangedRows changed;
    const auto set_function_key = [&](int i, int number) {
        const bool differs = rows.at(i).filter_index != number;
        if (differs)
            rows[i].filter_index = number;
        changed.Note(i, FilterIndexRole, differs);
    };
    if (key.isEmpty()) {
        // Rows below kFirstFunctionKeyRow lose their number, and the rest count from 0 in row
        // order.
        for (int i = 0; i < n; ++i)
            set_function_key(i, i < kFirstFunctionKeyRow ? -1 : i - kFirstFunctionKeyRow);
        // The function-key changes go out in the same dataChanged as the visibility changes.
        HandleEmptyFilter(IsVisibleQpRole, changed);
        return;
    }
    filter.setPattern(key);
    int visible_count = 0;
    // Only matching rows from kFirstFunctionKeyRow on are numbered, in order. A hidden row keeps
    // its old number, which rowOfFunctionKey skips by checking visibility.
    int fkey = 0;
    for (int i = 0; i < n; ++i) {
        const bool match = Matches(rows.at(i));
        changed.Note(i, IsVisibleQpRole, SetVisible(rows[i], IsVisibleQpRole, match));
        if (!match)
            continue;
        ++visible_count;
        if (i >= kFirstFunctionKeyRow)
            set_function_key(i, fkey++);
    }
    Announce(changed);
    // Tells the quick-paste view whether nothing matched.
    emit sigQPFilterNoItemVisible(visible_count == 0);
}

bool CCilpboardListModel::SetVisible(CBData& d, int role, bool visible)
{
    // Any role other than IsVisibleQpRole sets the main view's flag.
    bool& field = role == IsVisibleQpRole ? d.is_visible_qp : d.is_visible;
    if (field == visible)
        return false;
    field = visible;
    return true;
}

void CCilpboardListModel::ChangedRows::Note(int row, int role, bool changed)
{
    if (!changed)
        return;
    // Notes for rows 7, 2 and 5 give a span from 2 to 7.
    first = first == -1 ? row : qMin(first, row);
    last = qMax(last, row);
    // Each role is listed once, however many rows changed it.
    if (!roles.contains(role))
        roles << role;
}

// One signal for the whole span: a view told row by row about thousands of rows
// stalls for seconds.
void CCilpboardListModel::Announce(const ChangedRows& changed)
{
    // Unchanged rows inside the span are announced too, because one span costs less than many
    // signals.
    if (changed.first != -1)
        emit dataChanged(index(changed.first), index(changed.last), changed.roles);
}

bool CCilpboardListModel::IsRowVisible(int row, bool is_quickpaste_view) const
{
    const CBData& d = rows.at(row);
    return is_quickpaste_view ? d.is_visible_qp : d.is_visible;
}

int CCilpboardListModel::NthVisibleRow(int from, int step, int count, bool is_quickpaste_view) const
{
    // count is the number of visible rows to pass over. With rows 3, 5, 6 and 8 visible, from 3,
    // step 1 and count 2 give 6; a walk off either end gives -1.
    for (int i = from; IsRow(i); i += step) {
        if (IsRowVisible(i, is_quickpaste_view) && count-- == 0)
            return i;
    }
    return -1;
}

int CCilpboardListModel::getNextVisibleRow(int i, bool is_quickpaste_view)
{
    // The search starts one past i, and qMax turns any start before the first row into row 0.
    return NthVisibleRow(qMax(i + 1, 0), 1, 0, is_quickpaste_view);
}

int CCilpboardListModel::getPrevVisibleRow(int i, bool is_quickpaste_view)
{
    // The search starts one before i, never past the last row, so from beyond the end it starts at
    // the last row.
    return NthVisibleRow(qMin(i - 1, rows.size() - 1), -1, 0, is_quickpaste_view);
}

int CCilpboardListModel::getVisibleStart(bool is_quickpaste_view)
{
    return NthVisibleRow(0, 1, 0, is_quickpaste_view);
}

int CCilpboardListModel::getVisibleEnd(bool is_quickpaste_view)
{
    return NthVisibleRow(rows.size() - 1, -1, 0, is_quickpaste_view);
}

int CCilpboardListModel::getPreviousPage(int item_cur, int item_t, bool is_quickpaste_view)
{
    // Goes item_t visible rows back from item_cur, counting item_cur itself when it is visible;
    // with too few rows it gives the first visible row.
    const int row = NthVisibleRow(qMin(item_cur, rows.size() - 1), -1, item_t, is_quickpaste_view);
    return row != -1 ? row : getVisibleStart(is_quickpaste_view);
}

int CCilpboardListModel::getNextPage(int item_cur, int item_t, bool is_quickpaste_view)
{
    // The same walk going forward, falling back to the last visible row.
    const int row = NthVisibleRow(qMax(item_cur, 0), 1, item_t, is_quickpaste_view);
    return row != -1 ? row : getVisibleEnd(is_quickpaste_view);
}

void CCilpboardListModel::moveRow2Top(int index, bool go2top4main)
{
    // Row 0 is already on top, and rows out of range are ignored.
    if (index <= 0 || index >= rows.size())
        return;
    WriteBackToClipboard(GetMimeFromCBData(rows.at(index)), go2top4main);
    moveSingleRow(index, 0);
}

void CCilpboardListModel::moveRow2Top(int index)
{
    moveRow2Top(index, false);
}

void CCilpboardListModel::updateSelection(QString md5, QString selected)
{
    const int row = indexOfMD5(md5);
    if (row != -1)
        updateData(row, selected, SelectedRole);
}

// Qt expects the destination of a downward move to be the row after the target.
bool CCilpboardListModel::moveSingleRow(int from, int to)
{
    if (from == to || !IsRow(from) || !IsRow(to))
        return false;
    // Moving row 1 to row 3 passes 4 as the destination, while moving row 3 to row 1 passes 1.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    rows.move(from, to);
    endMoveRows();
    return true;
}

// Each number stays on one row, the later one where a file or a peer gave it to
// two, and numbers past the ninth favourite are dropped.
void CCilpboardListModel::SortDataFavor()
{
    // Only pin lists carry favourites.
    if (!is_pin)
        return;
    // A later row with the same number overwrites the earlier one in the map, so a duplicated
    // number stays on the later row.
    QMap<int, int> favourites; // number -> row
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).fav_num != -1)
            favourites.insert(rows.at(i).fav_num, i);
    }
    // Map keys are sorted, so the largest numbers are dropped until nine remain.
    while (favourites.size() > CBData::kMaxFavourites)
        favourites.erase(std::prev(favourites.end()));
    // values() follows the numbers in ascending order, so kept[k] is the row with the (k+1)-th
    // smallest number.
    const QList<int> kept = favourites.values();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).fav_num != -1 && !kept.contains(i))
            updateData(i, -1, FavNumRole);
    }
    // Numbers are closed up to 1 to n in their old order, so favourites 2, 5 and 7 become 1, 2 and
    // 3.
    for (int k = 0; k < kept.size(); ++k) {
        if (rows.at(kept.at(k)).fav_num != k + 1)
            updateData(kept.at(k), k + 1, FavNumRole);
    }
    // Moving each one to the top from the highest number down leaves favourite 1 on row 0,
    // favourite 2 on row 1, and so on.
    for (int number = kept.size(); number >= 1; --number) {
        const auto it = std::find_if(rows.cbegin(), rows.cend(),
                                     [number](const CBData& d) { return d.fav_num == number; });
        const int row = int(it - rows.cbegin());
        if (row > 0)
            moveSingleRow(row, 0);
    }
    const int n = kept.size();
    // Signals only when the number of favourites changes.
    if (n != last_favor_num) {
        last_favor_num = n;
        emit last_favor_numChanged();
    }
}
