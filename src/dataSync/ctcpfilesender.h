#pragma once

#include "dataSync/watchedstream.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// Streams one local file to a peer's reader. The kernel moves the bytes from the file
// to the socket (sendfile), at most 10 MiB a step, so no chunk of the file is held in
// memory and the next step is ready as soon as the socket takes more.
class CTcpFileSender : public QTcpSocket
{
    Q_OBJECT
public:
    static constexpr qint64 kChunkSize = 10485760;

    // Sends exactly size bytes (-1: the file's size when opened); a file that has fewer
    // ends the stream short, so the reader reports it instead of taking other bytes.
    CTcpFileSender(const QString& path, const QString& ip, QObject* parent = nullptr, qint64 size = -1);

    QString getPath() const { return m_path; }
    QString getIp() const { return m_ip; }
    // Also what abort() ends with: the stream stops at once.
    void close() override;
    // How long the stream may stay without progress (also while it connects) before the
    // sender gives up.
    void setIdleTimeout(int ms);

public slots:
    // Bytes of the file handed to the socket.
    void onBytesWritten(qlonglong bytes);

signals:
    void sigProgress(QString path, int rate);
    void sigSent();
    void sigStarted(CTcpFileSender* fs);

private:
    void OnConnected();
    // Moves the next bytes to the socket until it is full, one step at most.
    void Pump();
    // Where sendfile cannot read the file: through a buffer of the same bound.
    qint64 SendBuffered(qint64 bytes);
    void Finish();
    void CheckIdle();

    QFile m_file;
    qint64 m_totalWritten = 0;
    qint64 m_size = 0;
    QString m_path;
    QString m_ip;
    bool m_readable = false;
    // A second descriptor of the connected socket, written by this class alone: Qt's
    // own buffering stays out of the way, and Qt still sees the peer close.
    WatchedStream m_stream;
    bool m_useSendfile = true;
    QByteArray m_buffer;
    qint64 m_bufferSent = 0;
    QTimer m_idleCheck;
    QElapsedTimer m_sinceProgress;
    int m_idleTimeout = 0;
};
