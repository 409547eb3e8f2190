/*
 * Every request of the QML engines gets a reply that has already failed with ContentAccessDenied.
 * The factory builds a manager whose createRequest opens no connection, and each reply reports its
 * failure only on a later event-loop turn, so receivers that connect after the request still see
 * it.
 */
#include "qmlbridge/clocalonlynetwork.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The views log it as the reason the picture is missing.
QString RefusedText(const QUrl& url)
{
    return QStringLiteral("not loaded, the views load nothing from the network: ") + url.toDisplayString().left(200);
}

// Fails on the next turn of the event loop, once its receiver has connected to it.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        // Opened read-only and unbuffered, and readData's -1 makes every read fail, so no bytes
        // ever come out.
        open(ReadOnly | Unbuffered);
        setError(ContentAccessDenied, RefusedText(request.url()));
        setFinished(true);
        // Queued: emitted here, inside createRequest, the signals would fire before the caller
        // could connect.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(ContentAccessDenied);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override { }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class RefusingAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new RefusedReply(operation, request, this);
    }
};

} // namespace

QNetworkAccessManager* CLocalOnlyNetwork::create(QObject* parent)
{
    return new RefusingAccessManager(parent);
}

CLocalOnlyNetwork& CLocalOnlyNetwork::Instance()
{
    // Function-local static: built on first use and shared by every engine.
    static CLocalOnlyNetwork network;
    return network;
}
