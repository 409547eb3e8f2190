#include "dataSync/cclient.h"

#include "dataSync/transferlimits.h"

#include <QUrl>
#include <QWebSocket>

CClient::CClient(QObject* parent)
    : QObject(parent)
    , m_socket(new QWebSocket(QString(), QWebSocketProtocol::Version13, this))
{
    TransferLimits::LimitIncoming(m_socket);
}

void CClient::Connect(QString ip, ushort port)
{
    m_ip = ip;
    emit sigStartedConnecting(ip, m_socket);
    connect(m_socket, &QWebSocket::connected, this, [this] { emit sigConnected(m_socket); });
    m_socket->open(QUrl(QString("ws://%1:%2").arg(ip).arg(port)));
}
