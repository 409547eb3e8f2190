#pragma once

#include "dataSync/watchedstream.h"

#include <QElapsedTimer>
#include <QString>
#include <QTcpServer>
#include <QTimer>

// Receives one file over a TCP connection of its own: the announced number of bytes
// (a longer stream is cut there), from the peer's address only, into a temporary file
// beside the store path that replaces it when the stream is complete. The stream is read straight into one
// fixed buffer and written to the file, with no socket buffering in between.
class CTcpFileReader : public QTcpServer
{
    Q_OBJECT
public:
    CTcpFileReader(qint64 size, const QString& storePath, const QString& ip, QObject* parent = nullptr);
    ~CTcpFileReader() override;

    // Opens the store file and listens on a port of the system's choice: "" or the error text.
    QString startListen();
    QString getPath() const { return m_path; }
    QString getIp() const { return m_ip; }
    // How long the stream may stay without progress (also before the sender connects).
    void setIdleTimeout(int ms);
    // Ends the transfer on this side, reporting nothing: nothing more is read, and the
    // stream and the partial file go with the reader. False when it had ended already.
    bool Abort();

public slots:
    void onNewConnection();
    void onClientDisconnected();
    void onReadyRead();

signals:
    void sigReceived(QString path, QString ip);
    void sigError(QString path, QString ip, QString why);
    void sigProgress(QString file_name, QString ip, int rate, qlonglong readSize);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    bool IsFromPeer(int stream) const;
    // Writes the first bytes of the buffer to the file; false (and finished) on failure.
    bool WriteAll(qint64 bytes);
    // Ends the transfer once: "" keeps the file, any other text discards it and reports it.
    void Finish(QString why);
    void CheckIdle();

    qint64 m_size;
    QString m_path;
    QString m_name;
    // The temporary file the stream is written to, and its descriptor.
    QString m_partPath;
    int m_file = -1;
    QString m_ip;
    qint64 m_received = 0;
    QList<int> m_arrived;
    WatchedStream m_stream;
    QByteArray m_buffer;
    QTimer m_idleCheck;
    QElapsedTimer m_sinceProgress;
    int m_idleTimeout;
    bool m_finished = false;
};
