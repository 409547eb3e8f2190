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

#include <memory>

namespace {

const char* const kFeedUrl = "https://varnekit.app/appcast/linux.xml";
const int kDownloadTimeoutMs = 15000;
// A feed or a notes page is a few kilobytes; anything far beyond is not one.
const int kMaxDownloadBytes = 1024 * 1024;

const char* const kCheckSignature = "void CUpdaterHelper::CheckUpdateRes(const QByteArray &)";
const char* const kDownloadSignature = "QByteArray CUpdaterHelper::GetARemoteFileContexts(const QString &)";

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

void CUpdaterHelper::EvaluateFeed(const QByteArray& ba)
{
    QDomDocument doc;
    if (ba.isEmpty() || !doc.setContent(ba)) {
        qWarning() << __LINE__ << kCheckSignature << ba;
        emit sigCheckFailed();
        return;
    }
    const QDomElement root = doc.firstChildElement();
    QDomElement enclosure;
    if (!GetElement(root, {"channel", "item", "enclosure"}, enclosure)) {
        qWarning() << __LINE__ << kCheckSignature << "no channel/item/enclosure";
        emit sigCheckFailed();
        return;
    }
    const QString version_text = enclosure.attribute("sparkle:version");
    const QVersionNumber feed = QVersionNumber::fromString(version_text);
    if (feed.segmentCount() == 0) {
        qWarning() << __LINE__ << kCheckSignature << "no version:" << version_text;
        emit sigCheckFailed();
        return;
    }
    const int order = QVersionNumber::compare(feed, QVersionNumber::fromString(QCoreApplication::applicationVersion()));
    if (order == 0) {
        qDebug() << "no updates";
        emit sigNoUpdates();
        return;
    }
    if (order < 0) {
        qWarning() << __LINE__ << kCheckSignature << "published version older than the running one:" << version_text;
        return;
    }

    m_download_url = enclosure.attribute("url");
    if (m_download_url.isEmpty())
        return;
    QDomElement notes_link;
    if (!GetElement(root, {"channel", "item", "sparkle:releaseNotesLink"}, notes_link))
        return;
    const QString link = notes_link.text();
    if (link.isEmpty()) {
        qWarning() << __LINE__ << kCheckSignature << "empty release notes link";
        return;
    }
    m_version = version_text;
    m_release_notes = QString::fromUtf8(GetARemoteFileContexts(link));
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
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network.get(request), [](QNetworkReply* r) { r->deleteLater(); });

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
