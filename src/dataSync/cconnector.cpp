#include "dataSync/cconnector.h"

#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/chistoryfile.h"
#include "dataSync/cdial.h"
#include "dataSync/ctcpfilereader.h"
#include "dataSync/ctcpfilesender.h"
#include "dataSync/textprotocol.h"
#include "dataSync/transferlimits.h"
#include "foundation/common.h"
#include "foundation/freedmemory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QWebSocket>

#include <cstdint>

CConnector::CConnector(QObject* parent)
    : QObject(parent)
    , m_parser(&m_hosts)
{
    qRegisterMetaType<CCilpboardListModel*>("CCilpboardListModel*");
    qRegisterMetaType<uint16_t>("uint16_t");
    qRegisterMetaType<QWebSocket*>();
    qRegisterMetaType<CTcpFileReader*>();
    qRegisterMetaType<CTcpFileSender*>();

    connect(&m_parser, &CTransferParser::sigSenderStarted, this, &CConnector::onFileSenderStarted);
    connect(&m_parser, &CTransferParser::sigReaderStarted, this, &CConnector::onFileReaderStarted);
    connect(&m_parser, &CTransferParser::sigFailed2Receive, this, &CConnector::sigFileDownloadErr);
    connect(this, &CConnector::sigCloseConnection, this, [this](QString ip) {
        if (HostInfo* host = m_hosts.getHost(ip); host && host->socket)
            host->socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    });
    connect(&CTransferParser::LocalHistory(), &CCilpboardListModel::sigRowChanged, this,
            &CConnector::UpdateLocalModel4Remote);
    // The server only reports once it listens, so it is wired from the start.
    connect(&m_server, &CServer::serverError, this, [this](QWebSocketProtocol::CloseCode) {
        emit sigConnectionErr("Server error", m_server.errorString(), true);
    });
    connect(&m_server, &CServer::SigClientArrived, this, &CConnector::onClientConnected);
    m_historyReader.setMaxThreadCount(1);
    // What peers sent belongs to their connection: nothing of it outlives the run.
    const QString peers = GetPeersFolderPath();
    if (!peers.isEmpty())
        RemoveFolderRecursively(peers);
}

// What the peers sent goes with the program too, not only when they leave.
CConnector::~CConnector()
{
    QStringList peers;
    for (const HostInfo* host : qAsConst(m_hosts))
        peers << host->ip;
    m_hosts.RmAll();
    for (const QString& ip : qAsConst(peers))
        RemovePeerFolder(ip);
}

void CConnector::RemovePeerFolder(const QString& ip)
{
    const QString folder = GetPeerFolderPath(ip);
    if (!folder.isEmpty())
        RemoveFolderRecursively(folder);
}

void CConnector::StartServer(ushort port)
{
    const QString why = m_server.Start(port);
    if (!why.isEmpty())
        emit sigStartServerFailed(why);
}

void CConnector::Shutdown()
{
    m_server.close();
}

void CConnector::Refuse(QWebSocket* socket)
{
    socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    socket->deleteLater();
}

// The socket gets its peer record when it logs in; until then it only counts
// among the few that may wait for their login. When those places are full the newest
// socket takes the place of the one that has waited longest: hosts keeping idle sockets
// open must then open new ones faster than a dialler logs in, or it gets through.
void CConnector::onClientConnected(QWebSocket* socket)
{
    const QString ip = socket->peerAddress().toString();
    if (m_hosts.size() >= TransferLimits::kMaxPeers
        || m_parser.PendingLogins(ip) >= TransferLimits::kMaxPendingLoginsPerAddress) {
        socket->sendTextMessage(TextProtocol::kServerFull);
        Refuse(socket);
        return;
    }
    if (m_parser.PendingLogins() >= TransferLimits::kMaxPendingLogins)
        m_parser.DropLongestWaitingLogin();
    SetupSocket(socket, true);
}

void CConnector::connect2Server(QString ip, QString pwd, ushort port)
{
    auto* dial = new CDial(ip, pwd, m_parser, this);
    connect(this, &CConnector::sigCancelConnect, dial, &CDial::onCancel);
    connect(dial, &CDial::sigOpened, this, &CConnector::OnDialOpened);
    connect(dial, &CDial::sigResult, this, &CConnector::OnDialResult);
    dial->Start(port);
}

void CConnector::OnDialOpened(QWebSocket* socket, const QString& pwd)
{
    // The peer table owns the socket from now on, so the dial's end never leaves a
    // record with a deleted socket.
    socket->setParent(this);
    SetupSocket(socket, false);
    m_hosts.AddHost(socket, new CCilpboardListModel(this), pwd, false);
}

void CConnector::OnDialResult(bool is_ok, const QString& msg)
{
    emit sigConnectResult(is_ok, msg);
    if (is_ok)
        emit sigUpdateConnection();
}

QString CConnector::isConnectable(QString ip)
{
    for (const HostInfo* host : qAsConst(m_hosts)) {
        if (host->ip == ip)
            return QCoreApplication::translate("Connection", "Connection exists.");
    }
    if (ip == getLocalIP())
        return QCoreApplication::translate("Connection", "Can not connect to localhost.");
    if (m_hosts.size() >= TransferLimits::kMaxPeers)
        return QCoreApplication::translate("Connection", "You may have two remote connections at most.");
    return QString();
}

QString CConnector::getLocalIP()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address != QHostAddress(QHostAddress::LocalHost))
            return address.toString();
    }
    return QCoreApplication::translate("Connection", "Get local IP address failed.");
}

QString CConnector::getLocalName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QCoreApplication::translate("Connection", "Localhost") : name;
}

void CConnector::SetupSocket(QWebSocket* socket, bool inbound)
{
    m_parser.WatchSocket(socket, inbound);
    connect(socket, &QWebSocket::textMessageReceived, &m_parser, &CTransferParser::onTextReceived);
    connect(socket, &QWebSocket::binaryMessageReceived, &m_parser, &CTransferParser::onBinaryReceived);
    connect(socket, &QWebSocket::disconnected, this, &CConnector::onDisconnected);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, socket] {
        qDebug() << "socket err " << socket->peerAddress().toString() << socket->errorString();
        emit sigConnectionErr(socket->peerAddress().toString(), socket->errorString(), false);
    });
}

void CConnector::onDisconnected()
{
    auto* socket = qobject_cast<QWebSocket*>(sender());
    if (socket) {
        if (const HostInfo* host = m_hosts.getHost(socket)) {
            const QString ip = host->ip;
            emit SigConnectionStopped(ip);
            m_hosts.Rm(socket);
            // Nor does it outlive the peer.
            if (getHostsIndex(ip) == -1) {
                m_historyReads.remove(ip);
                RemovePeerFolder(ip);
            }
        } else {
            // A socket that never logged in has no record to release it.
            socket->deleteLater();
        }
    }
    emit sigUpdateConnection();
}

// Peers whose history has not arrived yet get nothing, so without them nothing is exported.
void CConnector::UpdateLocalModel4Remote()
{
    QStringList peers;
    for (const HostInfo* host : qAsConst(m_hosts)) {
        if (host->historyReceived)
            peers << host->ip;
    }
    if (peers.isEmpty())
        return;
    const QString snapshot = m_parser.SnapshotHistory();
    if (snapshot.isEmpty())
        return;
    for (const QString& ip : qAsConst(peers))
        m_parser.DispatchFile(ip, snapshot);
    m_parser.DropUnusedSnapshot(snapshot);
}

void CConnector::downloadImg(QString ip, QString md5)
{
    // The address names a folder: only a peer of the table has one.
    const QString folder = IsMd5Text(md5) && m_hosts.getHost(ip) ? GetPeerFolderPath(ip) : QString();
    if (folder.isEmpty()) {
        qWarning() << __LINE__ << Q_FUNC_INFO << ip << md5;
        return;
    }
    m_parser.ExpectFile(ip, md5 + ".png", folder + md5 + ".png");
    m_parser.DispatchString(ip, TextProtocol::PictureRequest(md5));
}

// Asked only of a connected peer: a request without one would wait for whoever
// comes from that address next.
void CConnector::downloadFile(QString ip, QString file_path, QString save_path)
{
    if (!m_parser.ExpectFile(ip, file_path, save_path)) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "no peer at" << ip;
        return;
    }
    m_parser.DispatchString(ip, TextProtocol::FileRequest(file_path, save_path));
}

void CConnector::cancelDownload(QString ip, QString file_path, QString save_path)
{
    m_parser.ForgetFile(ip, file_path, save_path);
    for (CTcpFileReader* fr : m_parser.findChildren<CTcpFileReader*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (fr->getIp() == ip && fr->getPath() == save_path && fr->Abort())
            emit sigFileDownloadErr(save_path, ip, QCoreApplication::translate("Connection", "Download canceled."));
    }
}

void CConnector::onFileReaderStarted(CTcpFileReader* fr)
{
    connect(fr, &CTcpFileReader::sigProgress, this, &CConnector::sigFileDownloadProgress);
    connect(fr, &CTcpFileReader::sigError, this, &CConnector::sigFileDownloadErr);
    connect(this, &CConnector::SigConnectionStopped, fr, [fr](QString ip) {
        if (ip == fr->getIp())
            fr->close();
    });
    connect(fr, &CTcpFileReader::sigReceived, this, &CConnector::OnFileReceived);
    emit sigFileDownloadStarted(fr->getPath(), fr->getIp());
}

// A peer may send its history at any time, again and again, and a large one would
// freeze the views: it is read on a worker and only the rows are handed over.
void CConnector::OnFileReceived(const QString& path, const QString& ip)
{
    if (QFileInfo(path).fileName() != kHistoryFileName) {
        emit sigFileDownloaded(path, ip);
        return;
    }
    const quint64 read = ++m_lastHistoryRead;
    m_historyReads.insert(ip, read);
    m_historyReader.start([this, path, ip, read] {
        QVector<CBData> rows;
        QFile file(path);
        const bool ok = file.open(QIODevice::ReadOnly)
            && CHistoryFile::Read(file, rows,
                                  {TransferLimits::kMaxPeerHistoryRows, TransferLimits::kMaxPeerHistoryAddresses})
                != CHistoryFile::FileResult::Unreadable;
        QMetaObject::invokeMethod(
            this, [this, path, ip, read, ok, rows] { OnHistoryRead(path, ip, read, ok, rows); }, Qt::QueuedConnection);
    });
}

void CConnector::OnHistoryRead(const QString& path, const QString& ip, quint64 read, bool ok,
                               const QVector<CBData>& rows)
{
    if (m_historyReads.value(ip) == read) {
        m_historyReads.remove(ip);
        if (HostInfo* host = m_hosts.getHost(ip)) {
            host->model->initData(rows);
            host->historyReceived = host->historyReceived || ok;
            // The rows it replaced were read on the worker, into a heap of its own.
            ReturnFreedMemory();
        }
        emit sigUpdateConnection();
    }
    emit sigFileDownloaded(path, ip);
}

void CConnector::onFileSenderStarted(CTcpFileSender* fs)
{
    connect(fs, &CTcpFileSender::sigSent, this, [this, fs] { emit sigFileSent(fs->getPath(), fs->getIp()); });
    connect(this, &CConnector::SigConnectionStopped, fs, [fs](QString ip) {
        if (ip == fs->getIp())
            fs->abort();
    });
    emit sigFileSendingStarted(fs->getPath(), fs->getIp());
}

HostInfo* CConnector::HostAt(int index) const
{
    return index >= 0 && index < m_hosts.size() ? m_hosts.at(index) : nullptr;
}

int CConnector::getHostsCount()
{
    return m_hosts.size();
}

int CConnector::getHostsIndex(QString ip)
{
    for (int i = 0; i < m_hosts.size(); ++i) {
        if (m_hosts.at(i)->ip == ip)
            return i;
    }
    return -1;
}

QString CConnector::getHostsName(int index)
{
    const HostInfo* host = HostAt(index);
    return host ? host->name : QString();
}

QString CConnector::getHostsIP(int index)
{
    const HostInfo* host = HostAt(index);
    return host ? host->ip : QString();
}

QString CConnector::getHostsOs(int index)
{
    const HostInfo* host = HostAt(index);
    return host ? host->os : QString();
}

bool CConnector::isInit(int index)
{
    const HostInfo* host = HostAt(index);
    return host && host->historyReceived;
}

CCilpboardListModel* CConnector::getModel(int index)
{
    const HostInfo* host = HostAt(index);
    return host ? host->model : nullptr;
}
