#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class CTcpFileReader;
class CTcpFileSender;
class FileTransferRequest;
class FileTransferResponse;
class QWebSocket;

// The binary side of data sync: file offers and their answers as protobuf
// messages, and what each peer socket is allowed to do.
class CTransferAbstract : public QObject
{
    Q_OBJECT
public:
    explicit CTransferAbstract(QObject* parent = nullptr);

    // Peer address -> what this side asked that peer for -> where it is stored. A
    // download is keyed by the owner's path, a picture by its file name (md5 + ".png").
    static QHash<QString, QHash<QString, QString>> m_store_path;
    static void ExpectFile(const QString& ip, const QString& key, const QString& storePath);

    // A new peer socket: nothing from it counts until it logs in, and it must within 10 s.
    void WatchSocket(QWebSocket* s);
    bool IsLoggedIn(QWebSocket* s) const;
    void SetLoggedIn(QWebSocket* s);
    // Offers a local file on s and keeps the offer open until s answers it; false when not sent.
    bool SendOffer(QWebSocket* s, const QString& filepath);
    // Readers and senders running with the peer at ip.
    int TransfersWith(const QString& ip) const;

public slots:
    virtual void onTextReceived(QString cmd);
    void onBinaryReceived(QByteArray message);

signals:
    void sigFailed2Receive(QString path, QString ip, QString why);
    void sigReaderStarted(CTcpFileReader* fr);
    void sigSenderStarted(CTcpFileSender* fs);
    void sigTextReceived(QString ip, QString t);

protected:
    struct Session
    {
        bool loggedIn = false;
        QSet<QString> offers;
        int historyRetries = 0;
    };
    // Null for a socket that is not (or no longer) a watched peer socket.
    Session* SessionOf(QWebSocket* s);

private:
    void OnFileRequest(QWebSocket* s, const QString& ip, const FileTransferRequest& request);
    void OnFileResponse(QWebSocket* s, const QString& ip, const FileTransferResponse& response);
    // Where an offered file goes, or "" when this side did not ask the peer for it.
    static QString TakeStorePath(const QString& ip, const QString& path);

    QHash<QWebSocket*, Session> m_sessions;
};
