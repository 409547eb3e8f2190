#pragma once

#include "dataSync/syncclocks.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class CTcpFileReader;
class CTcpFileSender;
class FileTransferRequest;
class FileTransferResponse;
class Message;
class QWebSocket;

// The binary side of data sync: file offers and their answers as protobuf
// messages, and what each peer socket is allowed to do.
class CTransferAbstract : public QObject
{
    Q_OBJECT
public:
    explicit CTransferAbstract(QObject* parent = nullptr);
    ~CTransferAbstract() override;

    // Remembers where a file asked of the logged-in peer at ip goes: a download is keyed
    // by the owner's path, a picture by its file name (md5 + ".png"). False (nothing
    // remembered) when no peer at ip is logged in; forgotten when that peer leaves.
    bool ExpectFile(const QString& ip, const QString& key, const QString& storePath);
    // Forgets what ExpectFile remembered, as long as it still goes to storePath: an offer
    // of it is then refused.
    void ForgetFile(const QString& ip, const QString& key, const QString& storePath);

    // A new peer socket: nothing from it counts until it logs in, and it must within the login limit.
    // An inbound socket (a peer dialled this machine) must send its password first.
    void WatchSocket(QWebSocket* s, bool inbound);
    bool IsLoggedIn(QWebSocket* s) const;
    void SetLoggedIn(QWebSocket* s);
    // Inbound sockets still waiting for their login, in all or from one address.
    int PendingLogins() const;
    int PendingLogins(const QString& ip) const;
    // Cuts off the inbound socket that has waited longest for its login, making room for another.
    void DropLongestWaitingLogin();
    // Offers a local file on s and keeps the offer open until s answers it (or it is
    // withdrawn, see kMaxOpenOffers); false when not sent. The answer gets exactly the
    // number of bytes announced here. An offer of a history snapshot that the peer has
    // not asked for withdraws the peer's older history offers.
    bool SendOffer(QWebSocket* s, const QString& filepath, bool asked = false);
    // Sends a text frame unless s holds too many unsent bytes (see kMaxUnsentBytes).
    void SendText(QWebSocket* s, const QString& text);
    // How long the protocol waits for what; set before any peer arrives.
    virtual void SetClocks(const SyncClocks& clocks);
    const SyncClocks& Clocks() const { return m_clocks; }
    // Moves a freshly written file into a copy of its own, named by its content and with
    // the same file name, that no later write touches: offers of it stream what they
    // announced. "" when it cannot be made.
    QString MakeSnapshot(const QString& written);
    // Removes a snapshot that no offer and no sender needs (any longer).
    void DropUnusedSnapshot(const QString& snapshot);
    // Readers and senders running with the peer at ip.
    int TransfersWith(const QString& ip) const;
    // Whether the file system holding folder has size bytes free; true when that cannot
    // be told, so that opening the file reports the real error.
    static bool HasRoomFor(const QString& folder, qint64 size);

public slots:
    virtual void onTextReceived(QString cmd);
    void onBinaryReceived(QByteArray message);

signals:
    void sigFailed2Receive(QString path, QString ip, QString why);
    void sigReaderStarted(CTcpFileReader* fr);
    void sigSenderStarted(CTcpFileSender* fs);
    void sigTextReceived(QString ip, QString t);

protected:
    struct Offer
    {
        QString path;
        qint64 size = 0;
    };
    struct Session
    {
        QString ip;
        // Sockets are numbered as they arrive.
        quint64 arrival = 0;
        bool loggedIn = false;
        bool inbound = false;
        // Closed before logging in: nothing it still sends counts.
        bool refused = false;
        // Its password arrived and waits for the address's delay: nothing else counts meanwhile.
        bool loginHeld = false;
        // Offers not yet answered, oldest first; the same file may be offered again meanwhile.
        QList<Offer> offers;
        int historyRetries = 0;
        // Since anything last arrived on the socket.
        QElapsedTimer heard;
        // It held too many unsent bytes at the last keep-alive round.
        bool backlogged = false;
    };
    // Null for a socket that is not (or no longer) a watched peer socket.
    Session* SessionOf(QWebSocket* s);
    static bool IsWaitingForLogin(const Session& session);
    // Closes a socket that has not logged in; it is cut off if it does not close in time.
    void RefuseLogin(QWebSocket* s);
    // A frame from a socket that has not logged in. A dialler sends its password first,
    // so an inbound socket that starts with anything else is refused at once.
    void DropBeforeLogin(QWebSocket* s, const QString& what);
    // Whether s leaves so many replies unread that nothing more is read from it or sent to it.
    static bool IsBacklogged(QWebSocket* s);

private:
    void OnFileRequest(QWebSocket* s, const QString& ip, const FileTransferRequest& request);
    void OnFileResponse(QWebSocket* s, const QString& ip, const FileTransferResponse& response);
    // Where an offered file goes, or "" when this side did not ask the peer for it;
    // maxSize is the most it may hold, -1 when only the free space bounds it.
    QString TakeStorePath(const QString& ip, const QString& path, qint64* maxSize);
    void EndSession(QWebSocket* s);
    // An offer or a sender of the snapshot has ended.
    void ReleaseSnapshot(const QString& snapshot);
    // Withdraws the oldest open offers of session beyond the bounds; keepHistory is how
    // many history offers may stay open.
    void WithdrawStaleOffers(Session& session, int keepHistory);
    bool HasLoggedInPeer(const QString& ip) const;
    void SendMessage(QWebSocket* s, const Message& message);
    // Pings the logged-in peers and drops those that stay silent or leave their replies unread.
    void KeepAlive();

    QHash<QWebSocket*, Session> m_sessions;
    quint64 m_arrivals = 0;
    // Peer address -> what this side asked that peer for -> where it is stored.
    QHash<QString, QHash<QString, QString>> m_store_path;
    // Snapshot path -> offers and senders that still need it.
    QHash<QString, int> m_snapshots;
    QTimer m_keepAlive;
    SyncClocks m_clocks;
};
