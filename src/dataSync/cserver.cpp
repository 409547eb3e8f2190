#include "dataSync/cserver.h"

#include "dataSync/transferlimits.h"

#include <QWebSocket>

CServer::CServer(QObject* parent)
    : QWebSocketServer(QStringLiteral("varnekit_server"), QWebSocketServer::NonSecureMode, parent)
{
    connect(this, &QWebSocketServer::newConnection, this, &CServer::onNewConnection);
}

// Whether this server listens is its own state: a closed server starts again, and
// a failed attempt is never taken for a success later.
QString CServer::Start(ushort port)
{
    if (isListening())
        return QString();
    if (!listen(QHostAddress(QHostAddress::AnyIPv4), port))
        return errorString();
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
