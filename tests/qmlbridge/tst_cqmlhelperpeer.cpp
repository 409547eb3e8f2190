// What a connected peer's items may open here: only the copies of its files received
// into its folder, and only web pages and mail addresses among its links. Real files in
// the test's private home; links reach handlers the test puts in the desktop's place.
#include "foundation/common.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/testfiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>

namespace {

const QString kPeer = QStringLiteral("127.0.0.1");
const QString kOtherPeer = QStringLiteral("127.0.0.2");

// Every URL the desktop was asked to open, whatever its scheme.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestCQmlHelperPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void peerFileCopy_data();
    void peerFileCopy();
    void peerLink_data();
    void peerLink();

private:
    OpenedUrls m_opened;
};

namespace {

const char* const kSchemes[] = {"http", "https", "mailto", "file", "steam", "javascript", "smb", "ftp"};

} // namespace

// The peer's folder holds what it sent: a file, its history, a link to a file
// elsewhere and a folder; the folder above holds a file of this machine.
void TestCQmlHelperPeer::initTestCase()
{
    for (const QString& ip : {kPeer, kOtherPeer}) {
        const QString folder = GetPeerFolderPath(ip);
        QVERIFY(!folder.isEmpty());
        QVERIFY(WriteFile(folder + "report.pdf", "sent"));
        QVERIFY(WriteFile(folder + "history", "rows"));
        QVERIFY(QDir(folder).mkpath("folder"));
    }
    QVERIFY(WriteFile(QDir::homePath() + "/outside.txt", "not the peer's"));
    QVERIFY(QFile::link(QDir::homePath() + "/outside.txt", GetPeerFolderPath(kPeer) + "link.txt"));
    QVERIFY(WriteFile(GetPeersFolderPath() + "/../planted.txt", "this machine's"));
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_opened, "open");
}

void TestCQmlHelperPeer::cleanupTestCase()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestCQmlHelperPeer::peerFileCopy_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QUrl>("url");
    // Whether the helper knows which peers are connected (only kPeer and "..").
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("copy"); // in the peer's folder; "" for none
    QTest::newRow("a file the peer sent") << kPeer << QUrl("file:///home/peer/report.pdf") << true << "report.pdf";
    QTest::newRow("named by a path") << kPeer << QUrl("/home/peer/report.pdf") << true << "report.pdf";
    QTest::newRow("not received") << kPeer << QUrl("file:///home/peer/missing.pdf") << true << "";
    QTest::newRow("the peer's history") << kPeer << QUrl("file:///home/peer/history") << true << "";
    QTest::newRow("a link the folder holds") << kPeer << QUrl("file:///home/peer/link.txt") << true << "";
    QTest::newRow("a folder") << kPeer << QUrl("file:///home/peer/folder") << true << "";
    QTest::newRow("no name") << kPeer << QUrl("file:///home/peer/") << true << "";
    QTest::newRow("a peer not connected") << kOtherPeer << QUrl("file:///home/peer/report.pdf") << true << "";
    QTest::newRow("connected peers unknown") << kPeer << QUrl("file:///home/peer/report.pdf") << false << "";
    QTest::newRow("an address that climbs") << ".." << QUrl("file:///home/peer/planted.txt") << true << "";
}

void TestCQmlHelperPeer::peerFileCopy()
{
    QFETCH(QString, ip);
    QFETCH(QUrl, url);
    QFETCH(bool, checked);
    QFETCH(QString, copy);
    CQmlHelper helper;
    if (checked)
        helper.SetPeerCheck([](const QString& address) { return address == kPeer || address == ".."; });
    const QString expected = copy.isEmpty() ? QString() : QUrl::fromLocalFile(GetPeerFolderPath(ip) + copy).toString();
    QCOMPARE(helper.getPeerFileCopy(ip, url), expected);
}

void TestCQmlHelperPeer::peerLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("web page") << "https://example.org/a?b=1" << true;
    QTest::newRow("plain web page") << "http://example.org" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://example.org/" << true;
    QTest::newRow("mail address") << "mailto:someone@example.org" << true;
    QTest::newRow("mail without an address") << "mailto:" << false;
    QTest::newRow("web without a host") << "http://" << false;
    QTest::newRow("not a valid address") << "https://exa mple.org/" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("path") << "/usr/bin/xterm" << false;
    QTest::newRow("program launcher") << "steam://run/1" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("file share") << "smb://host/share" << false;
    QTest::newRow("file server") << "ftp://example.org/file" << false;
}

// What is not opened never reaches the desktop, whatever would handle it there.
void TestCQmlHelperPeer::peerLink()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    m_opened.urls.clear();
    CQmlHelper helper;
    QCOMPARE(helper.openPeerLink(link), opened);
    QCOMPARE(m_opened.urls, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
}

QTEST_MAIN(TestCQmlHelperPeer)
#include "tst_cqmlhelperpeer.moc"
