#include "dataSync/ctcpfilesender.h"

#include <QDebug>

CTcpFileSender::CTcpFileSender(const QString& path, const QString& ip, QObject* parent, qint64 size)
    : QTcpSocket(parent)
    , m_path(path)
    , m_ip(ip)
{
    connect(this, &QTcpSocket::bytesWritten, this, &CTcpFileSender::onBytesWritten);
    connect(this, &QTcpSocket::connected, this, &CTcpFileSender::OnConnected);
    connect(this, &QTcpSocket::disconnected, this, [this] {
        close();
        m_file.close();
        deleteLater();
    });
    // A sender that cannot reach the reader, or loses it, has nothing left to do.
    connect(this, &QAbstractSocket::errorOccurred, this, [this] {
        m_file.close();
        deleteLater();
    });

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        qDebug() << "client send file error!" << m_file.errorString();
        return;
    }
    m_readable = true;
    m_size = size >= 0 ? size : m_file.size();
    ReadChunk();
}

void CTcpFileSender::ReadChunk()
{
    m_chunk.clear();
    m_chunk = m_file.read(qMin(kChunkSize, m_size - m_read));
    m_read += m_chunk.size();
    m_chunkWritten = 0;
    if (m_chunk.isEmpty() && m_read < m_size)
        m_readable = false;
}

void CTcpFileSender::OnConnected()
{
    emit sigStarted(this);
    // Nothing to write would never produce bytesWritten: an empty file is sent
    // at once, an unreadable one ends the stream short so the reader reports it.
    if (m_chunk.isEmpty()) {
        if (m_readable)
            emit sigSent();
        disconnectFromHost();
        return;
    }
    write(m_chunk);
}

void CTcpFileSender::onBytesWritten(qlonglong bytes)
{
    m_chunkWritten += bytes;
    m_totalWritten += bytes;
    emit sigProgress(m_file.fileName(), m_size > 0 ? int(m_totalWritten * 100 / m_size) : 100);
    if (m_chunkWritten != m_chunk.size())
        return;
    if (m_read == m_size) {
        emit sigSent();
        disconnectFromHost();
        return;
    }
    ReadChunk();
    if (m_chunk.isEmpty()) {
        qWarning() << __LINE__ << Q_FUNC_INFO << m_path << m_file.errorString();
        abort();
        return;
    }
    write(m_chunk);
}
