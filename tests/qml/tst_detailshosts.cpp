#include "mainwindowdriver.h"
#include "support/dataSync/syncpeerprocess.h"

#include "dataSync/cconnector.h"
#include "foundation/common.h"
#include "support/app/urlrecorder.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTcpServer>

namespace {

const QString kHost = QStringLiteral("127.0.0.1");

QString PngFile(const QString& name, const QColor& colour)
{
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir::home().filePath(name);
    image.save(path, "PNG");
    return path;
}

// A launcher on this machine, at a path a host's file row may name.
QString Launcher()
{
    return QDir::home().filePath("launch.desktop");
}

// The host's rich-text row: a picture on a web server and links of several schemes.
QString LinksHtml(quint16 picture_port)
{
    return QString("<p><img src=\"http://127.0.0.1:%1/pixel.png\"> links</p>"
                   "<p><a href=\"https://example.org/page\">secure web</a></p>"
                   "<p><a href=\"http://example.org/page\">plain web</a></p>"
                   "<p><a href=\"mailto:someone@example.org\">mail</a></p>"
                   "<p><a href=\"%2\">launcher</a></p>"
                   "<p><a href=\"ssh://someone@example.org\">shell</a></p>")
        .arg(picture_port)
        .arg(QUrl::fromLocalFile(Launcher()).toString());
}

} // namespace

// The preview of a connected host's items: pictures fetched from the host when
// shown, its files offered for download, no action buttons, and nothing of a host
// run here (its file rows, its links, the pictures its rich text names).
class TestDetailsHosts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostPictureIsFetchedThenShown();
    void pictureTheHostLacksShowsWhy();
    void hostFilesOfferDownloadButNotOfItsHistory();
    void hostFileRowOpensOnlyTheCopyReceived();
    void hostLinksOpenOnlyWebAndMail_data();
    void hostLinksOpenOnlyWebAndMail();
    void hostRichTextLoadsNoRemotePicture();

private:
    // Shows the host's list with its row `row` current.
    void ShowHostRow(int row);
    QQuickItem* Page() const;
    QString PageSource() const;
    // The first row's item of the file list shown, named name.
    QQuickItem* FileRowItem(const QString& name);
    CConnector& Connector() { return m.app.Main().Connector(); }

    MainWindowDriver m;
    SyncPeer peer{"pwd-host"};
    QString m_picture_md5;
    QString m_lost_md5;
    // Where the host's rich text puts its picture.
    QTcpServer m_web;
};

void TestDetailsHosts::initTestCase()
{
    QVERIFY(m.app.Start());
    QVERIFY(peer.Start());
    QVERIFY(m_web.listen(QHostAddress::LocalHost));
    QVERIFY(WriteFile(Launcher(), "[Desktop Entry]\nType=Application\nName=Launch\nExec=xterm\n"));
    // Rows 5 and 4 of the host's list.
    peer.Send({"add-file", Launcher()});
    QVERIFY(!peer.WaitFor({"added"}).isEmpty());
    peer.Send({"add-html", LinksHtml(m_web.serverPort())});
    for (const char* file : {"/history", "/notes.txt"}) {
        peer.Send({"add-file", QDir::homePath() + QString(file)});
        QVERIFY(!peer.WaitFor({"added"}).isEmpty());
    }
    // A picture whose file the host has lost since it was recorded.
    peer.Send({"add-image", PngFile("lost.png", Qt::darkRed)});
    m_lost_md5 = peer.WaitFor({"added"}).value(1);
    QVERIFY(!m_lost_md5.isEmpty());
    QVERIFY(QFile::remove(peer.cache + "/clipboard/" + m_lost_md5 + ".png"));
    peer.Send({"add-image", PngFile("kept.png", Qt::darkGreen)});
    m_picture_md5 = peer.WaitFor({"added"}).value(1);
    QVERIFY(!m_picture_md5.isEmpty());

    QSignalSpy result(&Connector(), &CConnector::sigConnectResult);
    Connector().connect2Server(kHost, "pwd-host", peer.port);
    QVERIFY(result.wait(15000) || !result.isEmpty());
    QVERIFY(result.first().first().toBool());
    QTRY_VERIFY_WITH_TIMEOUT(Connector().getHostsIndex(kHost) >= 0 && Connector().isInit(0), 15000);
    QCOMPARE(Connector().getModel(0)->rowCount(), 6);
}

void TestDetailsHosts::cleanupTestCase()
{
    // The rich text's picture was refused, and that was said.
    QStringList warnings = m.app.Warnings();
    for (int i = warnings.size() - 1; i >= 0; --i) {
        if (warnings.at(i).contains(QString("http://127.0.0.1:%1/pixel.png").arg(m_web.serverPort())))
            warnings.removeAt(i);
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

QQuickItem* TestDetailsHosts::Page() const
{
    QObject* loader = m.Find("loaded_details");
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

QString TestDetailsHosts::PageSource() const
{
    return m.Find("loaded_details")->property("source").toString().section('/', -1);
}

void TestDetailsHosts::ShowHostRow(int row)
{
    if (!m.Window()->isVisible()) {
        m.SetLists({"local text"});
        QVERIFY(m.ShowFresh());
        // Showing asks for the first row once more on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    // Right walks history, pins, then the host.
    for (int i = 0; i < 2 && m.Eval("lists_container.getCurModel().getIp()").toString() != kHost; ++i) {
        m.Key(Qt::Key_Right);
        QVERIFY(m.WaitListsIdle());
    }
    QTRY_COMPARE(m.Eval("lists_container.getCurModel().getIp()").toString(), kHost);
    QTRY_VERIFY(m.CurrentRow() >= 0);
    while (m.CurrentRow() > row)
        m.Key(Qt::Key_Up);
    while (m.CurrentRow() < row)
        m.Key(Qt::Key_Down);
    QCOMPARE(m.CurrentRow(), row);
}

void TestDetailsHosts::hostPictureIsFetchedThenShown()
{
    const QString here = GetPeerFolderPath(kHost) + m_picture_md5 + ".png";
    QFile::remove(here);
    QSignalSpy downloaded(&Connector(), &CConnector::sigFileDownloaded);

    ShowHostRow(0);
    // Not here yet: the host is asked for it, and the picture shows once it came.
    QTRY_COMPARE(PageSource(), QString("DetailsView4Img.qml"));
    QCOMPARE(downloaded.size(), 1);
    QCOMPARE(downloaded.first().value(0).toString(), here);
    QCOMPARE(Page()->property("source").toUrl(), QUrl::fromLocalFile(here));
    QCOMPARE(QImage(here).size(), QSize(64, 40));
    // A host's item has no action buttons, and keeps no view state.
    QCOMPARE(m.Find("loader_btns")->property("active").toBool(), false);

    // Shown again, it is taken from here without asking.
    m.Key(Qt::Key_Down);
    QTRY_COMPARE(m.CurrentRow(), 1);
    m.Key(Qt::Key_Up);
    QTRY_COMPARE(PageSource(), QString("DetailsView4Img.qml"));
    // Proves that no second request comes: one would bring the picture again within
    // this wait (a transfer over loopback).
    QTest::qWait(200);
    QCOMPARE(downloaded.size(), 1);
}

void TestDetailsHosts::pictureTheHostLacksShowsWhy()
{
    ShowHostRow(1);
    QCOMPARE(m.Eval("lists_container.getCurModel().getMd5(1)").toString(), m_lost_md5);
    QTRY_COMPARE(PageSource(), QString("DetailsViewLoading.qml"));
    QTRY_COMPARE(Page()->property("err").toString(), QString("File not found"));
    QVERIFY(m.Find("details_loading_err")->property("visible").toBool());
    QVERIFY(!m.Find("details_loading_bar")->property("visible").toBool());
}

void TestDetailsHosts::hostFilesOfferDownloadButNotOfItsHistory()
{
    ShowHostRow(2);
    QTRY_COMPARE(PageSource(), QString("DetailsView4UrlsLocal.qml"));
    QQuickItem* list = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(Page(), "details_url_list"));
    QVERIFY(list);
    QQuickItem* row_item = nullptr;
    QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row_item), Q_ARG(int, 0))
                && row_item);
    auto* field = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(row_item, "details_url_path"));
    auto* button = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(row_item, "details_url_download"));
    QCOMPARE(field->property("text").toString(), QDir::homePath() + "/notes.txt");
    QVERIFY(!button->isVisible());
    m.Click(field);
    QTRY_VERIFY(button->isVisible());

    // The host's own history file is never offered.
    m.Key(Qt::Key_Down);
    QTRY_COMPARE(m.CurrentRow(), 3);
    QTRY_COMPARE(PageSource(), QString("DetailsView4UrlsLocal.qml"));
    list = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(Page(), "details_url_list"));
    QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row_item), Q_ARG(int, 0))
                && row_item);
    field = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(row_item, "details_url_path"));
    button = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(row_item, "details_url_download"));
    QCOMPARE(field->property("text").toString(), QDir::homePath() + "/history");
    m.Click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    // The button of another file shows with the path's focus; the wait proves that
    // this one does not show.
    QTest::qWait(100);
    QVERIFY(!button->isVisible());
}

QQuickItem* TestDetailsHosts::FileRowItem(const QString& name)
{
    QQuickItem* row_item = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        QObject* list = PageSource() == "DetailsView4UrlsLocal.qml"
            ? MainWindowDriver::FindIn(Page(), "details_url_list")
            : nullptr;
        return list
            && QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row_item), Q_ARG(int, 0))
            && row_item;
    });
    return shown ? qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(row_item, name)) : nullptr;
}

// The host names a launcher that exists here: its row never opens it. Once the
// file came from the host into the host's folder, the row opens that copy.
void TestDetailsHosts::hostFileRowOpensOnlyTheCopyReceived()
{
    UrlRecorder desktop({"file"});
    ShowHostRow(5);
    QQuickItem* icon = FileRowItem("details_url_icon");
    QVERIFY(icon);
    QCOMPARE(FileRowItem("details_url_path")->property("text").toString(), Launcher());
    QVERIFY(!icon->isEnabled());
    m.Click(icon);
    QVERIFY(desktop.opened.isEmpty());

    const QString copy = GetPeerFolderPath(kHost) + "launch.desktop";
    QSignalSpy downloaded(&Connector(), &CConnector::sigFileDownloaded);
    Connector().downloadFile(kHost, Launcher(), copy);
    QVERIFY(downloaded.wait(15000) || !downloaded.isEmpty());
    QCOMPARE(downloaded.first().first().toString(), copy);
    // Shown again, the row finds the copy.
    m.Key(Qt::Key_Up);
    QTRY_COMPARE(m.CurrentRow(), 4);
    m.Key(Qt::Key_Down);
    QTRY_COMPARE(m.CurrentRow(), 5);
    icon = FileRowItem("details_url_icon");
    QTRY_VERIFY(icon && icon->isEnabled());
    m.Click(icon);
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(copy)});
    QVERIFY(QFile::remove(copy));
}

void TestDetailsHosts::hostLinksOpenOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "secure web"
                           << "https://example.org/page";
    QTest::newRow("http") << "plain web"
                          << "http://example.org/page";
    QTest::newRow("mailto") << "mail"
                            << "mailto:someone@example.org";
    QTest::newRow("a launcher here") << "launcher" << QString();
    QTest::newRow("another scheme") << "shell" << QString();
}

void TestDetailsHosts::hostLinksOpenOnlyWebAndMail()
{
    QFETCH(QString, label);
    QFETCH(QString, opened);
    UrlRecorder desktop({"http", "https", "mailto", "file", "ssh"});
    ShowHostRow(4);
    QTRY_COMPARE(PageSource(), QString("DetailsView4Text.qml"));
    auto* area = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(Page(), "details_text"));
    QVERIFY(area);
    QString plain;
    QVERIFY(QMetaObject::invokeMethod(area, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                                      Q_ARG(int, area->property("length").toInt())));
    const int at = plain.indexOf(label);
    QVERIFY(at >= 0);
    QRectF glyph;
    QVERIFY(QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, glyph), Q_ARG(int, at + 1)));
    QTest::mouseClick(m.Window(), Qt::LeftButton, Qt::NoModifier, area->mapToScene(glyph.center()).toPoint());
    QCOMPARE(desktop.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
}

// The web server never hears of the picture: the views' engine asks nothing of the network.
void TestDetailsHosts::hostRichTextLoadsNoRemotePicture()
{
    const QUrl picture(QString("http://127.0.0.1:%1/pixel.png").arg(m_web.serverPort()));
    ShowHostRow(3);
    ShowHostRow(4);
    QTRY_COMPARE(PageSource(), QString("DetailsView4Text.qml"));
    // Laid out and drawn: the picture was asked for on the way. A request would reach
    // the server on loopback within milliseconds.
    QSignalSpy drawn(m.Window(), &QQuickWindow::frameSwapped);
    m.Window()->update();
    QVERIFY(drawn.wait());
    // (A connection the event loop has taken already is no new one.)
    QVERIFY(!m_web.hasPendingConnections() && !m_web.waitForNewConnection(1000));

    QNetworkReply* reply = qmlEngine(m.Window())->networkAccessManager()->get(QNetworkRequest(picture));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
    QVERIFY(reply->errorString().contains(picture.toString()));
    reply->deleteLater();
    QVERIFY(!m_web.hasPendingConnections());
}

QTEST_MAIN(TestDetailsHosts)
#include "tst_detailshosts.moc"
