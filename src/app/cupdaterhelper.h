#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVersionNumber>

// What an appcast feed says, as written: the first channel's first item's enclosure
// (version and download address) and its release-notes link. Addresses are not judged
// here; whoever opens or fetches one does.
struct UpdateFeed
{
    enum Problem { None, NotXml, NoEnclosure, NoVersion };
    Problem problem = None;
    // The "sparkle:version" text, and that text as a version (no segments: none).
    QString version_text;
    QVersionNumber version;
    QString download_url;
    // Whether the item has a "sparkle:releaseNotesLink" element at all, and its text.
    bool has_notes_link = false;
    QString notes_link;
};

// Finds out whether a newer version has been published: reads the appcast feed,
// compares its version with the running one and, for a newer one, fetches the
// release notes and announces both to the views.
class CUpdaterHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool is_updating READ is_updating WRITE set_is_updating NOTIFY is_updatingChanged)
    Q_PROPERTY(bool is_user_required READ is_user_required WRITE set_is_user_required NOTIFY is_user_requiredChanged)
public:
    explicit CUpdaterHelper(QObject* parent = nullptr);

    bool is_updating() const;
    void set_is_updating(bool value);
    bool is_user_required() const;
    void set_is_user_required(bool value);

    // Where the feed comes from and how long one download may take; tests point
    // these at a local server, the views never change them.
    void SetFeedUrl(const QString& url);
    void SetDownloadTimeout(int ms);

    // One check; returns once it has ended (events keep running meanwhile).
    void DoUpdate();
    // The body of a 2xx answer from an http(s) address, at most 1 MiB; empty otherwise.
    QByteArray GetARemoteFileContexts(const QString& url);
    // Reads a feed's bytes, untrusted: no network, no state, no log.
    static UpdateFeed ParseFeed(const QByteArray& ba);

signals:
    void is_updatingChanged();
    void is_user_requiredChanged();
    void sigCheckFailed();
    void sigNoUpdates();
    void sigFoundUpdates(QString version_num, QString relnote_html);

public slots:
    void CheckUpdateRes(const QByteArray& ba);

public:
    Q_INVOKABLE void updateSilently();
    Q_INVOKABLE void updateSilentlyViaUser();
    // Hands the new version's address to the browser; only http and https.
    Q_INVOKABLE void downloadNewVersion();

private:
    // Parses the feed, then decides: a failure, no update, or a newer version announced
    // once its release notes are fetched. The caller ends the check.
    void EvaluateFeed(const QByteArray& ba);
    void EndCheck();

    bool m_is_updating = false;
    bool m_is_user_required = false;
    QString m_download_url;
    QString m_release_notes;
    QString m_version;

    QString m_feed_url;
    int m_download_timeout_ms;

public:
    // Log texts (tests look for them): the function and why a download address was not opened.
    static constexpr char kLogDownloadFunction[] = "void CUpdaterHelper::downloadNewVersion()";
    static constexpr char kLogNotOpened[] = "not a web address, not opened:";
};
