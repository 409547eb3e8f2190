#pragma once

#include <QSaveFile>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// Receives one file over a TCP connection of its own: exactly the announced
// number of bytes, from the peer's address only, into a temporary file that
// replaces the store path when the stream is complete.
class CTcpFileReader : public QTcpServer
{
    Q_OBJECT
public:
    CTcpFileReader(qint64 size, const QString& storePath, const QString& ip, QObject* parent = nullptr);

    // Opens the store file and listens on a port of the system's choice: "" or the error text.
    QString startListen();
    QString getPath() const { return m_path; }
    QString getIp() const { return m_ip; }
    // How long the stream may stay without progress (also before the sender connects).
    void setIdleTimeout(int ms);

public slots:
    void onNewConnection();
    void onClientDisconnected();
    void onReadyRead();

signals:
    void sigReceived(QString path, QString ip);
    void sigError(QString path, QString ip, QString why);
    void sigProgress(QString file_name, QString ip, int rate, qlonglong readSize);

private:
    bool IsFromPeer(const QTcpSocket* socket) const;
    // Moves what the socket holds into the file, up to the announced size; false once the transfer ended.
    bool Drain();
    // Ends the transfer once: "" keeps the file, any other text discards it and reports it.
    void Finish(QString why);

    qint64 m_size;
    QString m_path;
    QSaveFile m_file;
    QString m_ip;
    qint64 m_received = 0;
    QTcpSocket* m_socket = nullptr;
    QTimer m_idle;
    bool m_finished = false;
};
