#include "clipboard/cclipboardmanager.h"

#include "clipboard/cclipboardabstract.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "platform/cosabstract.h"
#include "qmlbridge/cqmlhelper.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {
const QString kImagePlain = QStringLiteral("Image");
// Longer texts are never looked up as paths.
constexpr int kMaxPathLength = 259;

bool TakeMark(QMimeData* mime, const char* mark)
{
    if (mime->property(mark).toString().isEmpty())
        return false;
    mime->setProperty(mark, QVariant(QString("")));
    return true;
}
} // namespace

CClipboardManager::CClipboardManager(QObject* parent)
    : QObject(parent)
{
    m_model_pin.setPin(true);
    QDir().mkpath(HistoryFolderPath(false));
    QDir().mkpath(HistoryFolderPath(true));
    connect(OSServices()->GetClipboard(), &CClipboardAbstract::changed, this, &CClipboardManager::onClipboardChanged);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &CClipboardManager::onCBRowCountChanged);
    RegisterUrlListStreamOperators();
    qRegisterMetaType<CCilpboardListModel*>("CCilpboardListModel*");
}

void CClipboardManager::onClipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard)
        return;
    QMimeData* mime = OSServices()->GetClipboard()->mimeData();
    if (!mime)
        return;
    if (TakeMark(mime, "_internal_filter_")) {
        CheckGo2FirstRow(mime);
        return;
    }
    const CBData d = GetCBDataFromMime(mime);
    if (d.plain.isEmpty()) {
        qDebug() << "empty return from GetCBDataFromMime";
        return;
    }
    const int row = m_model.indexOfMD5(d.md5);
    if (row == -1) {
        m_model.prepend(d);
        CheckGo2FirstRow(mime);
    } else if (!m_model.moveSingleRow(row, 0)) {
        CheckGo2FirstRow(mime);
    }
}

void CClipboardManager::CheckGo2FirstRow(QMimeData* mime)
{
    if (TakeMark(mime, "_internal_roll2top4main_"))
        emit CSingleton<CQmlHelper>::Instance().sigGotoFirstIndex4Main();
}

// A growing history settles one row below the setting; a setting below one (or not
// a number) would lose every copy, so one row is always kept.
void CClipboardManager::onCBRowCountChanged()
{
    const int n = qMax(CSingleton<CSettingsHelper>::Instance().getIni("stack_max_item_count").toInt(), 1);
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
        d.type = CQmlTypes::Html;
        d.val = mime->html();
        d.plain = mime->text();
    } else if (mime->hasColor()) {
        d.type = CQmlTypes::Color;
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
        d.type = CQmlTypes::Text;
        d.val = mime->text();
        d.plain = mime->text();
        return d;
    }
    d.type = CQmlTypes::Urls;
    if (urls.isEmpty())
        return d;
    QStringList paths;
    CQmlHelper& helper = CSingleton<CQmlHelper>::Instance();
    for (const QUrl& url : urls)
        paths << helper.decodeLocalFileUrl(url);
    d.val = QVariant::fromValue(urls);
    d.plain = paths.join(", ");
    return d;
}

CBData CClipboardManager::FromImage(const QMimeData* mime)
{
    CBData d;
    const QImage img = qvariant_cast<QImage>(mime->imageData());
    d.type = CQmlTypes::Image;
    d.md5 = GetMd5(QVariant(img));
    d.val = d.md5;
    d.plain = kImagePlain;
    img.save(CSingleton<CQmlHelper>::Instance().getImgDataPathRaw(d.md5), "PNG", -1);
    return d;
}

// Only an absolute path is taken as a file: a relative name would resolve against
// whatever folder the program happened to be started in.
CBData CClipboardManager::FromText(const QString& text)
{
    CBData d;
    d.val = text;
    d.plain = text;
    const QColor color = CSingleton<CQmlHelper>::Instance().isColor(text);
    if (color.isValid()) {
        d.type = CQmlTypes::Color;
        d.val = color;
        return d;
    }
    const QString path = text.trimmed();
    if (path.size() <= kMaxPathLength && QFileInfo(path).isAbsolute() && QFileInfo::exists(path)) {
        d.type = CQmlTypes::Urls;
        d.val = QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(path)});
        return d;
    }
    d.type = CQmlTypes::Text;
    return d;
}

QMimeData* CClipboardManager::GetMimeFromCBData(const CBData& d)
{
    auto* mime = new QMimeData;
    switch (d.type) {
    case CQmlTypes::Urls: {
        const QList<QUrl> urls = d.val.value<QList<QUrl>>();
        mime->setUrls(urls);
        QString text;
        for (const QUrl& url : urls)
            text += url.toLocalFile() + ";";
        if (!text.isEmpty())
            mime->setText(text);
        break;
    }
    case CQmlTypes::Html:
        mime->setHtml(d.val.toString());
        mime->setText(d.plain);
        break;
    case CQmlTypes::Image: {
        const QString path = CSingleton<CQmlHelper>::Instance().getImgDataPathRaw(d.val.toString());
        mime->setImageData(path.isEmpty() ? QImage() : QImage(path));
        mime->setText(path);
        mime->setUrls({QUrl::fromLocalFile(path)});
        break;
    }
    case CQmlTypes::Color:
        mime->setColorData(QVariant(d.val.toString()));
        mime->setText(d.plain);
        break;
    case CQmlTypes::Text:
        mime->setText(d.val.toString());
        break;
    case CQmlTypes::Unknown:
        qDebug() << "GetMimeFromCBData unknown type" << d.type;
        break;
    default:
        break;
    }
    return mime;
}

void CClipboardManager::UpdateMime4RemoteImg(QMimeData* mime, const QUrl& url)
{
    mime->setText(url.toString());
    mime->setUrls({url});
}
