#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTcpSocket>

// Streams one local file to a peer's reader, one chunk of at most 10 MiB in memory at a time.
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

public slots:
    void onBytesWritten(qlonglong bytes);

signals:
    void sigProgress(QString path, int rate);
    void sigSent();
    void sigStarted(CTcpFileSender* fs);

private:
    void OnConnected();
    void ReadChunk();

    QFile m_file;
    QByteArray m_chunk;
    qint64 m_chunkWritten = 0;
    qint64 m_totalWritten = 0;
    qint64 m_read = 0;
    qint64 m_size = 0;
    QString m_path;
    QString m_ip;
    bool m_readable = false;
};
