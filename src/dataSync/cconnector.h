#pragma once

#include "dataSync/cserver.h"
#include "dataSync/ctransferparser.h"
#include "dataSync/hostcontainer.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVector>

class CCilpboardListModel;
struct CBData;
class CTcpFileReader;
class CTcpFileSender;
class QWebSocket;

// The one object through which the program uses data sync: the server, dials,
// the peer table with one read-only list per peer, and file transfers.
class CConnector : public QObject
{
    Q_OBJECT
public:
    explicit CConnector(QObject* parent = nullptr);
    ~CConnector() override;

    void SetupSocket(QWebSocket* socket, bool inbound);
    // How long the protocol waits for what (shorter in tests); set before the server starts.
    void SetClocks(const SyncClocks& clocks) { m_parser.SetClocks(clocks); }
    const SyncClocks& Clocks() const { return m_parser.Clocks(); }

signals:
    void sigCancelConnect(QString ip);
    void sigConnectResult(bool is_ok, QString msg);
    void sigCloseConnection(QString ip);
    void sigConnectionErr(QString ip, QString why, bool is_server);
    void sigUpdateConnection();
    void sigFileSendingStarted(QString file_path, QString ip);
    void sigFileSent(QString file_path, QString ip);
    void sigFileDownloadStarted(QString file_path, QString ip);
    void sigFileDownloadProgress(QString file_name, QString ip, int rate, qlonglong readSize);
    void sigFileDownloaded(QString file_path, QString ip);
    void sigFileDownloadErr(QString file_path, QString ip, QString why);
    void sigCancelDownloadingFile(QString ip);
    void sigStartServerFailed(QString why);
    void SigStopAConnection(QString ip);
    void SigConnectionStopped(QString ip);
    void SigQuitServerThread();

public slots:
    void StartServer(ushort port);
    void Shutdown();
    void UpdateLocalModel4Remote();
    void onDisconnected();
    void onClientConnected(QWebSocket* socket);
    void onFileReaderStarted(CTcpFileReader* fr);
    void onFileSenderStarted(CTcpFileSender* fs);

public:
    Q_INVOKABLE QString getLocalIP();
    Q_INVOKABLE QString getLocalName();
    Q_INVOKABLE void downloadImg(QString ip, QString md5);
    Q_INVOKABLE void downloadFile(QString ip, QString file_path, QString save_path);
    // Stops a download on this side: a file not sent yet is no longer taken, a stream
    // under way ends and leaves no partial file (reported as sigFileDownloadErr).
    Q_INVOKABLE void cancelDownload(QString ip, QString file_path, QString save_path);
    Q_INVOKABLE void connect2Server(QString ip, QString pwd, ushort port);
    Q_INVOKABLE QString isConnectable(QString ip);
    Q_INVOKABLE int getHostsCount();
    Q_INVOKABLE int getHostsIndex(QString ip);
    Q_INVOKABLE QString getHostsName(int index);
    Q_INVOKABLE QString getHostsIP(int index);
    Q_INVOKABLE QString getHostsOs(int index);
    Q_INVOKABLE bool isInit(int index);
    Q_INVOKABLE CCilpboardListModel* getModel(int index);

private:
    // Closes and releases a socket that never gets a peer record.
    static void Refuse(QWebSocket* socket);
    // A dial's socket opened: it becomes a peer socket with a record of its own.
    void OnDialOpened(QWebSocket* socket, const QString& pwd);
    void OnDialResult(bool is_ok, const QString& msg);
    void OnFileReceived(const QString& path, const QString& ip);
    // A peer's history file was read; only the latest one read for ip is shown.
    void OnHistoryRead(const QString& path, const QString& ip, quint64 read, bool ok, const QVector<CBData>& rows);
    // Removes what a peer sent (its history, the pictures asked of it).
    static void RemovePeerFolder(const QString& ip);
    // The record at index, or null for an index outside the table.
    HostInfo* HostAt(int index) const;

    HostContainer m_hosts;
    CTransferParser m_parser;
    CServer m_server;
    // The latest history read started per peer address.
    QHash<QString, quint64> m_historyReads;
    quint64 m_lastHistoryRead = 0;
    // Reads peers' history files one at a time, in the order they arrived. Last member:
    // it waits for a running read before anything that read reports to goes.
    QThreadPool m_historyReader;
};
