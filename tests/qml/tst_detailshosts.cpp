#include "dataSync/syncpeerprocess.h"
#include "mainwindowdriver.h"

#include "dataSync/cconnector.h"
#include "foundation/common.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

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

} // namespace

// The preview of a connected host's items: pictures fetched from the host when
// shown, its files offered for download, and no action buttons.
class TestDetailsHosts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostPictureIsFetchedThenShown();
    void pictureTheHostLacksShowsWhy();
    void hostFilesOfferDownloadButNotOfItsHistory();

private:
    // Shows the host's list with its row `row` current.
    void ShowHostRow(int row);
    QQuickItem* Page() const;
    QString PageSource() const;
    CConnector& Connector() { return m.app.Main().Connector(); }

    MainWindowDriver m;
    SyncPeer peer{"pwd-host"};
    QString m_picture_md5;
    QString m_lost_md5;
};

void TestDetailsHosts::initTestCase()
{
    QVERIFY(m.app.Start());
    QVERIFY(peer.Start());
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
    QCOMPARE(Connector().getModel(0)->rowCount(), 4);
}

void TestDetailsHosts::cleanupTestCase()
{
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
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
    QTest::qWait(100);
    QVERIFY(!button->isVisible());
}

QTEST_MAIN(TestDetailsHosts)
#include "tst_detailshosts.moc"
