/*
 * Tests the update checker against a local HTTP server that returns fixed responses, and tests its
 * feed reader on raw XML. Each test function and data row gets a fresh server and checker from
 * init. Record connects the checker's signals so every state change and result goes into m_events
 * with the running and user flags as they stood at that moment, and tests compare that list with
 * the exact expected sequence. The server counts requests, so tests can also show when a result
 * came from memory, when a redirect or notes link was not followed, and when a user request joined
 * a running check.
 */
#include "app/cupdaterhelper.h"
#include "support/app/urlrecorder.h"
#include "support/logtext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// Size limit on the feed body used by the two boundary rows: a body of exactly this many bytes is
// still read, and one byte more ends the check with a failure.
const int kMiB = 1024 * 1024;

// An HTTP server on 127.0.0.1 that answers each path with its canned response
// and leaves requests for other paths hanging.
class CannedHttpServer : public QObject
{
    Q_OBJECT
public:
    CannedHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &CannedHttpServer::OnConnection);
        // With no port given the system picks a free one, which Url reads back through serverPort.
        m_server.listen(QHostAddress::LocalHost);
    }

    // A later call for the same path replaces its response; paths are matched exactly as the
    // request line gives them, including any query.
    void Serve(const QString& path, const QByteArray& response) { m_responses[path] = response; }
    QString Url(const QString& path) const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Counts every request whose headers arrived, whether or not a response was served for its
    // path.
    int Requests() const { return m_requests; }

private:
    void OnConnection()
    {
        // Drains every connection queued at this signal; parenting each socket to the server makes
        // it go away with the server in cleanup.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequestBytes(socket); });
        }
    }

    void OnRequestBytes(QTcpSocket* socket)
    {
        // Bytes may arrive over several readyRead signals, so they are collected per socket until
        // the blank line that ends the headers shows up.
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++m_requests;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        // An unserved path gets no reply and its connection stays open, which is how the timeout
        // test makes the server fall silent.
        if (!m_responses.contains(path))
            return;
        socket->write(m_responses[path]);
        // disconnectFromHost waits for the queued reply bytes to be written before the socket
        // closes.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_responses;
    // Partial request bytes per socket; entries are kept for the server's lifetime.
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};

// Builds a complete HTTP/1.1 reply whose Content-Length is the body's byte size; each extra header
// must end in CRLF because they go straight before the blank line, as the Location header in the
// redirect row does.
QByteArray Response(int status, const QByteArray& body, const QByteArray& extra_headers = QByteArray())
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nContent-Type: text/xml\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra_headers + "\r\n" + body;
}

// The arguments fill %1, %2 and %3 in the order version, download address, notes link, while Feed
// takes the notes link before the download address.
QByteArray Channel(const QString& version, const QString& download_url, const QString& notes_link)
{
    return QString("<channel><title>Varnekit</title><item><title>Version %1</title>"
                   "<sparkle:releaseNotesLink>%3</sparkle:releaseNotesLink>"
                   "<enclosure url=\"%2\" sparkle:version=\"%1\" length=\"1024\" type=\"application/octet-stream\"/>"
                   "</item></channel>")
        .arg(version, download_url, notes_link)
        .toUtf8();
}

QByteArray FeedOf(const QByteArray& channels)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\">" + channels + "</rss>\n";
}

// The defaults give a web notes link and a web download address, so Feed("1.5.1") alone is a
// complete feed announcing version 1.5.1.
QByteArray Feed(const QString& version, const QString& notes_link = "https://varnekit.app/notes.html",
                const QString& download_url = "https://varnekit.app/download/varnekit.tar.gz")
{
    return FeedOf(Channel(version, download_url, notes_link));
}

// Ten entities each expanding the one before ten times: a gigabyte of text from a few hundred bytes.
QByteArray EntityBomb()
{
    QByteArray doctype = "<!DOCTYPE rss [<!ENTITY e0 \"lol\">";
    // e0 is three characters and each of e1 to e9 holds ten references to the one before, so e9
    // stands for 10^9 copies of e0, about three thousand million characters.
    for (int i = 1; i <= 9; ++i)
        doctype += "<!ENTITY e" + QByteArray::number(i) + " \""
            + QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    // The only reference, &e9;, sits in the notes link, so a reader that expanded entities would
    // have to build the whole text there.
    return "<?xml version=\"1.0\"?>" + doctype + "]>"
        + Channel("1.6", "https://varnekit.app/d", "&e9;").prepend("<rss>").append("</rss>");
}

// What a feed that was read says, and what one that was refused still tells.
UpdateFeed Read(const QString& version_text, const QString& version, const QString& download_url, bool has_notes_link,
                const QString& notes_link)
{
    // Fields not set here keep UpdateFeed's defaults, including problem, which the readable rows
    // expect ParseFeed to match.
    UpdateFeed feed;
    feed.version_text = version_text;
    feed.version = QVersionNumber::fromString(version);
    feed.download_url = download_url;
    feed.has_notes_link = has_notes_link;
    feed.notes_link = notes_link;
    return feed;
}

// Everything but problem and the raw version text keeps its default, so a refused read must also
// leave the address and notes fields empty, since feedIsReadAsWritten compares them all.
UpdateFeed Refused(UpdateFeed::Problem problem, const QString& version_text = QString())
{
    UpdateFeed feed;
    feed.problem = problem;
    feed.version_text = version_text;
    return feed;
}

// A feed that says "no updates", padded with a comment to exactly size bytes.
QByteArray PaddedFeed(int size)
{
    const QByteArray feed = Feed("1.5.1");
    // The markers <!-- and --> add 7 bytes, so the total is feed.size() + 4 + (size - feed.size()
    // - 7) + 3 = size; e.g. size 1048576 yields a body of exactly 1 MiB.
    return feed + "<!--" + QByteArray(size - feed.size() - 7, 'x') + "-->";
}

} // namespace

// Registers UpdateFeed with the meta-type system so it can serve as a QTest data column and be
// read with QFETCH.
Q_DECLARE_METATYPE(UpdateFeed)

class TestCUpdaterHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void feedIsReadAsWritten_data();
    void feedIsReadAsWritten();
    void feedDecidesTheResult_data();
    void feedDecidesTheResult();
    void newerVersionAnnouncedWithNotesThenAnsweredFromMemory();
    void newerVersionWithoutNotesIsNotAnnounced_data();
    void newerVersionWithoutNotesIsNotAnnounced();
    void silentServerEndsTheCheckAtTheTimeLimit();
    void downloadOpensOnlyWebAddresses_data();
    void downloadOpensOnlyWebAddresses();

private:
    // Writes each state change and result signal with the two flags as seen then.
    void Record();

    CannedHttpServer* m_server = nullptr;
    CUpdaterHelper* m_updater = nullptr;
    // One entry per signal in the order emitted, as name followed by the two flags; tests compare
    // the list whole, so an extra or missing signal fails.
    QStringList m_events;
    // In place of a browser.
    UrlRecorder m_desktop{{"http", "https", "file", "javascript"}};
};

void TestCUpdaterHelper::initTestCase()
{
    QCoreApplication::setApplicationVersion("1.5.1");
}

void TestCUpdaterHelper::init()
{
    // Runs before each test function and each data row, so every row sees a new server with no
    // responses, a zero request count and a checker pointed at its /appcast.xml.
    m_server = new CannedHttpServer;
    m_updater = new CUpdaterHelper;
    m_updater->SetFeedUrl(m_server->Url("/appcast.xml"));
    m_events.clear();
    m_desktop.opened.clear();
    // Must come after the checker is created, because it connects to that object.
    Record();
}

void TestCUpdaterHelper::cleanup()
{
    // Both are deleted after every row, so no state such as a remembered result carries into the
    // next.
    delete m_updater;
    delete m_server;
}

void TestCUpdaterHelper::Record()
{
    const auto note = [this](const QString& what) {
        // Reads both flags when the signal arrives; they print as 1 or 0, so is_updatingChanged 1
        // 0 means a check is running that no user asked for.
        m_events << QString("%1 %2 %3").arg(what).arg(m_updater->is_updating()).arg(m_updater->is_user_required());
    };
    connect(m_updater, &CUpdaterHelper::is_updatingChanged, this, [note] { note("is_updatingChanged"); });
    connect(m_updater, &CUpdaterHelper::sigNoUpdates, this, [note] { note("sigNoUpdates"); });
    connect(m_updater, &CUpdaterHelper::sigCheckFailed, this, [note] { note("sigCheckFailed"); });
    // The found signal also records the version text and notes body, so tests see exactly what it
    // carries.
    connect(m_updater, &CUpdaterHelper::sigFoundUpdates, this,
            [note](const QString& version, const QString& notes) { note("sigFoundUpdates " + version + " " + notes); });
}

void TestCUpdaterHelper::feedIsReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<UpdateFeed>("expected");

    const QString url = "https://varnekit.app/d.tar.gz";
    const QString notes = "https://varnekit.app/notes.html";
    const QByteArray enclosure = "<enclosure url=\"" + url.toUtf8() + "\" sparkle:version=\"1.6\"/>";
    const auto item = [](const QByteArray& inside) { return FeedOf("<channel><item>" + inside + "</item></channel>"); };
    // Expected result of every row that should read the same version, address and notes as a
    // well-formed feed.
    const UpdateFeed good = Read("1.6", "1.6", url, true, notes);

    QTest::newRow("good") << Feed("1.6", notes, url) << good;
    // Declaring the namespace of the prefixed elements reads the same as leaving it undeclared, as
    // the other rows do.
    QTest::newRow("sparkle namespace declared")
        << ("<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">" + Channel("1.6", url, notes)
            + "</rss>")
        << good;
    // The root element's name is not checked.
    QTest::newRow("root of any name") << ("<feed>" + Channel("1.6", url, notes) + "</feed>") << good;
    // Only the first channel counts: its 1.6 item is read and the 2.0 channel after it is ignored.
    QTest::newRow("first channel only") << FeedOf(Channel("1.6", url, notes)
                                                  + Channel("2.0", "https://varnekit.app/2", "https://varnekit.app/n2"))
                                        << good;
    // version_text keeps what the feed says, while version holds only the leading numeric part,
    // 1.6.2.
    QTest::newRow("version with a suffix")
        << Feed("1.6.2-beta", notes, url) << Read("1.6.2-beta", "1.6.2", url, true, notes);
    // A missing url leaves the address empty, and with no notes element has_notes_link is false;
    // the read still succeeds.
    QTest::newRow("no download address") << item("<enclosure sparkle:version=\"1.6\"/>")
                                         << Read("1.6", "1.6", "", false, "");
    // An empty notes element counts as present with an empty link, unlike a missing one.
    QTest::newRow("empty notes link") << item("<sparkle:releaseNotesLink/>" + enclosure)
                                      << Read("1.6", "1.6", url, true, "");
    // Whoever opens or fetches an address judges it, not the reading.
    QTest::newRow("links that are no web addresses")
        << Feed("1.6", "javascript:alert(1)", "file:///etc/passwd")
        << Read("1.6", "1.6", "file:///etc/passwd", true, "javascript:alert(1)");

    // Without the attribute there is no version text to keep.
    QTest::newRow("no version attribute")
        << item("<enclosure url=\"" + url.toUtf8() + "\"/>") << Refused(UpdateFeed::NoVersion);
    // Text that does not begin with a number is refused, but it stays in version_text.
    QTest::newRow("version a word") << Feed("beta") << Refused(UpdateFeed::NoVersion, "beta");
    QTest::newRow("version after a letter") << Feed("v1.6") << Refused(UpdateFeed::NoVersion, "v1.6");
    // Twenty digits are beyond any integer segment, so this is refused with the text kept.
    QTest::newRow("version beyond any number")
        << Feed("99999999999999999999") << Refused(UpdateFeed::NoVersion, "99999999999999999999");

    // The enclosure counts only as a child of an item inside a channel, so an item at the top
    // fails.
    QTest::newRow("no channel") << FeedOf("<item>" + enclosure + "</item>") << Refused(UpdateFeed::NoEnclosure);
    // An element whose name merely starts like enclosure does not count.
    QTest::newRow("no enclosure") << item("<enclosure_/>") << Refused(UpdateFeed::NoEnclosure);
    // An enclosure placed beside the item, not inside it, does not count.
    QTest::newRow("enclosure outside the item")
        << FeedOf("<channel><item/>" + enclosure + "</channel>") << Refused(UpdateFeed::NoEnclosure);

    // Empty input, unclosed tags and HTML with unclosed p and br elements are all malformed XML.
    QTest::newRow("empty") << QByteArray() << Refused(UpdateFeed::NotXml);
    QTest::newRow("not closed") << QByteArray("<rss><channel><item>") << Refused(UpdateFeed::NotXml);
    QTest::newRow("an HTML page") << QByteArray("<html><body><p>Moved<br></body></html>")
                                  << Refused(UpdateFeed::NotXml);
    QTest::newRow("entities expanding a thousand million times") << EntityBomb() << Refused(UpdateFeed::NotXml);
    // The external entity is not resolved: the read succeeds and the notes link comes out empty,
    // so no local file content reaches it.
    QTest::newRow("external entity naming a local file")
        << ("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
            + Channel("1.6", url, "&x;").prepend("<rss>").append("</rss>"))
        << Read("1.6", "1.6", url, true, "");
    // Nesting that would overflow the stack of a reader descending one call per level.
    QTest::newRow("nested 100,000 deep") << item(QByteArray("<a>").repeated(100000)
                                                 + QByteArray("</a>").repeated(100000))
                                         << Refused(UpdateFeed::NotXml);
    // Nesting after the channel is still accepted at 200 levels, so the depth limit lies somewhere
    // between 200 and 100,000 levels.
    QTest::newRow("nested 200 deep") << FeedOf(Channel("1.6", url, notes) + QByteArray("<a>").repeated(200)
                                               + QByteArray("</a>").repeated(200))
                                     << good;
}

void TestCUpdaterHelper::feedIsReadAsWritten()
{
    QFETCH(QByteArray, feed);
    QFETCH(UpdateFeed, expected);

    // ParseFeed is static and uses no network, so these rows test the reading alone.
    const UpdateFeed read = CUpdaterHelper::ParseFeed(feed);

    // Each field is compared on its own, so a failure names the field that differs.
    QCOMPARE(read.problem, expected.problem);
    QCOMPARE(read.version_text, expected.version_text);
    QCOMPARE(read.version, expected.version);
    QCOMPARE(read.download_url, expected.download_url);
    QCOMPARE(read.has_notes_link, expected.has_notes_link);
    QCOMPARE(read.notes_link, expected.notes_link);
}

void TestCUpdaterHelper::feedDecidesTheResult_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("result");

    // Used only by the 302 row; it points at a path that is served, so a followed redirect would
    // find a valid feed and count a second request.
    const QByteArray redirect = "Location: /moved.xml\r\n";
    QTest::newRow("same version") << Response(200, Feed("1.5.1")) << "sigNoUpdates";
    QTest::newRow("older version") << Response(200, Feed("1.5.0.9")) << "";
    // The second channel announces 2.0 but is ignored, so the answer is no updates.
    QTest::newRow("only the first channel is read")
        << Response(200,
                    FeedOf(Channel("1.5.1", "https://varnekit.app/a", "https://varnekit.app/n")
                           + Channel("2.0", "https://varnekit.app/b", "https://varnekit.app/n")))
        << "sigNoUpdates";
    QTest::newRow("not XML") << Response(200, "<rss><channel><item>") << "sigCheckFailed";
    QTest::newRow("empty body") << Response(200, "") << "sigCheckFailed";
    QTest::newRow("no enclosure") << Response(200, FeedOf("<channel><item/></channel>")) << "sigCheckFailed";
    QTest::newRow("no version") << Response(200, Feed("beta")) << "sigCheckFailed";
    // A 404 fails even with a valid feed in the body, so the status counts before the body is
    // read.
    QTest::newRow("not found") << Response(404, Feed("1.5.1")) << "sigCheckFailed";
    QTest::newRow("redirect not followed") << Response(302, Feed("1.5.1"), redirect) << "sigCheckFailed";
    QTest::newRow("exactly 1 MiB") << Response(200, PaddedFeed(kMiB)) << "sigNoUpdates";
    QTest::newRow("above 1 MiB") << Response(200, PaddedFeed(kMiB + 1)) << "sigCheckFailed";
}

void TestCUpdaterHelper::feedDecidesTheResult()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, result);
    m_server->Serve("/appcast.xml", response);
    // Served so that a followed redirect would succeed; the request count below shows it is not
    // followed.
    m_server->Serve("/moved.xml", Response(200, Feed("1.5.1")));

    // The checks below follow this call directly, so the test relies on the check having finished
    // by the time it returns.
    m_updater->updateSilentlyViaUser();

    // The result comes while the check still counts as running and as the user's.
    QStringList expected{"is_updatingChanged 1 1"};
    // Rows with an empty result expect only the two state changes.
    if (!result.isEmpty())
        expected << result + " 1 1";
    expected << "is_updatingChanged 0 0";
    QCOMPARE(m_events, expected);
    // Exactly one request: no retry and no redirect followed.
    QCOMPARE(m_server->Requests(), 1);
}

void TestCUpdaterHelper::newerVersionAnnouncedWithNotesThenAnsweredFromMemory()
{
    // Non-ASCII letters and markup in the notes check that the body comes through as UTF-8 text
    // unchanged.
    const QString notes = QString::fromUtf8("<h1>Größere Listen</h1>");
    m_server->Serve("/appcast.xml", Response(200, Feed("1.5.01.1", m_server->Url("/notes.html"))));
    m_server->Serve("/notes.html", Response(200, notes.toUtf8()));

    m_updater->updateSilently();
    // Two requests, the feed and then the notes, for the silent check.
    QCOMPARE(m_server->Requests(), 2);
    // The user's check right after gets the same result with no new request, this time with the
    // user flag set.
    m_updater->updateSilentlyViaUser();

    const QString found = "sigFoundUpdates 1.5.01.1 " + notes;
    QCOMPARE(m_events,
             QStringList({"is_updatingChanged 1 0", found + " 1 0", "is_updatingChanged 0 0", "is_updatingChanged 1 1",
                          found + " 1 1", "is_updatingChanged 0 0"}));
    QCOMPARE(m_server->Requests(), 2);
}

void TestCUpdaterHelper::newerVersionWithoutNotesIsNotAnnounced_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("requests");

    // The notes address is fetched but gives nothing usable, so two requests are made and nothing
    // is announced.
    QTest::newRow("notes not found") << "/notes.html" << Response(404, "<h1>notes</h1>") << 2;
    QTest::newRow("notes empty") << "/notes.html" << Response(200, "") << 2;
    // A notes link that is not a web address, or none at all, is never fetched, so only the feed
    // request is made.
    QTest::newRow("notes link to a local file") << "file:///etc/hostname" << QByteArray() << 1;
    QTest::newRow("notes link empty") << "" << QByteArray() << 1;
}

void TestCUpdaterHelper::newerVersionWithoutNotesIsNotAnnounced()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, response);
    QFETCH(int, requests);
    // Paths beginning with / become addresses on the test server; other links go into the feed as
    // written.
    const QString notes_link = link.startsWith('/') ? m_server->Url(link) : link;
    m_server->Serve("/appcast.xml", Response(200, Feed("1.6", notes_link)));
    m_server->Serve("/notes.html", response);

    m_updater->updateSilently();

    // A newer version without readable notes ends the check with no result signal at all.
    QCOMPARE(m_events, QStringList({"is_updatingChanged 1 0", "is_updatingChanged 0 0"}));
    QCOMPARE(m_server->Requests(), requests);
}

void TestCUpdaterHelper::silentServerEndsTheCheckAtTheTimeLimit()
{
    // No response is served for /appcast.xml, so the server holds the request open and only the
    // one-second limit ends the check.
    m_updater->SetDownloadTimeout(1000);
    // A user request during the check joins it instead of starting another.
    QTimer::singleShot(200, m_updater, &CUpdaterHelper::updateSilentlyViaUser);
    QElapsedTimer clock;
    clock.start();

    // The single shot fires while this call is still waiting, which is how the user's request
    // reaches a running check.
    m_updater->updateSilently();

    // Allows a little early firing below the 1000 ms limit and slow machines above it; the message
    // shows the measured time.
    QVERIFY2(clock.elapsed() >= 900 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The failure is reported with the user flag already set by the joined request, and the single
    // request shows that no second fetch began.
    QCOMPARE(m_events, QStringList({"is_updatingChanged 1 0", "sigCheckFailed 1 1", "is_updatingChanged 0 0"}));
    QCOMPARE(m_server->Requests(), 1);

    // Serving a feed now and checking again shows that a timed-out check leaves the checker able
    // to run, with the user flag back at 0.
    m_server->Serve("/appcast.xml", Response(200, Feed("1.5.1")));
    m_events.clear();
    m_updater->updateSilently();
    QCOMPARE(m_events, QStringList({"is_updatingChanged 1 0", "sigNoUpdates 1 0", "is_updatingChanged 0 0"}));
}

void TestCUpdaterHelper::downloadOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("enclosure");
    QTest::addColumn<bool>("opened");

    QTest::newRow("https") << "https://varnekit.app/download/varnekit-1.6.tar.gz" << true;
    QTest::newRow("http") << "http://varnekit.app/download/varnekit-1.6.tar.gz" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    // A web scheme alone is not enough: an address with no host is refused.
    QTest::newRow("web scheme without host") << "https:/etc/passwd" << false;
    QTest::newRow("nothing found yet") << "" << false;
}

void TestCUpdaterHelper::downloadOpensOnlyWebAddresses()
{
    QFETCH(QString, enclosure);
    QFETCH(bool, opened);
    // The enclosure goes into the feed as the download address, and the notes are served so the
    // newer version is announced.
    m_server->Serve("/appcast.xml", Response(200, Feed("1.6", m_server->Url("/notes.html"), enclosure)));
    m_server->Serve("/notes.html", Response(200, "<p>notes</p>"));
    m_updater->updateSilently();
    // Three events mean the update was found; with an empty address only the two state changes
    // come.
    QCOMPARE(m_events.size(), enclosure.isEmpty() ? 2 : 3);

    // A refused address must log a warning built from the download function and not-opened texts;
    // ignoreMessage makes it expected, and the test fails if it never comes, with the text escaped
    // so it matches literally.
    if (!opened)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(
                                 LogText({CUpdaterHelper::kLogDownloadFunction, CUpdaterHelper::kLogNotOpened}))));
    m_updater->downloadNewVersion();

    QCOMPARE(m_desktop.opened, opened ? QList<QUrl>({QUrl(enclosure)}) : QList<QUrl>());
}

QTEST_MAIN(TestCUpdaterHelper)
#include "tst_cupdaterhelper.moc"
