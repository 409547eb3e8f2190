#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalSocket;

// One instance per user: the first start holds a lock file in the cache folder
// and answers later starts on a local socket in its private temporary folder
// (0700, so only this user reaches it). A later start hands over to it and ends.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        // This start holds the lock and runs.
        First,
        // Another instance runs and has been told what this start was for.
        HandedOver,
        // Another instance holds the lock but did not answer.
        Unreachable,
        // No lock can be made: this start runs, unguarded.
        Unguarded,
    };

    // The word a later start sends to have the main window brought forward, and the answer.
    static constexpr char kShowRequest[] = "show\n";
    static constexpr char kShownReply[] = "shown\n";
    // How long a later start waits for the running instance, which may still be starting.
    static constexpr int kHandOverTimeoutMs = 10000;

    explicit CSingleInstance(const QString& lock_path, QObject* parent = nullptr);

    // Takes the lock; when another instance holds it and show is true, asks that
    // one to bring its main window forward (a start by the login item asks nothing).
    Claim Take(bool show);
    // Opens the channel for later starts, once the temporary folder has been emptied
    // (it holds the channel); false when it can't be opened (logged).
    bool Listen();
    // Where the channel is: the socket in the program's private temporary folder, or "".
    static QString ChannelPath();

signals:
    // A later start asked for the main window.
    void sigShowRequested();

private:
    bool AskToShow();
    void OnConnection();
    void OnRequest(QLocalSocket* socket);

    QLockFile m_lock;
    bool m_lock_path_empty;
    QLocalServer m_server;
};
