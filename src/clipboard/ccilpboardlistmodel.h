#pragma once

#include "clipboard/cbdata.h"

#include <QAbstractListModel>
#include <QRegExp>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <memory>
struct WholeFileSave;

// The rows of one clipboard list: the history, the pin list or a peer's history.
class CCilpboardListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int last_favor_num MEMBER last_favor_num NOTIFY last_favor_numChanged)
public:
    enum Roles {
        PlainRole = Qt::UserRole + 1,
        ValRole,
        TypeRole,
        PinStatusRole,
        IsVisibleRole,
        IsVisibleQpRole,
        SelectedRole,
        Md5Role,
        FavNumRole,
        FilterIndexRole,
    };

    explicit CCilpboardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The role names of every such list.
    static QHash<int, QByteArray> RoleNames();

    // Saves the model to its own file now (a local model; a peer's list has none).
    Q_INVOKABLE void saveCurData();
    Q_INVOKABLE void filterText(QString key);
    Q_INVOKABLE void filterTextQuickPaste(QString key);
    // Puts the row back on the clipboard (not recorded again) and moves it to the top.
    Q_INVOKABLE void moveRow2Top(int index, bool go2top4main);
    Q_INVOKABLE void moveRow2Top(int index);
    Q_INVOKABLE void updateSelection(QString md5, QString selected);
    Q_INVOKABLE void removeItem(int index);
    Q_INVOKABLE void resetModelData();
    Q_INVOKABLE int getImgCount();
    Q_INVOKABLE int getTextCount();
    Q_INVOKABLE int getOthersCount();
    Q_INVOKABLE int getType(int index);
    Q_INVOKABLE QVariant getVal(int index);
    Q_INVOKABLE QString getPlain(int index);
    Q_INVOKABLE QString getSelection(int index);
    Q_INVOKABLE QString getMd5(int index);
    Q_INVOKABLE bool isVisible(int index);
    Q_INVOKABLE bool isVisibleQp(int index);
    // The row that F1 .. F8 (n = 1 .. 8) paste in the quick-paste view: the one
    // the view's search shows with that label; -1 when none does.
    Q_INVOKABLE int rowOfFunctionKey(int n) const;
    Q_INVOKABLE bool isPinned(int index);
    Q_INVOKABLE int getFav(int index);
    // First row holding md5, or -1.
    Q_INVOKABLE int indexOfMD5(QString md5);
    Q_INVOKABLE int getNextVisibleRow(int i, bool is_quickpaste_view);
    Q_INVOKABLE int getPrevVisibleRow(int i, bool is_quickpaste_view);
    Q_INVOKABLE int getVisibleStart(bool is_quickpaste_view);
    Q_INVOKABLE int getVisibleEnd(bool is_quickpaste_view);
    // The item_t-th visible row counted from item_cur towards the top (or the bottom).
    Q_INVOKABLE int getPreviousPage(int item_cur, int item_t, bool is_quickpaste_view);
    Q_INVOKABLE int getNextPage(int item_cur, int item_t, bool is_quickpaste_view);
    Q_INVOKABLE QString getIp();
    Q_INVOKABLE void setIp(QString address);
    Q_INVOKABLE bool isLocal();
    Q_INVOKABLE void setLocal(bool local);
    Q_INVOKABLE bool isPin();
    Q_INVOKABLE void setPin(bool pin);
    Q_INVOKABLE int rowCount() const;
    Q_INVOKABLE bool isImgExists(QString md5);
    Q_INVOKABLE QUrl getImgUrl(QString md5);

    // Writes one field; a view hears of it only when the value really changed.
    bool updateData(int row, const QVariant& value, int role);
    void prepend(const CBData& d);
    void removeAt(int i);
    void rmRows(int first, int last);
    CBData takeAt(int i);
    // Replaces the rows; meant for an empty model.
    void initData(const QVector<CBData>& v);
    void clear();
    void CheckTimer();
    // Shows every row in the main (IsVisibleRole) or quick-paste (IsVisibleQpRole) filter.
    void HandleEmptyFilter(int role);
    // The rows as they are (a cheap shared copy).
    const QVector<CBData>& Rows() const { return rows; }

    bool moveSingleRow(int from, int to);
    // Numbers the pin list's favourites 1..n without gaps and puts them on top in that order.
    void SortDataFavor();

    // The rows to the history file at path, and back (CHistoryFile holds the format).
    // An unreadable or damaged file of a local model is kept under another name.
    void Save2FileHelper(const QString& path);
    bool RestoreFromFile(const QString& path);
    // Empties the model and reads the history file at path on a worker thread, so that a
    // long file never holds up the event loop; the rows read go in below any rows the model
    // got meanwhile (they came later), in one insertion, and sigRestored follows. A restore
    // under way is left to finish.
    void RestoreInBackground(const QString& path);
    // Puts in the rows of a restore under way now, waiting for their reading if need be.
    void FinishRestore();
    bool IsRestoring() const { return restore != nullptr; }
    // Writes the rows as they are now to the model's own file on a worker thread, so
    // that a long list never holds up the views; the writes keep their order.
    void SaveInBackground();
    // Waits until every save started in the background is on disk.
    void FinishBackgroundSaves();
    // True while a change is not on disk yet: a save is awaited, or the last one failed
    // and is tried again.
    bool HasUnsavedChanges() const { return unsaved; }
    // The pause the awaited save of the model's own file waits, in ms; -1 when none is.
    int PendingSaveDelayMs() const { return save_timer.isActive() ? save_timer.interval() : -1; }
    // How long the last save of the model's own file took, in ms.
    qint64 LastSaveMs() const { return last_save_ms; }
    // The pause after a change before the model's own file is saved, given how long the
    // last save took: a crash loses little, and a large list is not written over and over.
    static int SavePauseMs(qint64 last_save_ms);

signals:
    void last_favor_numChanged();
    void sigQPFilterNoItemVisible(bool all_hidden);
    void sigRowChanged();
    void sigRowChangedInstant();
    // A restore in the background has put its rows in (or found none to put in).
    void sigRestored();

public slots:
    void UpdateMaxItemCount(int sz);
    void DelayedRowChanged();

private:
    // Rows 0..8 are pasted by digit keys, the later ones by F1 .. F8.
    static constexpr int kFirstFunctionKeyRow = 9;
    static constexpr int kFunctionKeys = 8;
    // The rows a bulk change touched, from the first to the last, and the roles it wrote.
    struct ChangedRows
    {
        int first = -1;
        int last = -1;
        QVector<int> roles;
        void Note(int row, int role, bool changed);
    };
    // Writes is_visible or is_visible_qp (by role); true when the value changed.
    static bool SetVisible(CBData& d, int role, bool visible);
    void HandleEmptyFilter(int role, ChangedRows& changed);
    void Announce(const ChangedRows& changed);
    bool IsRow(int row) const { return row >= 0 && row < rows.size(); }
    bool IsRowVisible(int row, bool is_quickpaste_view) const;
    bool Matches(const CBData& d) const { return filter.indexIn(d.plain, 0) != -1; }
    // Walks from row `from` by `step` and returns the count-th visible row met (0 = the first), or -1.
    int NthVisibleRow(int from, int step, int count, bool is_quickpaste_view) const;
    struct RestoreJob;
    // Opens and reads the job's file; any thread.
    static void ReadRestoreJob(RestoreJob& job);
    // Puts the rows read in below the model's rows; the result RestoreFromFile reports.
    bool ApplyRestoreJob(const RestoreJob& job);
    // Keeps an unreadable local history file under another name so no save overwrites it.
    void KeepUnreadableFile(const QString& path);
    // After a change, the model's own file is saved once the changes have paused.
    void ScheduleSave();
    void SaveIfChanged();
    // A save of the model's own file begins (its number) and ends.
    quint32 BeginOwnSave();
    void EndOwnSave(quint32 serial, const QString& path, const WholeFileSave& result);

    int last_favor_num = -1;
    QRegExp filter;
    QVector<CBData> rows;
    bool is_local = true;
    QString ip;
    bool is_pin = false;
    quint8 change_count = 0;
    QTimer row_change_timer;
    // A change not yet on disk, the pause awaited before it is saved, and how long the
    // last save of the model's own file took.
    bool unsaved = false;
    QTimer save_timer;
    qint64 last_save_ms = 0;
    // The number of the latest save of the model's own file, and whether saves have
    // failed since the last one that worked (said once in the log, not at every try).
    quint32 save_serial = 0;
    bool save_failing = false;
    // One thread: the background saves reach the file in the order they were made.
    // Last member, so it has finished before anything else of the model goes.
    QThreadPool save_writer;
    // The restore under way, if any, and the thread that reads its file; the reader is
    // destroyed first, so no reading outlives the model.
    std::shared_ptr<RestoreJob> restore;
    QThreadPool restore_reader;

public:
    // Log texts (tests look for them): the number that opens the warning of a history
    // file that cannot be opened; CHistoryFile holds the others of the file.
    static constexpr int kLogRestoreNotOpened = 574;
    // The line once the model's own file is saved again after saves failed.
    static constexpr char kLogSavedAgain[] = "saved again after failed saves:";
};
