#pragma once

#include <QWebSocketServer>

class QWebSocket;

// The listening side of data sync: hands every connected socket to the connection manager.
class CServer : public QWebSocketServer
{
    Q_OBJECT
public:
    explicit CServer(QObject* parent = nullptr);

public slots:
    // "" on success (or when this server already listens), else the error text.
    QString Start(ushort port);
    void onNewConnection();

signals:
    void SigClientArrived(QWebSocket* socket);
};
