#pragma once

#include "dataSync/hostinfo.h"

#include <QList>
#include <QString>

// The connected peers in the order they were added; lookups take the first match.
class HostContainer : public QList<HostInfo*>
{
public:
    void AddHost(QWebSocket* socket, CCilpboardListModel* model, const QString& pwd, bool inbound);
    // Forgets the peer of socket and releases its model and socket.
    void Rm(QWebSocket* socket);
    void RmAll();
    HostInfo* getHost(QWebSocket* socket) const;
    HostInfo* getHost(const QString& ip) const;
};
