#include "app/cupdaterhelper.h"

#include "foundation/common.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <memory>

namespace {

const char* const kFeedUrl = "https://varnekit.app/appcast/linux.xml";
const int kDownloadTimeoutMs = 15000;
// A feed or a notes page is a few kilobytes; anything far beyond is not one.
const int kMaxDownloadBytes = 1024 * 1024;

// A feed is a handful of elements deep; the limit only has to stay far below what
// would exhaust the stack.
const int kMaxFeedDepth = 256;

const char* const kCheckSignature = "void CUpdaterHelper::CheckUpdateRes(const QByteArray &)";
const char* const kDownloadSignature = "QByteArray CUpdaterHelper::GetARemoteFileContexts(const QString &)";

// QDomDocument descends one call deeper for each level of nesting, so a feed of a
// few hundred kilobytes of nested elements would overflow the stack. The stream
// reader keeps no call per level: it refuses such a document, and one that is not
// well-formed, before QDomDocument sees it.
bool IsShallowXml(const QByteArray& ba)
{
    QXmlStreamReader reader(ba);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxFeedDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

} // namespace

CUpdaterHelper::CUpdaterHelper(QObject* parent)
    : QObject(parent)
    , m_feed_url(kFeedUrl)
    , m_download_timeout_ms(kDownloadTimeoutMs)
{
    // A handler reading is_user_required on the end of a check must already see it
    // cleared, so this runs before any connection made from outside.
    connect(this, &CUpdaterHelper::is_updatingChanged, this, [this] {
        if (!m_is_updating)
            m_is_user_required = false;
    });
}

bool CUpdaterHelper::is_updating() const
{
    return m_is_updating;
}

void CUpdaterHelper::set_is_updating(bool value)
{
    if (m_is_updating == value)
        return;
    m_is_updating = value;
    emit is_updatingChanged();
}

bool CUpdaterHelper::is_user_required() const
{
    return m_is_user_required;
}

void CUpdaterHelper::set_is_user_required(bool value)
{
    if (m_is_user_required == value)
        return;
    m_is_user_required = value;
    emit is_user_requiredChanged();
}

void CUpdaterHelper::SetFeedUrl(const QString& url)
{
    m_feed_url = url;
}

void CUpdaterHelper::SetDownloadTimeout(int ms)
{
    m_download_timeout_ms = ms;
}

void CUpdaterHelper::updateSilently()
{
    DoUpdate();
}

void CUpdaterHelper::updateSilentlyViaUser()
{
    m_is_user_required = true;
    DoUpdate();
}

void CUpdaterHelper::downloadNewVersion()
{
    const QUrl url(m_download_url);
    if (!IsWebAddress(url)) {
        qWarning() << __LINE__ << kLogDownloadFunction << kLogNotOpened << m_download_url;
        return;
    }
    QDesktopServices::openUrl(url);
}

void CUpdaterHelper::DoUpdate()
{
    qDebug() << "start to check for udpates";
    if (m_is_updating)
        return;
    set_is_updating(true);
    if (!m_download_url.isEmpty() && !m_release_notes.isEmpty() && !m_version.isEmpty()) {
        emit sigFoundUpdates(m_version, m_release_notes);
        set_is_updating(false);
        return;
    }
    CheckUpdateRes(GetARemoteFileContexts(m_feed_url));
}

void CUpdaterHelper::CheckUpdateRes(const QByteArray& ba)
{
    EvaluateFeed(ba);
    EndCheck();
}

void CUpdaterHelper::EndCheck()
{
    if (m_is_updating)
        set_is_updating(false);
}

UpdateFeed CUpdaterHelper::ParseFeed(const QByteArray& ba)
{
    UpdateFeed feed;
    QDomDocument doc;
    if (ba.isEmpty() || !IsShallowXml(ba) || !doc.setContent(ba)) {
        feed.problem = UpdateFeed::NotXml;
        return feed;
    }
    const QDomElement root = doc.firstChildElement();
    QDomElement enclosure;
    if (!GetElement(root, {"channel", "item", "enclosure"}, enclosure)) {
        feed.problem = UpdateFeed::NoEnclosure;
        return feed;
    }
    feed.version_text = enclosure.attribute("sparkle:version");
    feed.version = QVersionNumber::fromString(feed.version_text);
    if (feed.version.segmentCount() == 0) {
        feed.problem = UpdateFeed::NoVersion;
        return feed;
    }
    feed.download_url = enclosure.attribute("url");
    QDomElement notes_link;
    feed.has_notes_link = GetElement(root, {"channel", "item", "sparkle:releaseNotesLink"}, notes_link);
    feed.notes_link = notes_link.text();
    return feed;
}

void CUpdaterHelper::EvaluateFeed(const QByteArray& ba)
{
    const UpdateFeed feed = ParseFeed(ba);
    switch (feed.problem) {
    case UpdateFeed::NotXml: qWarning() << __LINE__ << kCheckSignature << ba; break;
    case UpdateFeed::NoEnclosure: qWarning() << __LINE__ << kCheckSignature << "no channel/item/enclosure"; break;
    case UpdateFeed::NoVersion: qWarning() << __LINE__ << kCheckSignature << "no version:" << feed.version_text; break;
    case UpdateFeed::None: break;
    }
    if (feed.problem != UpdateFeed::None) {
        emit sigCheckFailed();
        return;
    }
    const int order = QVersionNumber::compare(feed.version,
                                              QVersionNumber::fromString(QCoreApplication::applicationVersion()));
    if (order == 0) {
        qDebug() << "no updates";
        emit sigNoUpdates();
        return;
    }
    if (order < 0) {
        qWarning() << __LINE__ << kCheckSignature
                   << "published version older than the running one:" << feed.version_text;
        return;
    }

    m_download_url = feed.download_url;
    if (m_download_url.isEmpty() || !feed.has_notes_link)
        return;
    if (feed.notes_link.isEmpty()) {
        qWarning() << __LINE__ << kCheckSignature << "empty release notes link";
        return;
    }
    m_version = feed.version_text;
    m_release_notes = QString::fromUtf8(GetARemoteFileContexts(feed.notes_link));
    if (m_release_notes.isEmpty())
        return;
    qDebug() << "new update was found";
    emit sigFoundUpdates(m_version, m_release_notes);
}

QByteArray CUpdaterHelper::GetARemoteFileContexts(const QString& url)
{
    const QUrl address(url);
    if (!IsWebAddress(address)) {
        qWarning() << __LINE__ << kDownloadSignature << "not a web address:" << url;
        return QByteArray();
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // While a network manager lives, Qt looks at the network interfaces every
    // 10 s; one for this download alone lets the idle program sleep.
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network.get(request),
                                                                         [](QNetworkReply* r) { r->deleteLater(); });

    QByteArray body;
    bool too_large = false;
    const auto take = [&] {
        body.append(reply->read(kMaxDownloadBytes + 1 - body.size()));
        if (body.size() > kMaxDownloadBytes && !too_large) {
            too_large = true;
            reply->abort();
        }
    };
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&limit, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    limit.start(m_download_timeout_ms);
    if (!reply->isFinished())
        loop.exec();
    // Quitting the program ends every running event loop, this one included.
    if (!reply->isFinished())
        reply->abort();
    // An aborted reply is closed: nothing more to read.
    if (!too_large && reply->isOpen())
        take();

    if (too_large) {
        qWarning() << __LINE__ << kDownloadSignature << "more than" << kMaxDownloadBytes << "bytes:" << url;
        return QByteArray();
    }
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << __LINE__ << kDownloadSignature << reply->errorString() << url;
        return QByteArray();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        qWarning() << __LINE__ << kDownloadSignature << "HTTP status" << status << url;
        return QByteArray();
    }
    return body;
}
