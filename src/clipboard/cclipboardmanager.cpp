#include "clipboard/cclipboardmanager.h"

#include "clipboard/cclipboardabstract.h"
#include "clipboard/cpictureencoder.h"
#include "clipboard/itemmime.h"
#include "clipboard/itemtext.h"
#include "clipboard/mimemarks.h"
#include "clipboard/unreadablehistory.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"
#include "platform/cosabstract.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {
// Longer texts are never looked up as paths.
constexpr int kMaxPathLength = 259;

// Password managers mark a copied password so that clipboard managers leave it out:
// it is never recorded, so it is neither saved nor offered to peers.
bool IsMarkedSecret(const QMimeData* mime)
{
    static const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    return mime->hasFormat(hint) && mime->data(hint) == "secret";
}

// A peer's file item names paths on the peer's disk. Here it is only their text, so
// it can neither be pasted as a local file nor be offered back to peers as one.
CBData LocalCopyOfPeerItem(const CBData& peer)
{
    if (peer.type != CBData::Urls)
        return peer;
    CBData d = peer;
    d.type = CBData::Text;
    d.val = peer.plain;
    d.md5 = GetMd5(d.val);
    return d;
}

} // namespace

CClipboardManager::CClipboardManager(QObject* parent)
    : QObject(parent)
{
    m_model_pin.setPin(true);
    // The lists and pictures are the user's own: private folders, an existing loose one tightened.
    HistoryFolderPath(false);
    HistoryFolderPath(true);
    connect(OSServices()->GetClipboard(), &CClipboardAbstract::changed, this, &CClipboardManager::onClipboardChanged);
    connect(&m_model_pin, &QAbstractItemModel::rowsRemoved, this, &CClipboardManager::ClearStalePinMarks);
    connect(&m_model, &CCilpboardListModel::sigRestored, this, &CClipboardManager::OnListRestored);
    connect(&m_model_pin, &CCilpboardListModel::sigRestored, this, &CClipboardManager::OnListRestored);
    RegisterItemValueTypes();
    qRegisterMetaType<CCilpboardListModel*>("CCilpboardListModel*");
    // Each picture already takes a second thread for hashing and storing its PNG.
    m_encoders.setMaxThreadCount(2);
}

void CClipboardManager::onClipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard)
        return;
    QMimeData* mime = OSServices()->GetClipboard()->mimeData();
    if (!mime)
        return;
    if (MimeMarks::Take(mime, MimeMarks::kFilter)) {
        CheckGo2FirstRow(mime);
        return;
    }
    if (IsMarkedSecret(mime)) {
        qDebug() << kLogSecretNotRecorded;
        return;
    }
    auto entry = std::make_shared<PendingRecord>();
    entry->mime = mime;
    entry->roll2top = !mime->property(MimeMarks::kRoll2Top4Main).toString().isEmpty();
    m_pending.append(entry);
    if (mime->hasUrls() || !mime->hasImage()) {
        entry->d = GetCBDataFromMime(mime);
        entry->ready.store(true);
        DrainPending();
    } else {
        EncodePicture(entry, mime);
    }
}

// The picture is encoded, hashed and stored on a worker; the entry is recorded,
// in its turn, once that is done.
void CClipboardManager::EncodePicture(const std::shared_ptr<PendingRecord>& entry, const QMimeData* mime)
{
    const QByteArray encoded = EncodedPicture(mime);
    const QImage img = encoded.isEmpty() ? qvariant_cast<QImage>(mime->imageData()) : QImage();
    const QString folder = HistoryFolderPath(false);
    const QStringList formats = mime->formats();
    m_encoders.start([this, entry, encoded, img, folder, formats]() mutable {
        entry->d = RecordPicture(std::move(encoded), std::move(img), folder, formats);
        entry->ready.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(this, &CClipboardManager::DrainPending, Qt::QueuedConnection);
    });
}

// Qt turns another program's picture into an image from the first image format it
// offers, PNG first; fetching those bytes here and decoding them on the worker gives
// the same image without decoding it on the GUI thread. A picture this program put
// on the clipboard is an image already: nothing is returned for it.
QByteArray CClipboardManager::EncodedPicture(const QMimeData* mime)
{
    static const QStringList image_formats = [] {
        QStringList formats;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            formats << "image/" + QString::fromLatin1(format.toLower());
        const int png = formats.indexOf("image/png");
        if (png > 0)
            formats.move(png, 0);
        return formats;
    }();
    const QStringList offered = mime->formats();
    for (const QString& format : image_formats) {
        if (!offered.contains(format))
            continue;
        const QByteArray bytes = mime->data(format);
        if (!bytes.isEmpty())
            return bytes;
    }
    return QByteArray();
}

void CClipboardManager::DrainPending()
{
    if (m_restoring)
        return;
    while (!m_pending.isEmpty() && m_pending.first()->ready.load(std::memory_order_acquire)) {
        const std::shared_ptr<PendingRecord> entry = m_pending.takeFirst();
        Record(*entry);
    }
}

void CClipboardManager::FinishPendingRecords()
{
    m_encoders.waitForDone();
    DrainPending();
}

void CClipboardManager::Record(PendingRecord& entry)
{
    if (entry.d.plain.isEmpty()) {
        qDebug() << "empty return from GetCBDataFromMime";
        return;
    }
    const int row = m_model.indexOfMD5(entry.d.md5);
    if (row != -1 && m_model.moveSingleRow(row, 0))
        return;
    if (row == -1)
        AddToHistory(entry.d);
    if (entry.mime)
        CheckGo2FirstRow(entry.mime);
    else if (entry.roll2top)
        emit sigGotoFirstIndex4Main();
}

void CClipboardManager::CheckGo2FirstRow(QMimeData* mime)
{
    if (MimeMarks::Take(mime, MimeMarks::kRoll2Top4Main))
        emit sigGotoFirstIndex4Main();
}

// The cap runs once the insertion has reached every view of the list: a row removed
// while views still hear of the insertion would leave them a row the list lacks.
void CClipboardManager::AddToHistory(const CBData& d)
{
    m_model.prepend(d);
    onCBRowCountChanged();
}

// A growing history settles one row below the setting; a setting below one (or not
// a number) would lose every copy, so one row is always kept.
void CClipboardManager::onCBRowCountChanged()
{
    const int n = qMax(CSingleton<CSettingsHelper>::Instance().getIni(SettingsKey::stack_max_item_count).toInt(), 1);
    const int r = m_model.rowCount();
    if (r >= n && r > 1)
        m_model.removeAt(r - 1);
}

CBData CClipboardManager::GetCBDataFromMime(const QMimeData* mime)
{
    CBData d;
    if (mime->hasUrls()) {
        d = FromUrls(mime);
    } else if (mime->hasImage()) {
        d = FromImage(mime);
    } else if (mime->hasHtml()) {
        // Rich text offered without its plain text still gets a row that reads and searches.
        // Each read of a format is a transfer from the owner: the HTML is fetched once.
        const QString html = mime->html();
        d.type = CBData::Html;
        d.val = html;
        d.plain = mime->text();
        if (d.plain.isEmpty())
            d.plain = PlainTextOfHtml(html);
    } else if (mime->hasColor()) {
        d.type = CBData::Color;
        d.val = mime->colorData();
        d.plain = mime->text();
    } else if (mime->hasText()) {
        d = FromText(mime->text());
    } else {
        qDebug() << "Unknown type" << mime->formats();
    }
    if (d.md5.isEmpty())
        d.md5 = GetMd5(d.val);
    return d;
}

CBData CClipboardManager::FromUrls(const QMimeData* mime)
{
    CBData d;
    const QList<QUrl> urls = mime->urls();
    const bool all_local = std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& u) { return u.isLocalFile(); });
    if (!all_local) {
        d.type = CBData::Text;
        d.val = mime->text();
        d.plain = mime->text();
        return d;
    }
    d.type = CBData::Urls;
    if (urls.isEmpty())
        return d;
    QStringList paths;
    for (const QUrl& url : urls)
        paths << PathOfFileUrl(url);
    d.val = QVariant::fromValue(urls);
    d.plain = paths.join(", ");
    return d;
}

CBData CClipboardManager::FromImage(const QMimeData* mime)
{
    return RecordPicture(QByteArray(), qvariant_cast<QImage>(mime->imageData()), HistoryFolderPath(false),
                         mime->formats());
}

// Bytes that claim to be a picture but don't decode would give an "Image" row with
// nothing to show or paste: such a content gives an empty record, which is not recorded.
CBData CClipboardManager::RecordPicture(QByteArray encoded, QImage img, const QString& folder,
                                        const QStringList& formats)
{
    if (!encoded.isEmpty()) {
        img = QImage::fromData(encoded);
        encoded = QByteArray();
    }
    if (img.isNull()) {
        qWarning() << __LINE__ << kLogRecordPictureFunction << kLogPictureNotDecoded << formats;
        return CBData();
    }
    return CPictureEncoder::Record(QByteArray(), std::move(img), folder);
}

// Only an absolute path is taken as a file: a relative name would resolve against
// whatever folder the program happened to be started in.
CBData CClipboardManager::FromText(const QString& text)
{
    CBData d;
    d.val = text;
    d.plain = text;
    const QColor color = ColorOfText(text);
    if (color.isValid()) {
        d.type = CBData::Color;
        d.val = color;
        return d;
    }
    const QStringView bare = QStringView(text).trimmed();
    const QString path = bare.size() <= kMaxPathLength ? bare.toString() : QString();
    if (!path.isEmpty() && QFileInfo(path).isAbsolute() && QFileInfo::exists(path)) {
        d.type = CBData::Urls;
        d.val = QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(path)});
        return d;
    }
    d.type = CBData::Text;
    return d;
}

void CClipboardManager::save2File()
{
    FinishRestore();
    FinishPendingRecords();
    for (bool pin : {false, true}) {
        CCilpboardListModel& model = pin ? m_model_pin : m_model;
        model.saveCurData();
        qDebug() << "save" << HistoryFilePath(pin);
    }
    // A list that could not be saved leaves an older file on disk, whose rows may
    // name pictures the list no longer holds: those stay until it is saved.
    if (!m_model.HasUnsavedChanges() && !m_model_pin.HasUnsavedChanges())
        RemoveUnusedPictures();
}

// The pictures an unreadable history or pin list put aside for the user may name
// are kept too.
void CClipboardManager::RemoveUnusedPictures()
{
    const QString folder = HistoryFolderPath(false);
    if (folder.isEmpty())
        return;
    QSet<QString> used{QString(kHistoryFileName)};
    for (const CCilpboardListModel* model : {&m_model, &m_model_pin}) {
        for (const CBData& d : model->Rows())
            used.insert(d.md5);
    }
    const QSet<QString> spared = PicturesOfPutAsideHistories();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& file : files) {
        if (!used.contains(file.baseName()) && !spared.contains(file.fileName()))
            QFile::remove(file.absoluteFilePath());
    }
}

// The clipboard's content at the start goes into the queue first, so that what is
// copied while the files are read lands above it.
void CClipboardManager::restoreFromFile()
{
    if (m_restoring)
        return;
    m_restoring = true;
    onClipboardChanged(QClipboard::Clipboard);
    m_model.RestoreInBackground(HistoryFilePath(false));
    m_model_pin.RestoreInBackground(HistoryFilePath(true));
}

void CClipboardManager::FinishRestore()
{
    m_model.FinishRestore();
    m_model_pin.FinishRestore();
}

void CClipboardManager::OnListRestored()
{
    if (!m_restoring || m_model.IsRestoring() || m_model_pin.IsRestoring())
        return;
    m_restoring = false;
    onCBRowCountChanged();
    QSet<QString> pinned;
    for (const CBData& d : m_model_pin.Rows())
        pinned.insert(d.md5);
    for (int i = 0; i < m_model.rowCount(); ++i) {
        if (pinned.contains(m_model.Rows().at(i).md5))
            m_model.updateData(i, true, CCilpboardListModel::PinStatusRole);
    }
    const int restored_rows = m_model.rowCount();
    DrainPending();
    if (m_sync_when_restored) {
        m_sync_when_restored = false;
        const QMimeData* mime = OSServices()->GetClipboard()->mimeData();
        if (!mime || mime->formats().isEmpty())
            syncModel2Clipboard();
    }
    qDebug() << kLogHistoryRestored << restored_rows << m_model_pin.rowCount();
    emit sigHistoryRestored();
}

void CClipboardManager::syncModel2Clipboard()
{
    if (m_restoring) {
        m_sync_when_restored = true;
        return;
    }
    if (m_model.rowCount() == 0)
        return;
    WriteBackToClipboard(GetMimeFromCBData(m_model.Rows().at(0)), false);
}

// A peer's picture is copied into the cache first, so the content built from the
// item finds it there.
void CClipboardManager::copyRemoteItem2Main(CCilpboardListModel* model, int index)
{
    if (!model) {
        qWarning() << kLogCopyRemoteNoModel << kLogCopyRemoteFunction;
        return;
    }
    if (index < 0 || index >= model->rowCount())
        return;
    if (!IsMd5Text(model->Rows().at(index).md5)) {
        qWarning() << __LINE__ << kLogCopyRemoteFunction << kLogNoValidIdentity;
        return;
    }
    const CBData copy = LocalCopyOfPeerItem(model->Rows().at(index));
    const int row = m_model.indexOfMD5(copy.md5);
    if (row != -1) {
        m_model.moveRow2Top(row, true);
        return;
    }
    const bool image = copy.type == CBData::Image;
    const QUrl peer_url = image ? model->getImgUrl(copy.md5) : QUrl();
    const QString cached = ItemPicturePath(copy.md5);
    if (image && !QFile::exists(cached))
        QFile::copy(peer_url.toLocalFile(), cached);
    QMimeData* mime = GetMimeFromCBData(copy);
    if (image)
        UpdateMime4RemoteImg(mime, peer_url);
    WriteBackToClipboard(mime, true);
    AddToHistory(copy);
}

int CClipboardManager::HighestFavourite() const
{
    int highest = 0;
    for (const CBData& d : m_model_pin.Rows())
        highest = qMax(highest, d.fav_num);
    return highest;
}

// A copied favourite number is kept only while it is free and within 1..9.
void CClipboardManager::pinItem(int real_index)
{
    if (real_index < 0 || real_index >= m_model.rowCount()) {
        qWarning() << kLogPinItemBadRow << kLogPinItemFunction << real_index;
        return;
    }
    CBData copy = m_model.Rows().at(real_index);
    if (m_model_pin.indexOfMD5(copy.md5) != -1) {
        pinRmItem(&m_model, real_index);
        return;
    }
    if (copy.fav_num < 1) {
        copy.fav_num = -1;
    } else {
        const bool taken = std::any_of(m_model_pin.Rows().cbegin(), m_model_pin.Rows().cend(),
                                       [&](const CBData& d) { return d.fav_num == copy.fav_num; });
        const int highest = HighestFavourite();
        if (taken || copy.fav_num > CBData::kMaxFavourites)
            copy.fav_num = highest < CBData::kMaxFavourites ? highest + 1 : -1;
    }
    m_model.updateData(real_index, true, CCilpboardListModel::PinStatusRole);
    m_model_pin.prepend(copy);
    m_model_pin.SortDataFavor();
}

void CClipboardManager::pinRmItem(CCilpboardListModel* model, int real_index)
{
    if (!model)
        return;
    if (model->isPin()) {
        if (real_index < 0 || real_index >= m_model_pin.rowCount())
            return;
        const CBData copy = m_model_pin.Rows().at(real_index);
        m_model.updateData(m_model.indexOfMD5(copy.md5), false, CCilpboardListModel::PinStatusRole);
        m_model_pin.removeAt(real_index);
        if (copy.fav_num != -1)
            m_model_pin.SortDataFavor();
        return;
    }
    if (real_index < 0 || real_index >= m_model.rowCount())
        return;
    const int row = m_model_pin.indexOfMD5(m_model.getMd5(real_index));
    if (row != -1)
        m_model_pin.removeAt(row);
    else
        qWarning() << kLogPinRmItemNotPinned << kLogPinRmItemFunction << "false" << real_index;
    m_model.updateData(real_index, false, CCilpboardListModel::PinStatusRole);
}

void CClipboardManager::ClearStalePinMarks()
{
    QSet<QString> pinned;
    for (const CBData& d : m_model_pin.Rows())
        pinned.insert(d.md5);
    const QVector<CBData>& rows = m_model.Rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).pin_status && !pinned.contains(rows.at(i).md5))
            m_model.updateData(i, false, CCilpboardListModel::PinStatusRole);
    }
}

void CClipboardManager::copyPinItem2Main(int pin_index)
{
    if (pin_index < 0 || pin_index >= m_model_pin.rowCount())
        return;
    CBData copy = m_model_pin.Rows().at(pin_index);
    const int row = m_model.indexOfMD5(copy.md5);
    if (row != -1) {
        m_model.moveRow2Top(row, true);
        return;
    }
    WriteBackToClipboard(GetMimeFromCBData(copy), true);
    copy.pin_status = true;
    AddToHistory(copy);
}

void CClipboardManager::setIndexFavor(int pin_model_index)
{
    if (pin_model_index < 0 || pin_model_index >= m_model_pin.rowCount())
        return;
    if (m_model_pin.getFav(pin_model_index) != -1) {
        m_model_pin.updateData(pin_model_index, -1, CCilpboardListModel::FavNumRole);
        m_model_pin.SortDataFavor();
        return;
    }
    const int highest = HighestFavourite();
    if (highest >= CBData::kMaxFavourites) {
        emit sigShowToast4Main(QCoreApplication::translate("Global", "You may have 9 favorite items at max."));
        return;
    }
    m_model_pin.updateData(pin_model_index, highest + 1, CCilpboardListModel::FavNumRole);
    m_model_pin.SortDataFavor();
}
