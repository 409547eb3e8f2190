/*
 * Keeps the connected peers as owned HostInfo entries. AddHost builds an entry from a socket and
 * ties its clipboard model to the peer's address. Rm finds an entry by socket and releases its
 * model, socket and the entry itself. The getHost lookups find an entry by socket or by address
 * and log a warning when none matches.
 */
#include "dataSync/hostcontainer.h"

#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/freedmemory.h"

#include <QDebug>
#include <QWebSocket>

void HostContainer::AddHost(QWebSocket* socket, CCilpboardListModel* model, const QString& pwd, bool inbound)
{
    auto* host = new HostInfo;
    host->ip = socket->peerAddress().toString();
    host->pwd = pwd;
    host->inbound = inbound;
    host->model = model;
    host->socket = socket;
    model->setLocal(false);
    model->setIp(host->ip);
    append(host);
}

void HostContainer::Rm(QWebSocket* socket)
{
    HostInfo* host = nullptr;
    for (HostInfo* candidate : qAsConst(*this)) {
        if (candidate->socket == socket) {
            host = candidate;
            break;
        }
    }
    if (!host)
        return;
    host->model->clear();
    // Model and socket are deleted later from the event loop, so Rm can be called from within
    // their own signals.
    host->model->deleteLater();
    host->socket->deleteLater();
    removeAll(host);
    delete host;
    ReturnFreedMemory();
}

void HostContainer::RmAll()
{
    // Each Rm removes the current first entry, so the loop ends once the list is empty.
    while (!isEmpty())
        Rm(first()->socket);
}

HostInfo* HostContainer::getHost(QWebSocket* socket) const
{
    for (HostInfo* host : *this) {
        if (host->socket == socket)
            return host;
    }
    qWarning() << 63 << "HostInfo *HostContainer::getHost(QWebSocket *) const";
    return nullptr;
}

HostInfo* HostContainer::getHost(const QString& ip) const
{
    for (HostInfo* host : *this) {
        if (host->ip == ip)
            return host;
    }
    qWarning() << 51 << "HostInfo *HostContainer::getHost(const QString &) const";
    return nullptr;
}
