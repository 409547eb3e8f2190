#include "dataSync/cserver.h"

#include "dataSync/transferlimits.h"

#include <QWebSocket>

namespace {

// Only one server per process listens; a failed attempt does not count, so a
// later call can still start it instead of reporting a success that is not one.
bool g_listening = false;

} // namespace

CServer::CServer(QObject* parent)
    : QWebSocketServer(QStringLiteral("varnekit_server"), QWebSocketServer::NonSecureMode, parent)
{
    connect(this, &QWebSocketServer::newConnection, this, &CServer::onNewConnection);
}

QString CServer::Start(ushort port)
{
    if (g_listening)
        return QString();
    if (!listen(QHostAddress(QHostAddress::AnyIPv4), port))
        return errorString();
    g_listening = true;
    return QString();
}

void CServer::onNewConnection()
{
    QWebSocket* socket = nextPendingConnection();
    if (!socket)
        return;
    socket->setParent(this);
    socket->ignoreSslErrors();
    TransferLimits::LimitIncoming(socket);
    emit SigClientArrived(socket);
}
