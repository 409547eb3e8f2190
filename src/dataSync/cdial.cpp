#include "dataSync/cdial.h"

#include "dataSync/cclient.h"
#include "dataSync/ctransferparser.h"
#include "dataSync/textprotocol.h"

#include <QCoreApplication>
#include <QWebSocket>

CDial::CDial(const QString& ip, const QString& pwd, CTransferParser& parser, QObject* parent)
    : QObject(parent)
    , m_client(new CClient(this))
    , m_ip(ip)
    , m_pwd(pwd)
{
    // The server holds a login for less than this, so an answer is always in by then.
    m_limit.setSingleShot(true);
    m_limit.setInterval(parser.Clocks().loginTimeoutMs);
    connect(&m_limit, &QTimer::timeout, this, &CDial::onTimeout);
    connect(m_client, &CClient::sigConnected, this, &CDial::onConnected);
    connect(Socket(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &CDial::onSocketError);
    connect(Socket(), &QWebSocket::disconnected, this, &CDial::onClosed);
    connect(&parser, &CTransferParser::sigConnectionRejected, this, &CDial::onRejected);
    connect(&parser, &CTransferParser::sigConnectionPwdRet, this, &CDial::onPasswordReply);
}

QWebSocket* CDial::Socket() const
{
    return m_client->socket();
}

void CDial::Start(ushort port)
{
    m_limit.start();
    m_client->Connect(m_ip, port);
}

void CDial::onConnected(QWebSocket* socket)
{
    if (m_ended)
        return;
    m_opened = true;
    emit sigOpened(socket, m_pwd);
    socket->sendTextMessage(TextProtocol::Login(m_pwd));
}

void CDial::onRejected(QWebSocket* socket)
{
    if (socket == Socket())
        Finish(false, QCoreApplication::translate("Connection", "The server can only support two clients."));
}

void CDial::onPasswordReply(QWebSocket* socket, bool is_passed)
{
    if (socket != Socket() || m_ended)
        return;
    Finish(is_passed, is_passed ? QString() : QCoreApplication::translate("Connection", "Password incorrect."));
    if (is_passed)
        socket->sendTextMessage(TextProtocol::kAskOs);
}

void CDial::onCancel(QString ip)
{
    if (ip == m_ip)
        Finish(false, QCoreApplication::translate("Connection", "Connection canceled."));
}

// Before the socket opens, its error tells why the dial failed (the end that comes with
// it says less); once open, its errors are the peer table's to report and its end ends
// the dial.
void CDial::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_opened)
        return;
    if (error == QAbstractSocket::ConnectionRefusedError)
        Finish(false, QCoreApplication::translate("Connection", "Connection refused."));
    else
        Finish(false, QCoreApplication::translate("Connection", "Connection failed: %1").arg(Socket()->errorString()));
}

// An end before the password's answer is no answer, whichever side ended it: this
// side's login limit for the socket ends it too.
void CDial::onClosed()
{
    if (m_opened)
        onTimeout();
}

void CDial::onTimeout()
{
    Finish(false, QCoreApplication::translate("Connection", "No answer from %1.").arg(m_ip));
}

void CDial::Finish(bool is_ok, const QString& msg)
{
    if (m_ended)
        return;
    m_ended = true;
    m_limit.stop();
    emit sigResult(is_ok, msg);
    if (!is_ok && Socket()->state() != QAbstractSocket::UnconnectedState) {
        if (m_opened)
            Socket()->close(QWebSocketProtocol::CloseCodeNormal, QString());
        else
            Socket()->abort();
    }
    deleteLater();
}
