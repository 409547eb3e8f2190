#pragma once

// Two connected WebSocket ends on 127.0.0.1 for tests in one process: the
// dialling end (a CClient's socket) and the end the CServer handed over.

#include "dataSync/cclient.h"
#include "dataSync/cserver.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

struct LoopbackPair
{
    CClient client;
    QWebSocket* dialled = nullptr;
    QWebSocket* accepted = nullptr;

    // The server must already listen.
    bool Connect(CServer& server)
    {
        qRegisterMetaType<QWebSocket*>();
        QSignalSpy arrived(&server, &CServer::SigClientArrived);
        QSignalSpy connected(&client, &CClient::sigConnected);
        client.Connect(QStringLiteral("127.0.0.1"), server.serverPort());
        if (!connected.wait(5000) && connected.isEmpty())
            return false;
        if (arrived.isEmpty() && !arrived.wait(5000))
            return false;
        dialled = client.socket();
        accepted = arrived.takeFirst().at(0).value<QWebSocket*>();
        return dialled && accepted;
    }
};
