#pragma once

#include "clipboard/ccilpboardlistmodel.h"

#include <QClipboard>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>

class QMimeData;

// Turns clipboard contents into items of the history and items back into
// clipboard contents; owns the history and the pin list.
class CClipboardManager : public QObject
{
    Q_OBJECT
public:
    explicit CClipboardManager(QObject* parent = nullptr);

    // A record for a clipboard content; a picture is also stored as its PNG file.
    static CBData GetCBDataFromMime(const QMimeData* mime);
    // Acts once on the roll-to-top mark of a content: the main list goes to its first row.
    void CheckGo2FirstRow(QMimeData* mime);
    // Puts a new row on top of the history and keeps the history within its length.
    void AddToHistory(const CBData& d);

    CCilpboardListModel m_model;
    CCilpboardListModel m_model_pin;

signals:
    void sigDuplicateTopSet();
    void sigSetFavorFailed();
    // Notices for the main window; the layer above passes them on through its signal hub.
    void sigGotoFirstIndex4Main();
    void sigShowToast4Main(QString msg);
    // Both lists are read and what was copied meanwhile is recorded.
    void sigHistoryRestored();

public slots:
    void onClipboardChanged(QClipboard::Mode mode);
    void onCBRowCountChanged();

public:
    // Records every picture still being encoded, so nothing copied is missing from a save.
    void FinishPendingRecords();
    // Saves both lists and deletes the pictures no item uses any more.
    Q_INVOKABLE void save2File();
    // Restores both lists, marks the pinned history rows and records the current clipboard.
    // The files are read on a worker: the lists fill once the event loop runs, and what is
    // copied meanwhile is recorded then, in order, on top of the restored rows.
    Q_INVOKABLE void restoreFromFile();
    // Waits for a restore under way and completes it now.
    void FinishRestore();
    bool IsRestoring() const { return m_restoring; }
    // Puts the newest history item back on the clipboard without recording it again.
    Q_INVOKABLE void syncModel2Clipboard();
    Q_INVOKABLE void copyRemoteItem2Main(CCilpboardListModel* model, int index);
    // Pins a history row, or unpins it when it is pinned already.
    Q_INVOKABLE void pinItem(int real_index);
    // Unpins a row of the pin list (model is the pin list) or of the history.
    Q_INVOKABLE void pinRmItem(CCilpboardListModel* model, int real_index);
    Q_INVOKABLE void copyPinItem2Main(int pin_index);
    // Gives a pin row the next favourite number, or takes its number away.
    Q_INVOKABLE void setIndexFavor(int pin_model_index);

private:
    // One clipboard change waiting to be recorded. Changes are recorded in the order they
    // happened: a picture is encoded on a worker thread and holds back what came after it.
    struct PendingRecord
    {
        CBData d;
        QPointer<QMimeData> mime;
        bool roll2top = false;
        std::atomic<bool> ready{false};
    };

    void EncodePicture(const std::shared_ptr<PendingRecord>& entry, const QMimeData* mime);
    static QByteArray EncodedPicture(const QMimeData* mime);
    void DrainPending();
    void OnListRestored();
    void Record(PendingRecord& entry);
    int HighestFavourite() const;
    // A history row shows as pinned only while the pin list holds its item; clearing
    // the pin list at once ("Delete all") must not leave marks behind.
    void ClearStalePinMarks();
    void RemoveUnusedPictures();
    static CBData FromUrls(const QMimeData* mime);
    static CBData FromImage(const QMimeData* mime);
    static CBData RecordPicture(QByteArray encoded, QImage img, const QString& folder, const QStringList& formats);
    static CBData FromText(const QString& text);

    QList<std::shared_ptr<PendingRecord>> m_pending;
    // While the lists are restored, changes wait in m_pending; the newest item goes back
    // on an empty clipboard once there is one.
    bool m_restoring = false;
    bool m_sync_when_restored = false;
    // Last member: destroyed first, it waits for the pictures being encoded.
    QThreadPool m_encoders;

public:
    // Log texts (tests look for them): the number and the function that open a warning.
    static constexpr int kLogPinItemBadRow = 238;
    static constexpr char kLogPinItemFunction[] = "void CClipboardManager::pinItem(int)";
    static constexpr int kLogPinRmItemNotPinned = 273;
    static constexpr char kLogPinRmItemFunction[] = "void CClipboardManager::pinRmItem(CCilpboardListModel *, int)";
    static constexpr int kLogCopyRemoteNoModel = 334;
    static constexpr char kLogCopyRemoteFunction[] =
        "void CClipboardManager::copyRemoteItem2Main(CCilpboardListModel *, int)";
    static constexpr char kLogNoValidIdentity[] = "item without a valid identity refused";
    // After the line number and this function: the text, then the content's formats.
    static constexpr char kLogRecordPictureFunction[] =
        "static CBData CClipboardManager::RecordPicture(QByteArray, QImage, const QString &, const QStringList &)";
    static constexpr char kLogPictureNotDecoded[] = "picture that does not decode not recorded";
    // Followed by the rows of the history and of the pin list, once both are there.
    static constexpr char kLogHistoryRestored[] = "history restored";
    static constexpr char kLogSecretNotRecorded[] = "content marked secret by a password manager not recorded";
};
