#include "qmlbridge/cqmlhelper.h"

#include <algorithm>

#include "clipboard/cbdata.h"
#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "clipboard/itemmime.h"
#include "clipboard/itemtext.h"
#include "foundation/cfiledialog.h"
#include "foundation/common.h"
#include "foundation/csingleton.h"
#include "platform/cosabstract.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeySequence>
#include <QMimeData>
#include <QProcess>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <cmath>

CQmlHelper::CQmlHelper(QObject* parent)
    : QObject(parent)
{
    // As the clipboard's newest item goes back after a quick paste.
    m_selection_give_back.setSingleShot(true);
    m_selection_give_back.setInterval(kGiveBackAfterPasteMs);
    connect(&m_selection_give_back, &QTimer::timeout, this, &CQmlHelper::GiveBackSelection);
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

// Formatting, text and file utilities.

namespace {

// A preview head stays a few short lines, however long the text's lines are.
constexpr int kHeadChars = 840;
constexpr int kHeadLines = 7;
// A picture's pixel count above which it is not decoded at all: readers such as
// PNG's decode the whole picture whatever scaled size is asked.
constexpr qint64 kMaxPictureProbePixels = 256LL * 1000 * 1000;

// The text's lines, each cut to kHeadChars and followed by "\n", up to and
// including the `count`-th line that `counts` accepts; the text is read no
// further than that.
QString HeadLines(const QString& text, const std::function<bool(QStringView)>& counts, int count)
{
    QString head;
    int start = 0;
    int counted = 0;
    while (start <= text.size() && counted < count && head.size() < TextBounds::kPreviewChars) {
        int end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        head += line.left(kHeadChars);
        head += QLatin1Char('\n');
        if (counts(line))
            ++counted;
        start = end + 1;
    }
    return head;
}

// Percentages as the colour preview writes them: Qt's fraction x 100, truncated.
int Percent(qreal fraction)
{
    return int(fraction * 100);
}

// A name that stays inside the folder it is joined to.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
        && !name.contains(QChar(0));
}

QString PinFilePath(int index)
{
    CCilpboardListModel& pins = CSingleton<CClipboardManager>::Instance().m_model_pin;
    if (index < 0 || index >= pins.rowCount())
        return QString();
    // The identity becomes a name filter: anything but hex digits could widen it.
    const QString md5 = pins.getMd5(index);
    if (!IsMd5Text(md5))
        return QString();
    const QString folder = HistoryFolderPath(true);
    if (folder.isEmpty())
        return QString();
    const QFileInfoList found = QDir(folder).entryInfoList({md5 + ".*"});
    return found.isEmpty() ? QString() : found.first().absoluteFilePath();
}

} // namespace

QString CQmlHelper::getHex(QColor c)
{
    return c.name();
}

QString CQmlHelper::getRGB(QColor c)
{
    return QString("rgb( %1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString CQmlHelper::getHSV(QColor c)
{
    qreal h = 0, s = 0, v = 0;
    c.getHsvF(&h, &s, &v);
    return QString("hsv( %1%, %2%, %3%)").arg(Percent(h)).arg(Percent(s)).arg(Percent(v));
}

QString CQmlHelper::getHSL(QColor c)
{
    qreal h = 0, s = 0, l = 0;
    c.getHslF(&h, &s, &l);
    return QString("hsl( %1%, %2%, %3%)").arg(Percent(h)).arg(Percent(s)).arg(Percent(l));
}

QString CQmlHelper::getCMYK(QColor c)
{
    qreal cyan = 0, magenta = 0, yellow = 0, black = 0;
    c.getCmykF(&cyan, &magenta, &yellow, &black);
    return QString("cmyk( %1%, %2%, %3%, %4%)")
        .arg(Percent(cyan))
        .arg(Percent(magenta))
        .arg(Percent(yellow))
        .arg(Percent(black));
}

QString CQmlHelper::getName(QColor c)
{
    const QStringList names = QColor::colorNames();
    for (const QString& name : names) {
        if (QColor(name) == c)
            return name;
    }
    return QString();
}

QColor CQmlHelper::legibleTextOn(QColor background)
{
    const auto linear = [](qreal channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const qreal luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF())
        + 0.0722 * linear(background.blueF());
    // Contrast with black (luminance + 0.05) / 0.05 against white's 1.05 / (luminance + 0.05).
    const qreal on_black = (luminance + 0.05) / 0.05;
    const qreal on_white = 1.05 / (luminance + 0.05);
    return on_black >= on_white ? QColor(Qt::black) : QColor(Qt::white);
}

// A row shows one line: the head of a long text is all it lays out.
QString CQmlHelper::simplified(QString plain)
{
    return RowText(plain);
}

QString CQmlHelper::convertHtml2Plain(QString html)
{
    return PlainTextOfHtml(html);
}

QString CQmlHelper::getTextHead(QString text, bool is_html)
{
    if (!is_html) {
        const QString head = text.left(kHeadChars);
        if (!head.contains('\n'))
            return head;
        return HeadLines(
            text, [](QStringView) { return true; }, kHeadLines);
    }
    // The head's length is bounded too: HTML may hold no "<pre" lines, or few line breaks.
    QString head = HeadLines(
        text, [](QStringView line) { return line.startsWith(QLatin1String("<pre style=")); }, kHeadLines);
    head = ViewableHtml(TextHead(head, TextBounds::kPreviewChars));
    if (!head.endsWith(QLatin1String("</body></html>\n")))
        head += "</body></html>";
    return head;
}

QString CQmlHelper::getPreviewHead(QString text, bool is_html)
{
    const QString head = TextHead(text, TextBounds::kPreviewChars);
    return is_html ? ViewableHtml(head) : head;
}

int CQmlHelper::previewChars() const
{
    return TextBounds::kPreviewChars;
}

QString CQmlHelper::getFileName(QString path)
{
    return QFileInfo(path).fileName();
}

bool CQmlHelper::isUrlExists(QUrl p)
{
    return !p.isLocalFile() || QFile::exists(p.toLocalFile());
}

bool CQmlHelper::isWebUrl(QString text)
{
    static const QRegularExpression web("[a-zA-z]+://[^\\s]*");
    text = text.trimmed();
    if (text.isEmpty() || text.contains('\n') || text.contains(' '))
        return false;
    return web.match(text).hasMatch();
}

bool CQmlHelper::isEmailUrl(QString text)
{
    static const QRegularExpression mail("(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]+$)");
    text = text.trimmed();
    // An address has no blanks: a long text is turned down at its first one, before the
    // expression reads all of it.
    const bool has_blank = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    return !text.isEmpty() && !has_blank && mail.match(text).hasMatch();
}

bool CQmlHelper::isRichText(QString text)
{
    return Qt::mightBeRichText(text);
}

bool CQmlHelper::isSinglePixUrl(QVariant v)
{
    const QList<QUrl> urls = v.value<QList<QUrl>>();
    if (urls.size() != 1)
        return false;
    QImageReader reader(urls.first().toLocalFile());
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.width() <= 0 || size.height() <= 0 || pixels > kMaxPictureProbePixels)
        return false;
    reader.setScaledSize(QSize(1, 1));
    return !reader.read().isNull();
}

bool CQmlHelper::revealInExplorer(QVariant var)
{
    const QList<QUrl> urls = var.userType() == QMetaType::QString ? QList<QUrl>{QUrl::fromLocalFile(var.toString())}
                                                                  : var.value<QList<QUrl>>();
    if (urls.isEmpty()) {
        qWarning() << kLogNothingToReveal << kLogRevealFunction << var;
        return false;
    }
    return OSServices()->RevealInExplorer(urls);
}

bool CQmlHelper::revealInExplorerFromPin(int index)
{
    const QString path = PinFilePath(index);
    QList<QUrl> urls;
    if (!path.isEmpty())
        urls << QUrl::fromLocalFile(path);
    return revealInExplorer(QVariant::fromValue(urls));
}

void CQmlHelper::openWithDefFromPin(int index)
{
    const QString path = PinFilePath(index);
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool CQmlHelper::quicklook(QString app_path, QString args)
{
    QStringList arguments = QProcess::splitCommand(app_path);
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    arguments << args;
    return QProcess::startDetached(program, arguments);
}

QString CQmlHelper::getPortableTextFromKey(int key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

QString CQmlHelper::getSavingPath(QString file_name)
{
    return CFileDialog::GetSaveDirPath(nullptr, QCoreApplication::translate("Global", "Please choose a url"), file_name,
                                       QString(), nullptr, QFileDialog::Options());
}

void CQmlHelper::moveDownloadedFile(QString ip, QString file_name, QString path_des)
{
    // Both the address and the name arrive from a peer.
    if (!IsPlainName(file_name) || !IsPlainName(ip) || !m_peer_check || !m_peer_check(ip)) {
        qWarning() << __LINE__ << Q_FUNC_INFO << kLogMoveRefused << ip << file_name;
        return;
    }
    const QString source = GetPeerFolderPath(ip) + file_name;
    if (!QFile::exists(source)) {
        qWarning() << kLogNoSuchDownload << kLogMoveFunction;
        return;
    }
    qDebug() << file_name << path_des;
    OSServices()->SysMoveFile(source, path_des);
}

QString CQmlHelper::getPeerFileCopy(QString ip, QUrl url)
{
    const QString name = QFileInfo(url.isLocalFile() ? url.toLocalFile() : url.path()).fileName();
    // The peer's history lies in its folder too, and is no file of its rows.
    if (!IsPlainName(name) || name == QLatin1String(kHistoryFileName) || !IsPlainName(ip) || !m_peer_check
        || !m_peer_check(ip))
        return QString();
    const QString folder = GetPeerFolderPath(ip);
    const QFileInfo copy(folder + name);
    if (folder.isEmpty() || copy.isSymLink() || !copy.isFile())
        return QString();
    return QUrl::fromLocalFile(copy.absoluteFilePath()).toString();
}

bool CQmlHelper::openPeerLink(QString link)
{
    const QUrl url(link, QUrl::StrictMode);
    const bool mail = url.isValid() && url.scheme().toLower() == QLatin1String("mailto") && !url.path().isEmpty();
    if (!IsWebAddress(url) && !mail) {
        qDebug() << "a peer's link is not opened:" << link.left(200);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void CQmlHelper::SetPeerCheck(std::function<bool(const QString& ip)> check)
{
    m_peer_check = std::move(check);
}

void CQmlHelper::wndVisibleChanged(bool is_main, bool is_visible, QObject* obj)
{
    Q_UNUSED(is_main)
    if (is_visible || !obj)
        return;
    if (QQmlEngine* engine = qmlEngine(obj))
        engine->trimComponentCache();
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
    OSServices()->UpdateLastRunningApp();
}

void CQmlHelper::pasteFromQuickPaste(CCilpboardListModel* model, int index)
{
    if (m_quick_paste_running || !model || index < 0 || index >= model->rowCount())
        return;
    CCilpboardListModel& history = CSingleton<CClipboardManager>::Instance().m_model;
    // The newest item is pasted as it stands, unless the program that copied it has
    // quit since and taken the clipboard's content with it.
    const QMimeData* current = OSServices()->GetClipboard()->mimeData();
    const bool onClipboard = current && !current->formats().isEmpty()
        && (model == &history ? index == 0 : history.rowCount() > 0 && model->getMd5(index) == history.getMd5(0));
    m_quick_paste_running = true;
    // The paste key stroke makes terminals paste PRIMARY, other programs the clipboard.
    // What the user selected is kept for afterwards, unless PRIMARY still holds an
    // earlier paste's item.
    if (!m_selection_held) {
        m_user_selection.reset(OSServices()->GetClipboard()->copySelection());
        m_selection_held = true;
    }
    OSServices()->GetClipboard()->setSelectionMimeData(GetMimeFromCBData(model->Rows().at(index)));
    if (onClipboard) {
        OSServices()->Paste();
        m_selection_give_back.start();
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
    m_selection_give_back.start();
    QTimer::singleShot(kGiveBackAfterPasteMs, this, [this] {
        CSingleton<CClipboardManager>::Instance().syncModel2Clipboard();
        m_quick_paste_running = false;
    });
}

void CQmlHelper::GiveBackSelection()
{
    OSServices()->GetClipboard()->setSelectionMimeData(m_user_selection.release());
    m_selection_held = false;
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
