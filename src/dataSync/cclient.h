#pragma once

#include <QObject>
#include <QString>

class QWebSocket;

// One outgoing dial to another machine's server.
class CClient : public QObject
{
    Q_OBJECT
public:
    explicit CClient(QObject* parent = nullptr);

    QWebSocket* socket() const { return m_socket; }
    // The address this client dials.
    QString ip() const { return m_ip; }

public slots:
    void Connect(QString ip, ushort port);

signals:
    void sigConnected(QWebSocket* c);
    void sigStartedConnecting(QString ip, QWebSocket* c);

private:
    QWebSocket* m_socket;
    QString m_ip;
};
