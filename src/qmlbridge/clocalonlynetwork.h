#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network access of the QML engines: the views show only what is on this
// machine. Rich text (copied from a web page, or a peer's item) may name pictures
// on any server, and fetching one for a preview would tell that server that the
// item was looked at, and when; every such request fails at once instead.
class CLocalOnlyNetwork : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override;

    // The one the program's engines share; it keeps no state.
    static CLocalOnlyNetwork& Instance();
};
