#include "app/csingleinstance.h"

#include "foundation/common.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

constexpr char kChannelName[] = "instance";
// A request is one short word; more is not ours.
constexpr qint64 kMaxRequestSize = 64;
// A connection that says nothing is dropped after this long.
constexpr int kIdleConnectionMs = 5000;
// Between tries while the running instance has not opened its channel yet.
constexpr int kRetryMs = 100;

} // namespace

CSingleInstance::CSingleInstance(const QString& lock_path, QObject* parent)
    : QObject(parent)
    , m_lock(lock_path)
    , m_lock_path_empty(lock_path.isEmpty())
{
    // A lock left by a process that has ended is taken over at once.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
}

CSingleInstance::Claim CSingleInstance::Take(bool show)
{
    if (!m_lock_path_empty && m_lock.tryLock())
        return Claim::First;
    if (m_lock_path_empty || m_lock.error() != QLockFile::LockFailedError) {
        // No lock file can be made there: run, unguarded, rather than not at all.
        qWarning() << __LINE__ << Q_FUNC_INFO << "no instance lock" << m_lock.error();
        return Claim::Unguarded;
    }
    if (!show)
        return Claim::HandedOver;
    return AskToShow() ? Claim::HandedOver : Claim::Unreachable;
}

QString CSingleInstance::ChannelPath()
{
    const QString folder = GetAppTempFolderPath();
    return folder.isEmpty() ? QString() : folder + kChannelName;
}

bool CSingleInstance::Listen()
{
    const QString path = ChannelPath();
    // We hold the lock: a socket file left there is a crashed instance's.
    if (!path.isEmpty())
        QLocalServer::removeServer(path);
    if (path.isEmpty() || !m_server.listen(path)) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "later starts can't reach this one" << path << m_server.errorString();
        return false;
    }
    return true;
}

// The running instance may still be on its way to opening its channel: it is
// tried again until the deadline.
bool CSingleInstance::AskToShow()
{
    const QString path = ChannelPath();
    if (path.isEmpty())
        return false;
    QDeadlineTimer deadline(kHandOverTimeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
    socket.write(kShowRequest);
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.read(kMaxRequestSize);
    return reply == kShownReply;
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnRequest(socket); });
        QTimer::singleShot(kIdleConnectionMs, socket, &QLocalSocket::abort);
    }
}

void CSingleInstance::OnRequest(QLocalSocket* socket)
{
    const QByteArray pending = socket->peek(kMaxRequestSize);
    const int end = pending.indexOf('\n');
    if (end < 0 && pending.size() < kMaxRequestSize)
        return;
    socket->read(kMaxRequestSize);
    if (end >= 0 && pending.left(end + 1) == kShowRequest) {
        emit sigShowRequested();
        socket->write(kShownReply);
    }
    socket->disconnectFromServer();
}
