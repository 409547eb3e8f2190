#include "dataSync/ctcpfilereader.h"

#include "dataSync/transferlimits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTcpSocket>

namespace {

// What one socket may buffer before the file catches up.
constexpr qint64 kSocketBuffer = 4 * 1024 * 1024;

} // namespace

CTcpFileReader::CTcpFileReader(qint64 size, const QString& storePath, const QString& ip, QObject* parent)
    : QTcpServer(parent)
    , m_size(size)
    , m_path(storePath)
    , m_ip(ip)
{
    connect(this, &QTcpServer::newConnection, this, &CTcpFileReader::onNewConnection);
    m_idle.setSingleShot(true);
    m_idle.setInterval(TransferLimits::kStreamIdleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this,
            [this] { Finish(QCoreApplication::translate("Connection", "Transfer timed out.")); });
}

void CTcpFileReader::setIdleTimeout(int ms)
{
    m_idle.setInterval(ms);
}

QString CTcpFileReader::startListen()
{
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly))
        return m_file.errorString();
    if (!listen(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        m_file.cancelWriting();
        m_file.commit();
        return errorString();
    }
    m_idle.start();
    return QString();
}

bool CTcpFileReader::IsFromPeer(const QTcpSocket* socket) const
{
    return socket->peerAddress().isEqual(QHostAddress(m_ip), QHostAddress::ConvertV4MappedToIPv4);
}

void CTcpFileReader::onNewConnection()
{
    while (QTcpSocket* socket = nextPendingConnection()) {
        if (m_socket || !IsFromPeer(socket)) {
            qWarning() << __LINE__ << Q_FUNC_INFO << "refused" << socket->peerAddress().toString() << "for" << m_ip;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_socket = socket;
        socket->setReadBufferSize(kSocketBuffer);
        connect(socket, &QTcpSocket::disconnected, this, &CTcpFileReader::onClientDisconnected);
        connect(socket, &QTcpSocket::readyRead, this, &CTcpFileReader::onReadyRead);
        // One stream per transfer: nobody else gets in once the peer has.
        close();
        m_idle.start();
    }
}

void CTcpFileReader::onReadyRead()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket || socket != m_socket || m_finished)
        return;
    Drain();
}

bool CTcpFileReader::Drain()
{
    const qint64 wanted = qMin(m_socket->bytesAvailable(), m_size - m_received);
    if (wanted > 0) {
        const QByteArray data = m_socket->read(wanted);
        if (m_file.write(data) != data.size()) {
            Finish(m_file.errorString());
            return false;
        }
        m_received += data.size();
        const int rate = m_size > 0 ? int(m_received * 100 / m_size) : 100;
        emit sigProgress(QFileInfo(m_path).fileName(), m_ip, rate, data.size());
        m_idle.start();
    }
    if (m_socket->bytesAvailable() > 0) {
        Finish(QCoreApplication::translate("Connection", "The peer sent more than it announced."));
        return false;
    }
    return true;
}

void CTcpFileReader::onClientDisconnected()
{
    if (m_finished || !m_socket || !Drain())
        return;
    if (m_received < m_size) {
        qWarning() << __LINE__ << Q_FUNC_INFO << QString::number(m_received) << QString::number(m_size);
        const QString why = errorString();
        Finish(why.isEmpty() ? QStringLiteral("Unknow error") : why);
        return;
    }
    Finish(QString());
}

void CTcpFileReader::Finish(QString why)
{
    if (m_finished)
        return;
    m_finished = true;
    m_idle.stop();
    close();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    if (why.isEmpty() && !m_file.commit())
        why = m_file.errorString();
    if (why.isEmpty()) {
        qDebug() << "fileReceived" << m_path;
        emit sigReceived(m_path, m_ip);
    } else {
        m_file.cancelWriting();
        m_file.commit();
        qWarning() << __LINE__ << Q_FUNC_INFO << m_path << why;
        emit sigError(m_path, m_ip, why);
    }
    deleteLater();
}
