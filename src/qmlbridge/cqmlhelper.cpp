#include "qmlbridge/cqmlhelper.h"

#include "clipboard/cbdata.h"
#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "clipboard/itemmime.h"
#include "clipboard/itemtext.h"
#include "foundation/csingleton.h"
#include "platform/cosabstract.h"
#include "platform/x11/cosmac.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QTimer>

CQmlHelper::CQmlHelper(QObject* parent)
    : QObject(parent)
{
}

void ConnectHubSignals(CClipboardManager& manager, CQmlHelper& hub)
{
    QObject::connect(&manager, &CClipboardManager::sigGotoFirstIndex4Main, &hub, &CQmlHelper::sigGotoFirstIndex4Main);
    QObject::connect(&manager, &CClipboardManager::sigShowToast4Main, &hub, &CQmlHelper::sigShowToast4Main);
}

QColor CQmlHelper::isColor(QString text)
{
    return ColorOfText(text);
}

QString CQmlHelper::decodeLocalFileUrl(const QUrl& p)
{
    return PathOfFileUrl(p);
}

QString CQmlHelper::getImgDataPathRaw(const QString& name) const
{
    return ItemPicturePath(name);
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

    // The poller reports our write within one poll; the bound keeps a lost
    // report from holding the paste forever.
    QEventLoop loop;
    connect(OSServices()->GetClipboard(), &CClipboardAbstract::changed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kOwnWriteWaitMs, &loop, &QEventLoop::quit);
    WriteBackToClipboard(GetMimeFromCBData(model->Rows().at(index)), false);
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
