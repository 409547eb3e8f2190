/*
 * Keeps one session per peer WebSocket (its address, login state, last sign of life and open file
 * offers) and runs the file transfers those sessions agree on. WatchSocket registers a socket and
 * starts its login limit; SetLoggedIn marks it and starts the keep-alive round, which pings live
 * peers and aborts silent or non-reading ones. After login, binary frames are parsed: a request is
 * accepted only for a store path known beforehand and answered with the port of a new
 * CTcpFileReader, while a response is matched to this side's oldest open offer and starts a
 * CTcpFileSender. Snapshots are content-named copies of offered files, counted per open offer and
 * per sender, and their folder is removed once the count falls back to zero.
 */
#include "dataSync/ctransferabstract.h"

#include "dataSync/ctcpfilereader.h"
#include "dataSync/ctcpfilesender.h"
#include "dataSync/transferlimits.h"
#include "foundation/common.h"
#include "messages.pb.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

#include <sys/statvfs.h>

namespace {

bool IsPictureName(const QString& name)
{
    // chopped(4) strips the four characters of ".png", so only "<text>.png" names whose stem
    // IsMd5Text accepts count as pictures.
    return name.endsWith(QLatin1String(".png")) && IsMd5Text(name.chopped(4));
}

} // namespace

CTransferAbstract::CTransferAbstract(QObject* parent)
    : QObject(parent)
{
    // The timer only runs while some session is logged in: SetLoggedIn starts it and KeepAlive
    // stops it when none is left.
    m_keepAlive.setInterval(m_clocks.pingIntervalMs);
    connect(&m_keepAlive, &QTimer::timeout, this, &CTransferAbstract::KeepAlive);
}

CTransferAbstract::~CTransferAbstract()
{
    // Every snapshot folder goes with this object, whatever its count, so no snapshot outlives it.
    for (auto it = m_snapshots.cbegin(); it != m_snapshots.cend(); ++it)
        RemoveFolderRecursively(QFileInfo(it.key()).absolutePath());
}

// Moves the written file into a folder named by its MD5 and returns the new path with no holder
// yet, or "" after deleting the file; the caller either offers it, which counts a holder, or calls
// DropUnusedSnapshot.
QString CTransferAbstract::MakeSnapshot(const QString& written)
{
    QFile file(written);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        qWarning() << __LINE__ << Q_FUNC_INFO << written << file.errorString();
        QFile::remove(written);
        return QString();
    }
    file.close();
    // The folder depends only on the content, so equal bytes under the same file name always map
    // to the same snapshot path.
    const QString folder = GetAppTempFolderPath("offers/" + QString::fromLatin1(hash.result().toHex()));
    const QString snapshot = folder + QFileInfo(written).fileName();
    // The same content may already be on offer: that copy serves both.
    if (m_snapshots.contains(snapshot)) {
        QFile::remove(written);
        return snapshot;
    }
    // A file at that path that is not in the map belongs to no open offer, so it may be replaced.
    QFile::remove(snapshot);
    if (folder.isEmpty() || !QFile::rename(written, snapshot)) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "cannot keep" << written << "as" << snapshot;
        QFile::remove(written);
        return QString();
    }
    // Zero holders: SendOffer adds one per open offer, and the sender's end takes it back.
    m_snapshots.insert(snapshot, 0);
    return snapshot;
}

void CTransferAbstract::DropUnusedSnapshot(const QString& snapshot)
{
    const auto it = m_snapshots.find(snapshot);
    // Paths that are not snapshots, and snapshots still held by an offer or a sender, stay.
    if (it == m_snapshots.end() || it.value() > 0)
        return;
    m_snapshots.erase(it);
    RemoveFolderRecursively(QFileInfo(snapshot).absolutePath());
}

void CTransferAbstract::ReleaseSnapshot(const QString& snapshot)
{
    const auto it = m_snapshots.find(snapshot);
    if (it == m_snapshots.end())
        return;
    // A release always pairs with an earlier increment in SendOffer; once the count reaches zero,
    // the folder goes.
    --it.value();
    DropUnusedSnapshot(snapshot);
}

bool CTransferAbstract::ExpectFile(const QString& ip, const QString& key, const QString& storePath)
{
    // Expectations are kept only for a logged-in peer: EndSession clears them when its last login
    // ends, so none could stay behind for a later connection from that address.
    if (!HasLoggedInPeer(ip))
        return false;
    m_store_path[ip].insert(key, storePath);
    return true;
}

void CTransferAbstract::ForgetFile(const QString& ip, const QString& key, const QString& storePath)
{
    const auto wanted = m_store_path.find(ip);
    // Only removes the key while it still maps to this store path, so a newer expectation under
    // the same key survives.
    if (wanted != m_store_path.end() && wanted->value(key) == storePath)
        wanted->remove(key);
}

bool CTransferAbstract::HasLoggedInPeer(const QString& ip) const
{
    for (const Session& session : m_sessions) {
        if (session.loggedIn && session.ip == ip)
            return true;
    }
    return false;
}

void CTransferAbstract::WatchSocket(QWebSocket* s, bool inbound)
{
    Session session;
    session.ip = s->peerAddress().toString();
    session.inbound = inbound;
    // A counter rather than a clock, so DropLongestWaitingLogin can order arrivals that fall in
    // the same millisecond.
    session.arrival = ++m_arrivals;
    session.heard.start();
    m_sessions.insert(s, session);
    connect(s, &QWebSocket::disconnected, this, [this, s] { EndSession(s); });
    connect(s, &QObject::destroyed, this, [this, s] { EndSession(s); });
    // Any frame counts as a sign of life, the answer to a ping as much as a partial message.
    const auto heard = [this, s] {
        if (Session* watched = SessionOf(s))
            watched->heard.restart();
    };
    connect(s, &QWebSocket::pong, this, heard);
    connect(s, &QWebSocket::textFrameReceived, this, heard);
    connect(s, &QWebSocket::binaryFrameReceived, this, heard);
    QPointer<CTransferAbstract> self(this);
    // The timer is given s as its context and so dies with the socket; the QPointer covers this
    // object being gone before it fires.
    QTimer::singleShot(m_clocks.loginTimeoutMs, s, [self, s] {
        const Session* waiting = self ? self->SessionOf(s) : nullptr;
        if (waiting && !waiting->loggedIn && !waiting->refused && !waiting->loginHeld) {
            qWarning() << __LINE__ << Q_FUNC_INFO << "no login from" << s->peerAddress().toString();
            self->RefuseLogin(s);
        }
    });
}

// What was asked of a peer is only for that peer: once no connection to its address
// is logged in, whoever comes next from there cannot answer it.
void CTransferAbstract::EndSession(QWebSocket* s)
{
    const auto it = m_sessions.find(s);
    if (it == m_sessions.end())
        return;
    const QString ip = it->ip;
    const QList<Offer> offers = it->offers;
    m_sessions.erase(it);
    for (const Offer& offer : offers)
        ReleaseSnapshot(offer.path);
    if (!HasLoggedInPeer(ip))
        m_store_path.remove(ip);
}

void CTransferAbstract::RefuseLogin(QWebSocket* s)
{
    if (Session* session = SessionOf(s))
        session->refused = true;
    // The close handshake may never finish with a peer that does not answer it; the second limit
    // aborts the socket then.
    s->close(QWebSocketProtocol::CloseCodeNormal, QString());
    QTimer::singleShot(m_clocks.loginTimeoutMs, s, [s] { s->abort(); });
}

void CTransferAbstract::DropBeforeLogin(QWebSocket* s, const QString& what)
{
    const Session* session = SessionOf(s);
    if (!session || session->refused)
        return;
    const QString ip = s->peerAddress().toString();
    // Only a socket the peer opened to this side is refused; on one this side dialled, the frame
    // is merely dropped.
    if (!session->inbound) {
        qDebug() << "frame before login dropped" << ip << what;
        return;
    }
    qWarning() << __LINE__ << Q_FUNC_INFO << "first frame is no login, closing" << ip << what;
    RefuseLogin(s);
}

bool CTransferAbstract::IsWaitingForLogin(const Session& session)
{
    // Sockets this side dialled never count, so they cannot fill the limit on logins waiting here.
    return session.inbound && !session.loggedIn && !session.refused;
}

int CTransferAbstract::PendingLogins() const
{
    int count = 0;
    for (const Session& session : m_sessions)
        count += IsWaitingForLogin(session) ? 1 : 0;
    return count;
}

int CTransferAbstract::PendingLogins(const QString& ip) const
{
    int count = 0;
    for (const Session& session : m_sessions)
        count += IsWaitingForLogin(session) && session.ip == ip ? 1 : 0;
    return count;
}

// Aborted rather than closed: a socket pushed out by a flood of new ones must not
// linger for its closing handshake.
void CTransferAbstract::DropLongestWaitingLogin()
{
    QWebSocket* longest = nullptr;
    quint64 arrival = 0;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        // The smallest arrival number is the oldest: with waiting arrivals 3, 5 and 9, the socket
        // of 3 goes.
        if (IsWaitingForLogin(*it) && (!longest || it->arrival < arrival)) {
            longest = it.key();
            arrival = it->arrival;
        }
    }
    if (!longest)
        return;
    qWarning() << __LINE__ << Q_FUNC_INFO << "waited longest for its login, dropped"
               << longest->peerAddress().toString();
    // Marked before the abort, while the session is still sure to be in the map.
    SessionOf(longest)->refused = true;
    longest->abort();
}

bool CTransferAbstract::IsLoggedIn(QWebSocket* s) const
{
    const auto it = m_sessions.constFind(s);
    return it != m_sessions.constEnd() && it->loggedIn;
}

void CTransferAbstract::SetLoggedIn(QWebSocket* s)
{
    Session* session = SessionOf(s);
    if (!session)
        return;
    session->loggedIn = true;
    session->heard.restart();
    if (!m_keepAlive.isActive())
        m_keepAlive.start();
}

void CTransferAbstract::SetClocks(const SyncClocks& clocks)
{
    m_clocks = clocks;
    // The login limit only applies to sockets watched from now on; timers already armed keep their
    // old interval.
    m_keepAlive.setInterval(clocks.pingIntervalMs);
}

bool CTransferAbstract::IsBacklogged(QWebSocket* s)
{
    return s->bytesToWrite() > TransferLimits::kMaxUnsentBytes;
}

// A peer that reads nothing cannot make this side hold more than the limit of replies.
void CTransferAbstract::SendText(QWebSocket* s, const QString& text)
{
    if (!IsBacklogged(s))
        s->sendTextMessage(text);
}

void CTransferAbstract::SendMessage(QWebSocket* s, const Message& message)
{
    if (IsBacklogged(s))
        return;
    const std::string bytes = message.SerializeAsString();
    s->sendBinaryMessage(QByteArray(bytes.data(), int(bytes.size())));
}

// A peer that has neither answered a ping nor sent anything else for the silent limit is
// gone, or hangs; one whose unread replies stayed over the limit for a whole round does
// not read. Either holds its place and its transfers, so it is dropped.
void CTransferAbstract::KeepAlive()
{
    QList<QWebSocket*> dropped;
    QList<QWebSocket*> pinged;
    bool anyLoggedIn = false;
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (!it->loggedIn)
            continue;
        anyLoggedIn = true;
        const bool backlogged = IsBacklogged(it.key());
        // A backlog must be seen at two rounds in a row: the first one only sets the flag, the
        // next one drops the peer. A backlogged peer is not pinged, since a ping would add to its
        // queue.
        if (it->heard.hasExpired(m_clocks.silentPeerMs) || (backlogged && it->backlogged))
            dropped << it.key();
        else if (!backlogged)
            pinged << it.key();
        it->backlogged = backlogged;
    }
    if (!anyLoggedIn)
        m_keepAlive.stop();
    for (QWebSocket* s : qAsConst(pinged))
        s->ping();
    // Aborting ends the session at once: only after the walk over the sessions.
    for (QWebSocket* s : qAsConst(dropped)) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "peer silent or not reading, dropped" << s->peerAddress().toString();
        s->abort();
    }
}

CTransferAbstract::Session* CTransferAbstract::SessionOf(QWebSocket* s)
{
    const auto it = m_sessions.find(s);
    return it == m_sessions.end() ? nullptr : &it.value();
}

int CTransferAbstract::TransfersWith(const QString& ip) const
{
    int count = 0;
    // Readers and senders stay children until their deleteLater runs, so one that has just ended
    // still counts for a moment.
    for (const CTcpFileReader* reader : findChildren<CTcpFileReader*>(QString(), Qt::FindDirectChildrenOnly))
        count += reader->getIp() == ip ? 1 : 0;
    for (const CTcpFileSender* sender : findChildren<CTcpFileSender*>(QString(), Qt::FindDirectChildrenOnly))
        count += sender->getIp() == ip ? 1 : 0;
    return count;
}

bool CTransferAbstract::SendOffer(QWebSocket* s, const QString& filepath, bool asked)
{
    Session* session = SessionOf(s);
    if (!session || !session->loggedIn)
        return false;
    QFile file(filepath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << __LINE__ << "void CTransferParser::DispatchFile(QWebSocket *, const QString &)"
                   << file.errorString();
        return false;
    }
    Message message;
    FileTransferRequest* request = message.mutable_file_request();
    request->set_file_path(filepath.toUtf8().toStdString());
    // The size read now is the one the sender later sends, whatever the file grows to.
    request->set_file_size(file.size());
    file.close();
    // Returns false without recording an offer, so no answer can later match it.
    if (IsBacklogged(s))
        return false;
    SendMessage(s, message);
    session->offers.append({filepath, request->file_size()});
    const auto snapshot = m_snapshots.find(filepath);
    if (snapshot != m_snapshots.end())
        ++snapshot.value();
    // A snapshot pushed without being asked for keeps only one open history offer, so each newer
    // push withdraws the older ones.
    const bool pushed = snapshot != m_snapshots.end() && !asked;
    WithdrawStaleOffers(*session, pushed ? 1 : TransferLimits::kMaxOpenHistoryOffers);
    return true;
}

// Each open history offer holds a copy of the history that goes only when the offer is
// answered or withdrawn: a peer that never answers must not make them pile up.
void CTransferAbstract::WithdrawStaleOffers(Session& session, int keepHistory)
{
    int kept = 0;
    int historyKept = 0;
    // Walks from newest to oldest. With keepHistory 1 and offers [h1, f, h2], h2 and f are kept
    // and h1 is withdrawn and released.
    for (int i = session.offers.size() - 1; i >= 0; --i) {
        const QString path = session.offers.at(i).path;
        const bool history = m_snapshots.contains(path);
        if (kept < TransferLimits::kMaxOpenOffers && (!history || historyKept < keepHistory)) {
            ++kept;
            historyKept += history ? 1 : 0;
            continue;
        }
        session.offers.removeAt(i);
        ReleaseSnapshot(path);
    }
}

void CTransferAbstract::onTextReceived(QString cmd)
{
    auto* s = qobject_cast<QWebSocket*>(sender());
    if (!s) {
        qWarning() << __LINE__ << Q_FUNC_INFO;
        return;
    }
    emit sigTextReceived(s->peerAddress().toString(), cmd);
}

void CTransferAbstract::onBinaryReceived(QByteArray message)
{
    auto* s = qobject_cast<QWebSocket*>(sender());
    if (!s) {
        qWarning() << __LINE__ << Q_FUNC_INFO;
        return;
    }
    const QString ip = s->peerAddress().toString();
    if (!IsLoggedIn(s)) {
        DropBeforeLogin(s, "binary frame");
        return;
    }
    // While this side's replies pile up unread, the peer's frames are ignored, since a request
    // would only add to them.
    if (IsBacklogged(s))
        return;
    Message parsed;
    if (!parsed.ParseFromArray(message.constData(), message.size())) {
        qDebug() << "parse msg error!";
        return;
    }
    if (parsed.has_file_request())
        OnFileRequest(s, ip, parsed.file_request());
    else if (parsed.has_file_response())
        OnFileResponse(s, ip, parsed.file_response());
}

QString CTransferAbstract::TakeStorePath(const QString& ip, const QString& path, qint64* maxSize)
{
    *maxSize = -1;
    // Looks in three places, in this order: an exact expectation for the path, the history file
    // name with its cap, then a picture name asked for. take() makes each expectation good for one
    // offer only; a maxSize of -1 means no cap.
    auto wanted = m_store_path.find(ip);
    if (wanted != m_store_path.end() && wanted->contains(path))
        return wanted->take(path);
    const QString name = QFileInfo(path).fileName();
    // A peer's history is asked for at login and offered again after every change there.
    if (name == QLatin1String(kHistoryFileName)) {
        *maxSize = TransferLimits::kMaxHistoryBytes;
        const QString folder = GetPeerFolderPath(ip);
        return folder.isEmpty() ? QString() : folder + name;
    }
    if (wanted != m_store_path.end() && IsPictureName(name) && wanted->contains(name)) {
        *maxSize = TransferLimits::kMaxPictureBytes;
        return wanted->take(name);
    }
    return QString();
}

bool CTransferAbstract::HasRoomFor(const QString& folder, qint64 size)
{
    struct statvfs fs;
    // When the free space cannot be read, the offer is not refused for it.
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return true;
    // Blocks free to an unprivileged user times the fragment size: 1000 blocks of 4096 bytes hold
    // 4096000 bytes.
    return quint64(size) <= quint64(fs.f_bavail) * fs.f_frsize;
}

void CTransferAbstract::OnFileRequest(QWebSocket* s, const QString& ip, const FileTransferRequest& request)
{
    const QString path = QString::fromUtf8(request.file_path().data(), int(request.file_path().size()));
    const qint64 size = request.file_size();
    // Refused with no answer, so the peer's offer simply stays open until it withdraws it.
    if (size < 0 || TransfersWith(ip) >= TransferLimits::kMaxTransfersPerPeer) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "offer refused" << ip << path << size;
        return;
    }
    qint64 maxSize = -1;
    // The expectation is used up here, even if the offer is refused below for its size or for want
    // of room.
    const QString storePath = TakeStorePath(ip, path, &maxSize);
    if (storePath.isEmpty()) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "offer not asked for" << ip << path;
        return;
    }
    // Checked before the offer is answered: a transfer never stops half-way for want of room.
    QString why;
    if (maxSize >= 0 && size > maxSize)
        why = QCoreApplication::translate("Connection", "File too large.");
    else if (!HasRoomFor(QFileInfo(storePath).absolutePath(), size))
        why = QCoreApplication::translate("Connection", "Not enough free space.");
    if (!why.isEmpty()) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "offer refused" << ip << path << size << why;
        emit sigFailed2Receive(storePath, ip, why);
        return;
    }
    auto* reader = new CTcpFileReader(size, storePath, ip, this);
    const QString err = reader->startListen();
    if (!err.isEmpty()) {
        qDebug() << __LINE__ << __FILE__ << err;
        reader->deleteLater();
        emit sigFailed2Receive(storePath, ip, err);
        return;
    }
    emit sigReaderStarted(reader);
    Message message;
    FileTransferResponse* response = message.mutable_file_response();
    response->set_accept(true);
    // Listening on port 0 let the system choose; serverPort() is the port it picked.
    response->set_listen_port(reader->serverPort());
    response->set_file_path(request.file_path());
    SendMessage(s, message);
}

void CTransferAbstract::OnFileResponse(QWebSocket* s, const QString& ip, const FileTransferResponse& response)
{
    const QString path = QString::fromUtf8(response.file_path().data(), int(response.file_path().size()));
    Session* session = SessionOf(s);
    // The oldest open offer of path is the one answered.
    qint64 size = -1;
    if (session) {
        // Offers are appended as they are sent, so the first one found for the path is the oldest.
        const auto offer = std::find_if(session->offers.begin(), session->offers.end(),
                                        [&path](const Offer& open) { return open.path == path; });
        if (offer != session->offers.end()) {
            size = offer->size;
            session->offers.erase(offer);
        }
    }
    if (size < 0) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "answer to no offer" << ip << path;
        return;
    }
    const int port = response.listen_port();
    if (port <= 0 || port > 65535 || TransfersWith(ip) >= TransferLimits::kMaxTransfersPerPeer) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "answer refused" << ip << path << port;
        // The offer was already removed, and no sender will release its hold, so it is released
        // here.
        ReleaseSnapshot(path);
        return;
    }
    auto* fileSender = new CTcpFileSender(path, ip, this, size);
    // The offer's hold on a snapshot passes to the sender.
    connect(fileSender, &QObject::destroyed, this, [this, path] { ReleaseSnapshot(path); });
    connect(fileSender, &CTcpFileSender::sigStarted, this, &CTransferAbstract::sigSenderStarted);
    // The reader admits only the address it knows this side by, the one of the WebSocket;
    // left to the system, a machine with several addresses may leave from another.
    fileSender->bind(s->localAddress());
    fileSender->connectToHost(ip, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}
