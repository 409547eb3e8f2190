#include "dataSync/ctcpfilesender.h"

#include "dataSync/transferlimits.h"

#include <QDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The buffer of the fallback path: small, the kernel's socket buffer holds more.
constexpr qint64 kBufferSize = 1024 * 1024;

// sendfile has no MSG_NOSIGNAL: a reader that went away must end the stream, not
// the process, so SIGPIPE is held back for the call and a raised one taken away.
ssize_t SendFileQuietly(int stream, int file, off_t* offset, size_t count)
{
    sigset_t pipe;
    sigset_t previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    const ssize_t sent = ::sendfile(stream, file, offset, count);
    const int error = errno;
    if (sent < 0 && error == EPIPE && !sigismember(&previous, SIGPIPE)) {
        const timespec none{};
        ::sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return sent;
}

} // namespace

CTcpFileSender::CTcpFileSender(const QString& path, const QString& ip, QObject* parent, qint64 size)
    : QTcpSocket(parent)
    , m_path(path)
    , m_ip(ip)
{
    connect(this, &QTcpSocket::connected, this, &CTcpFileSender::OnConnected);
    connect(this, &QTcpSocket::disconnected, this, [this] {
        close();
        m_file.close();
        deleteLater();
    });
    // A sender that cannot reach the reader, or loses it, has nothing left to do.
    connect(this, &QAbstractSocket::errorOccurred, this, [this] {
        m_stream.Release();
        m_file.close();
        deleteLater();
    });
    // Nor has one whose reader stopped taking bytes: it would hold its place for ever.
    connect(&m_idleCheck, &QTimer::timeout, this, &CTcpFileSender::CheckIdle);
    setIdleTimeout(TransferLimits::kStreamIdleTimeoutMs);
    m_sinceProgress.start();
    m_idleCheck.start();

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        qDebug() << "client send file error!" << m_file.errorString();
        return;
    }
    m_readable = true;
    m_size = size >= 0 ? size : m_file.size();
}

void CTcpFileSender::setIdleTimeout(int ms)
{
    m_idleTimeout = ms;
    m_idleCheck.setInterval(qMax(1, ms / 4));
}

void CTcpFileSender::CheckIdle()
{
    if (!m_sinceProgress.hasExpired(m_idleTimeout))
        return;
    qWarning() << __LINE__ << Q_FUNC_INFO << "no progress, giving up" << m_path << m_ip;
    m_idleCheck.stop();
    m_stream.Release();
    m_file.close();
    abort();
    deleteLater();
}

void CTcpFileSender::close()
{
    m_stream.Release();
    QTcpSocket::close();
}

void CTcpFileSender::OnConnected()
{
    emit sigStarted(this);
    // An unreadable file sends nothing: the stream ends short and the reader reports it.
    if (!m_readable) {
        disconnectFromHost();
        return;
    }
    if (m_size == 0) {
        Finish();
        return;
    }
    const int stream = ::fcntl(int(socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (stream < 0) {
        qWarning() << __LINE__ << Q_FUNC_INFO << m_path << ::strerror(errno);
        abort();
        return;
    }
    m_stream.Watch(stream, QSocketNotifier::Write, this, &CTcpFileSender::Pump);
    Pump();
}

void CTcpFileSender::Pump()
{
    const qint64 step = qMin(kChunkSize, m_size - m_totalWritten);
    qint64 stepWritten = 0;
    while (m_stream.IsOpen() && stepWritten < step) {
        qint64 sent;
        if (m_useSendfile) {
            off_t offset = off_t(m_totalWritten);
            sent = SendFileQuietly(m_stream.Descriptor(), m_file.handle(), &offset, size_t(step - stepWritten));
            if (sent < 0 && (errno == EINVAL || errno == ENOSYS)) {
                m_useSendfile = false;
                m_file.seek(m_totalWritten);
                continue;
            }
        } else {
            sent = SendBuffered(step - stepWritten);
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (sent <= 0) {
            // The file ended before its announced size, or the reader is gone.
            qWarning() << __LINE__ << Q_FUNC_INFO << m_path << (sent == 0 ? m_file.errorString() : ::strerror(errno));
            abort();
            return;
        }
        stepWritten += sent;
        onBytesWritten(sent);
    }
}

qint64 CTcpFileSender::SendBuffered(qint64 bytes)
{
    if (m_bufferSent == m_buffer.size()) {
        m_buffer = m_file.read(qMin(bytes, kBufferSize));
        m_bufferSent = 0;
        if (m_buffer.isEmpty())
            return 0;
    }
    const ssize_t sent = ::send(m_stream.Descriptor(), m_buffer.constData() + m_bufferSent,
                                size_t(m_buffer.size() - m_bufferSent), MSG_NOSIGNAL);
    if (sent > 0)
        m_bufferSent += sent;
    return sent;
}

void CTcpFileSender::onBytesWritten(qlonglong bytes)
{
    m_totalWritten += bytes;
    m_sinceProgress.restart();
    emit sigProgress(m_file.fileName(), m_size > 0 ? int(m_totalWritten * 100 / m_size) : 100);
    if (m_totalWritten == m_size)
        Finish();
}

// Everything announced is with the kernel: the reader sees the end of the stream after it.
void CTcpFileSender::Finish()
{
    m_idleCheck.stop();
    m_stream.Release();
    emit sigSent();
    disconnectFromHost();
}
