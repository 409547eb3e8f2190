#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTimer>

class CClient;
class CTransferParser;
class QWebSocket;

// One dial of another machine, from opening the socket until its password is
// answered. It ends with exactly one result, at the latest after the login limit,
// and then goes: a refused, unreachable or silent address never leaves the user
// waiting.
class CDial : public QObject
{
    Q_OBJECT
public:
    CDial(const QString& ip, const QString& pwd, CTransferParser& parser, QObject* parent = nullptr);

    // Opens the connection to the dialled address at port.
    void Start(ushort port);

signals:
    // The WebSocket is open: the receiver makes it a peer socket; the password goes next.
    void sigOpened(QWebSocket* socket, QString pwd);
    // The one result of the dial; msg is empty on success.
    void sigResult(bool is_ok, QString msg);

public slots:
    // Ends the dial when it is the one to ip.
    void onCancel(QString ip);

private slots:
    void onConnected(QWebSocket* socket);
    void onRejected(QWebSocket* socket);
    void onPasswordReply(QWebSocket* socket, bool is_passed);
    void onSocketError(QAbstractSocket::SocketError error);
    void onClosed();
    void onTimeout();

private:
    QWebSocket* Socket() const;
    // Reports the result, once; a dial that failed lets its socket go. The dial goes too.
    void Finish(bool is_ok, const QString& msg);

    CClient* m_client;
    QString m_ip;
    QString m_pwd;
    QTimer m_limit;
    // The socket belongs to the peer table once it is open.
    bool m_opened = false;
    bool m_ended = false;
};
