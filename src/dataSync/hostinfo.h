/*
 * One peer's address, password, direction and history flag, with the model and socket that serve
 * it.
 */
#pragma once

#include <QString>

class CCilpboardListModel;
class QWebSocket;

// One connected peer.
struct HostInfo
{
    QString os;
    QString name;
    QString ip;
    QString pwd;
    bool historyReceived = false;
    bool inbound = false;
    CCilpboardListModel* model = nullptr;
    QWebSocket* socket = nullptr;
};
