#pragma once

#include "dataSync/ctransferabstract.h"
#include "dataSync/loginbackoff.h"

class CCilpboardListModel;
class HostContainer;
struct HostInfo;

// The text control protocol: password, OS and host name exchange, and file
// requests, answered only to peers that logged in and only for what this
// machine shows them.
class CTransferParser : public CTransferAbstract
{
    Q_OBJECT
public:
    CTransferParser(HostContainer* hosts, QObject* parent = nullptr);

    // The local history that peers see.
    static CCilpboardListModel& LocalHistory();
    // The local history as it is now, exported into a snapshot (see MakeSnapshot); "" on failure.
    QString SnapshotHistory();
    void SetClocks(const SyncClocks& clocks) override;

public slots:
    void onTextReceived(QString cmd) override;
    void DispatchString(QString ip, QString cmd);
    void DispatchString(QWebSocket* s, QString cmd);
    void DispatchFile(QString ip, QString filepath);
    void DispatchFile(QWebSocket* s, QString filepath);

signals:
    void sigConnectionRejected(QWebSocket* s);
    void sigConnectionPwdRet(QWebSocket* s, bool is_passed);
    void sigConnectionAccepted();

private:
    // Whether a frame counts: before login only the login exchange does.
    bool Admits(QWebSocket* s, const QString& cmd);
    void OnRequest(QWebSocket* s, const QString& cmd);
    void OnReply(QWebSocket* s, const QString& cmd);
    void OnPassword(QWebSocket* s, const QString& cmd);
    void CheckPassword(QWebSocket* s, const QString& cmd);
    void OnFileError(QWebSocket* s, const QString& cmd);
    void Serve(QWebSocket* s, const QString& p);
    void ServePicture(QWebSocket* s, const QString& p);
    void ServeFile(QWebSocket* s, const QString& p);
    // Where replies to the peer of s go: the peer's first logged-in record, else s itself.
    QWebSocket* ReplySocket(QWebSocket* s) const;

    HostContainer* m_hosts;
    LoginBackoff m_backoff;
};
