#include "dataSync/ctcpfilereader.h"

#include "dataSync/transferlimits.h"
#include "foundation/common.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One read takes what the socket holds, up to this; the buffer is the reader's only one.
constexpr int kReadBuffer = 1024 * 1024;
// Reads per wake-up, so a fast stream still lets the event loop run between them.
constexpr int kReadsPerWake = 16;

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

} // namespace

CTcpFileReader::CTcpFileReader(qint64 size, const QString& storePath, const QString& ip, QObject* parent)
    : QTcpServer(parent)
    , m_size(size)
    , m_path(storePath)
    , m_name(QFileInfo(storePath).fileName())
    , m_ip(ip)
{
    connect(this, &QTcpServer::newConnection, this, &CTcpFileReader::onNewConnection);
    // Progress is only noted per read; a slow timer looks at it, instead of a timer
    // restarted for every read.
    connect(&m_idleCheck, &QTimer::timeout, this, &CTcpFileReader::CheckIdle);
    setIdleTimeout(TransferLimits::kStreamIdleTimeoutMs);
}

CTcpFileReader::~CTcpFileReader()
{
    if (m_file >= 0) {
        ::close(m_file);
        ::unlink(QFile::encodeName(m_partPath).constData());
    }
    for (const int stream : qAsConst(m_arrived))
        ::close(stream);
}

void CTcpFileReader::setIdleTimeout(int ms)
{
    m_idleTimeout = ms;
    m_idleCheck.setInterval(qMax(1, ms / 4));
}

bool CTcpFileReader::Abort()
{
    if (m_finished)
        return false;
    m_finished = true;
    m_idleCheck.stop();
    close();
    m_stream.Pause();
    deleteLater();
    return true;
}

// The stream goes to a file of its own beside the store path (so that a stream that
// ends short never replaces what was there), made as a new file at that path would
// be, or with the mode of the file it replaces.
QString CTcpFileReader::startListen()
{
    const QByteArray store = QFile::encodeName(m_path);
    struct stat existing;
    const bool replaces = ::stat(store.constData(), &existing) == 0;
    for (int attempt = 0; attempt < 16 && m_file < 0; ++attempt) {
        m_partPath = m_path + ".part-" + GetRandomStr(8);
        m_file = ::open(QFile::encodeName(m_partPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_file < 0 && errno != EEXIST)
            return ErrorText(errno);
    }
    if (m_file < 0)
        return ErrorText(EEXIST);
    if (replaces)
        ::fchmod(m_file, existing.st_mode & 07777);
    if (!listen(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        ::close(m_file);
        m_file = -1;
        ::unlink(QFile::encodeName(m_partPath).constData());
        return errorString();
    }
    m_sinceProgress.start();
    m_idleCheck.start();
    return QString();
}

void CTcpFileReader::incomingConnection(qintptr socketDescriptor)
{
    m_arrived << int(socketDescriptor);
}

bool CTcpFileReader::IsFromPeer(int stream) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(stream, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address))
        .isEqual(QHostAddress(m_ip), QHostAddress::ConvertV4MappedToIPv4);
}

void CTcpFileReader::onNewConnection()
{
    if (m_arrived.isEmpty()) {
        qWarning() << 57 << "void CTcpFileReader::onNewConnection()" << errorString();
        return;
    }
    while (!m_arrived.isEmpty()) {
        const int stream = m_arrived.takeFirst();
        if (m_stream.IsOpen() || m_finished || !IsFromPeer(stream)) {
            qWarning() << __LINE__ << Q_FUNC_INFO << "refused a connection for" << m_ip;
            ::close(stream);
            continue;
        }
        ::fcntl(stream, F_SETFL, ::fcntl(stream, F_GETFL) | O_NONBLOCK);
        m_buffer.resize(kReadBuffer);
        m_stream.Watch(stream, QSocketNotifier::Read, this, &CTcpFileReader::onReadyRead);
        // One stream per transfer: nobody else gets in once the peer has.
        close();
        m_sinceProgress.restart();
    }
}

// Each read takes what the socket holds into the one buffer and writes it to the
// file; sigProgress reports every read with its size.
void CTcpFileReader::onReadyRead()
{
    for (int reads = 0; reads < kReadsPerWake && !m_finished && m_stream.IsOpen(); ++reads) {
        const ssize_t got = ::read(m_stream.Descriptor(), m_buffer.data(), size_t(m_buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got <= 0) {
            onClientDisconnected();
            return;
        }
        // A file that grew after it was offered arrives longer: its announced bytes are
        // the file, the rest is not read.
        const qint64 kept = qMin(qint64(got), m_size - m_received);
        if (!WriteAll(kept))
            return;
        m_received += kept;
        m_sinceProgress.restart();
        if (kept > 0) {
            const int rate = m_size > 0 ? int(m_received * 100 / m_size) : 100;
            emit sigProgress(m_name, m_ip, rate, kept);
        }
        if (kept < got) {
            qDebug() << "+++++++++++++++++++++++++++++++++++++"
                     << "fileReceived???" << m_path << m_size - (m_received + got - kept);
            Finish(QString());
            return;
        }
    }
}

bool CTcpFileReader::WriteAll(qint64 bytes)
{
    for (qint64 written = 0; written < bytes;) {
        const ssize_t put = ::write(m_file, m_buffer.constData() + written, size_t(bytes - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            Finish(ErrorText(put < 0 ? errno : ENOSPC));
            return false;
        }
        written += put;
    }
    return true;
}

void CTcpFileReader::onClientDisconnected()
{
    if (m_finished || !m_stream.IsOpen())
        return;
    if (m_received < m_size) {
        qWarning() << 81 << "void CTcpFileReader::onClientDisconnected()" << QString::number(m_received)
                   << QString::number(m_size);
        const QString why = errorString();
        Finish(why.isEmpty() ? QStringLiteral("Unknow error") : why);
        return;
    }
    Finish(QString());
}

void CTcpFileReader::CheckIdle()
{
    if (!m_finished && m_sinceProgress.hasExpired(m_idleTimeout))
        Finish(QCoreApplication::translate("Connection", "Transfer timed out."));
}

// A complete file replaces the store path; it is not forced to the disk first: a
// download that a crash interrupts is asked for again, and waiting for the disk would
// cost as long as the transfer itself.
void CTcpFileReader::Finish(QString why)
{
    if (m_finished)
        return;
    m_finished = true;
    m_idleCheck.stop();
    close();
    m_stream.Release();
    const QByteArray part = QFile::encodeName(m_partPath);
    if (m_file >= 0 && ::close(m_file) != 0 && why.isEmpty())
        why = ErrorText(errno);
    m_file = -1;
    if (why.isEmpty() && ::rename(part.constData(), QFile::encodeName(m_path).constData()) != 0)
        why = ErrorText(errno);
    if (why.isEmpty()) {
        qDebug() << "fileReceived" << m_path;
        emit sigReceived(m_path, m_ip);
    } else {
        ::unlink(part.constData());
        qWarning() << __LINE__ << Q_FUNC_INFO << m_path << why;
        emit sigError(m_path, m_ip, why);
    }
    deleteLater();
}
