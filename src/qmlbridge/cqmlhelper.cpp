#include "qmlbridge/cqmlhelper.h"

#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csingleton.h"
#include "platform/cosabstract.h"
#include "platform/cosmac.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

// One channel of rgb() or rgba(); written with "%" it is a share of 255, so 50% is 128.
int Channel(QString part)
{
    part = part.trimmed();
    if (part.endsWith('%')) {
        part.chop(1);
        return qBound(0, qRound(part.trimmed().toInt() * 255 / 100.0), 255);
    }
    return part.toInt();
}

} // namespace

CQmlHelper::CQmlHelper(QObject* parent)
    : QObject(parent)
{
}

QColor CQmlHelper::isColor(QString text)
{
    static const QRegularExpression hex("^#([A-Fa-f0-9]{6}|[A-Fa-f0-9]{3})$");
    static const QRegularExpression rgb(
        "^rgb\\(\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?"
        "\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*\\)$");
    static const QRegularExpression rgba(
        "^rgba\\(\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?"
        "\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*,\\s*((0.[1-9])|[01])\\s*\\)$");

    text = text.trimmed();
    QColor color;
    if (text.isEmpty())
        return color;

    if (hex.match(text).hasMatch())
        return QColor(text);

    const bool isRgb = rgb.match(text).hasMatch();
    const bool isRgba = !isRgb && rgba.match(text).hasMatch();
    if (!isRgb && !isRgba)
        return color;

    QString body = text;
    body.remove(isRgb ? "rgb(" : "rgba(", Qt::CaseInsensitive);
    body.remove(')');
    const QStringList parts = body.split(',', Qt::KeepEmptyParts);
    color.setRgb(Channel(parts.value(0)), Channel(parts.value(1)), Channel(parts.value(2)));
    if (isRgba)
        color.setAlphaF(parts.value(3).trimmed().toDouble());
    return color;
}

// toLocalFile decodes every escape once, so a name such as "100%.txt" stays as it is.
QString CQmlHelper::decodeLocalFileUrl(const QUrl& p)
{
    if (!p.isLocalFile())
        return p.toString();
    QString path = p.toLocalFile();
    if (path.size() >= 5 && path[0] == '/' && path[1].isLetter() && path[2] == ':' && path[3] == '/')
        path.remove(0, 1);
    return path;
}

QString CQmlHelper::getImgDataPathRaw(const QString& name) const
{
    if (!IsMd5Text(name))
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/" + "clipboard/" + name + ".png";
}

// Paste from quick paste and copy operations.

namespace {

// The wait of a quick paste for its own clipboard write to be reported.
constexpr int kOwnWriteWaitMs = 1000;

// Reads a picture no larger than 900 x 600 as it is shown (turned by its
// orientation tag); the reader scales while decoding where it can. The bound is
// turned back into the stored orientation, which the reader scales.
QImage ReadPictureForClipboard(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize shown = reader.size();
    if (quarterTurn)
        shown.transpose();
    if (shown.height() > 600 || shown.width() > 900) {
        QSize scaled = shown.scaled(900, 600, Qt::KeepAspectRatio);
        if (quarterTurn)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (!image.isNull())
        image.setDevicePixelRatio(2.0);
    return image;
}

} // namespace

void CQmlHelper::qpWndAbout2Show()
{
    if (auto* os = qobject_cast<COSMac*>(OSServices()))
        os->UpdateLastRunningApp();
}

void CQmlHelper::pasteFromQuickPaste(CCilpboardListModel* model, int index)
{
    if (m_quick_paste_running || !model || index < 0 || index >= model->rowCount())
        return;
    CCilpboardListModel& history = CSingleton<CClipboardManager>::Instance().m_model;
    const bool onClipboard =
        model == &history ? index == 0 : history.rowCount() > 0 && model->getMd5(index) == history.getMd5(0);
    m_quick_paste_running = true;
    if (onClipboard) {
        OSServices()->Paste();
        m_quick_paste_running = false;
        return;
    }

    CClipboardAbstract* clipboard = OSServices()->GetClipboard();
    QMimeData* mime = CClipboardManager::GetMimeFromCBData(model->Rows().at(index));
    mime->setProperty("_internal_filter_", QVariant(QString("true")));
    // The poller reports our write within one poll; the bound keeps a lost
    // report from holding the paste forever.
    QEventLoop loop;
    connect(clipboard, &CClipboardAbstract::changed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kOwnWriteWaitMs, &loop, &QEventLoop::quit);
    clipboard->setMimeData(mime, false);
    loop.exec();

    OSServices()->Paste();
    QTimer::singleShot(200, this, [this] {
        CSingleton<CClipboardManager>::Instance().syncModel2Clipboard();
        m_quick_paste_running = false;
    });
}

void CQmlHelper::copyPlainText(QString text)
{
    OSServices()->GetClipboard()->setText(text, true);
}

void CQmlHelper::copyHtml(QString text)
{
    OSServices()->GetClipboard()->setHtml(text, true);
}

void CQmlHelper::copyImgFromUrl(CCilpboardListModel* m, int index)
{
    if (!m || index < 0 || index >= m->rowCount())
        return;
    const QList<QUrl> urls = m->getVal(index).value<QList<QUrl>>();
    if (urls.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    const QImage image = ReadPictureForClipboard(urls.first().toLocalFile());
    // A picture that can't be read leaves the clipboard as it was.
    if (!image.isNull())
        OSServices()->GetClipboard()->setImg(image, true);
    QGuiApplication::restoreOverrideCursor();
}
