#include "dialogdriver.h"
#include "foundation/csettingshelper.h"
#include "support/dataSync/syncpeerprocess.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

// The Connection dialog dials this port, as the program's default one.
constexpr quint16 kDialledPort = 3859;
// This machine again, at an address the address field accepts.
const QString kPeerAddress = QStringLiteral("127.0.0.2");
const QString kLocalPassword = QStringLiteral("local-secret");
const QString kOsMacGlyph = QString(QChar(0xf179));
const QString kCloudDownloadGlyph = QString(QChar(0xe857));

CSettingsHelper& Settings()
{
    return CSingleton<CSettingsHelper>::Instance();
}

// A peer that listens where the dialog dials.
bool StartDialledPeer(SyncPeer& peer)
{
    peer.port = kDialledPort;
    return peer.Start() && peer.port == kDialledPort;
}

// Answers the next save dialog with path, as its Save button does; a dialog still
// open 20 s later is cancelled, so the test goes on. The flag tells that it was answered.
std::shared_ptr<bool> AnswerSaveDialog(const QString& path)
{
    auto answered = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, path, answered] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        QTimer::singleShot(20000, dialog, &QDialog::reject);
        // Return and the Save button wait for the dialog's look at the folder, which a
        // busy machine may take long over; its accept() checks the name all the same.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        *answered = true;
    });
    poll->start(50);
    return answered;
}

QStringList PartFilesIn(const QString& folder)
{
    return QDir(folder).entryList({"*.part-*"}, QDir::Files | QDir::Hidden);
}

// A file large enough that its stream is still under way when the test looks.
bool MakeLargeFile(const QString& path)
{
    QFile big(path);
    return big.open(QIODevice::WriteOnly) && big.resize(256LL * 1024 * 1024);
}

// An address on this machine with nothing of ours at it.
const QString kSilentAddress = QStringLiteral("127.0.0.3");

// Accepts connections where the dialog dials, and never says a word.
struct SilentListener
{
    bool Listen() { return server.listen(QHostAddress(kSilentAddress), kDialledPort); }
    // The connection it accepted, once there is one.
    QTcpSocket* Accepted()
    {
        if (!accepted && QTest::qWaitFor([this] { return server.hasPendingConnections(); }))
            accepted = server.nextPendingConnection();
        return accepted;
    }

    QTcpServer server;
    QTcpSocket* accepted = nullptr;
};

QRectF SceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The Connection dialog, the host switcher and the download dialog of the real
// main window, with real peers (syncpeer processes) on loopback.
class TestDataSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void localPage_data();
    void localPage();
    void addressValidator_data();
    void addressValidator();
    void wrongPasswordThenRightOne();
    void connectTabFocusesTheAddress();
    void silentAddressCanBeCancelled();
    void failedDialEnds_data();
    void failedDialEnds();
    void escapeClosesConnection_data();
    void escapeClosesConnection();
    void hostSwitcher();
    void downloadToChosenPath();
    void downloadRefusedByPeer();
    void unansweredDownload_data();
    void unansweredDownload();
    void downloadClosedEarlyLeavesNoPartialFile();
    void escapeStopsARunningDownload();

private:
    bool OpenConnection();
    bool OpenConnectTab();
    int Page() { return m.Property("config_remote", "currentIndex").toInt(); }
    // Dials the peer through the dialog and waits until its list is in.
    void ConnectThroughDialog(const QString& pwd);
    CConnector& Connector() { return m.app.Main().Connector(); }
    // The hosts the search row's two host fields belong to ("-": none).
    QString SearchFields()
    {
        QStringList fields;
        for (const QString name : {"loader_filter_1", "loader_filter_2"})
            fields << (m.Property(name, "active").toBool() ? m.Property(name, "ip").toString() : QString("-"));
        return fields.join(' ');
    }
    QString HostName() const { return QSysInfo::machineHostName(); }
    // Types an address on the Connect tab and dials it.
    void Dial(const QString& address);
    // Asks the connected peer (process pid) for remote through the download dialog,
    // saved at saving, and stops the peer at the first bytes: the stream stays under way.
    void DownloadStoppedMidStream(qint64 pid, const QString& remote, const QString& saving);

    DialogDriver m;
};

void TestDataSync::initTestCase()
{
    QVERIFY(m.app.Start(
        [](CSettingsHelper& settings) { settings.setIni(SettingsKey::connect_local_pwd, kLocalPassword); }));
    m.RecordToasts();
}

void TestDataSync::init()
{
    m.toasts.clear();
    // Dials must outlast the steps of their test; failedDialEnds shortens the login limit itself.
    Connector().SetClocks(SyncClocks());
    m.SetLists({"alpha one", "beta two"});
    QVERIFY(m.ShowFresh());
}

void TestDataSync::cleanup()
{
    // The peers of a test are gone with it; the main window may tell of their
    // sockets' end in a message box.
    QTRY_COMPARE_WITH_TIMEOUT(Connector().getHostsCount(), 0, 15000);
    // A dialog a test leaves open goes without its closing animation: nothing looks at it.
    for (const QString loader : {"loader_config", "loader_dl", "loader_msg"}) {
        if (m.Eval(loader + ".active").toBool()) {
            m.Eval(loader + ".item.exit = null");
            m.Eval(loader + ".item.close()");
        }
        QVERIFY(m.Closed(loader));
    }
    Settings().setIni(SettingsKey::connect_local_pwd, kLocalPassword);
    Settings().setIni(SettingsKey::connect_ip, "");
}

void TestDataSync::cleanupTestCase()
{
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

bool TestDataSync::OpenConnection()
{
    return m.OpenWithShortcut(Qt::Key_N, "loader_config");
}

bool TestDataSync::OpenConnectTab()
{
    return OpenConnection() && m.ShowTab("tab_connect", "config_remote");
}

void TestDataSync::ConnectThroughDialog(const QString& pwd)
{
    QVERIFY(OpenConnectTab());
    m.TypeInto("ip_field", kPeerAddress);
    m.TypeInto("pwd_field", pwd);
    QVERIFY(m.ClickItem("btn_connect"));
    QVERIFY2(m.Closed("loader_config"), qPrintable(m.Property("fail_text", "text").toString()));
    QTRY_VERIFY_WITH_TIMEOUT(Connector().getHostsCount() == 1 && Connector().isInit(0), 15000);
}

void TestDataSync::Dial(const QString& address)
{
    QVERIFY(OpenConnectTab());
    m.TypeInto("ip_field", address);
    QVERIFY(m.ClickItem("btn_connect"));
}

void TestDataSync::DownloadStoppedMidStream(qint64 pid, const QString& remote, const QString& saving)
{
    QVERIFY(pid > 0);
    bool stopped = false;
    QMetaObject::Connection stop = connect(&Connector(), &CConnector::sigFileDownloadProgress, this, [pid, &stopped] {
        if (!stopped)
            stopped = ::kill(pid_t(pid), SIGSTOP) == 0;
    });
    m.Eval(QString("loader_dl.run('%1', '%2', '%3')").arg(kPeerAddress, remote, saving));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 10000);
    disconnect(stop);
    QTRY_COMPARE(m.Property("download_phase", "state").toString(), QString("dl"));
}

void TestDataSync::localPage_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("copied");
    QTest::newRow("no password") << QString() << QString();
    QTest::newRow("password") << "s3cret"
                              << "Password:  s3cret";
}

void TestDataSync::localPage()
{
    QFETCH(QString, password);
    QFETCH(QString, copied);
    QVERIFY(OpenConnection());
    QCOMPARE(m.Property("label_ip", "text").toString(), Connector().getLocalIP());
    QCOMPARE(m.Property("input_pwd", "text").toString(), kLocalPassword);
    QCOMPARE(m.Property("input_pwd", "placeholderText").toString(), QString("Password"));
    QVERIFY(!m.Property("pwd_hint", "visible").toBool());

    m.TypeInto("input_pwd", password);
    QCOMPARE(m.Property("pwd_hint", "visible").toBool(), password.isEmpty());
    QCOMPARE(m.Property("pwd_hint", "text").toString(), QString("Without a password no one can connect."));
    // Dots, until the eye button shows it.
    QCOMPARE(m.Property("input_pwd", "echoMode").toInt(), 2);
    QVERIFY(m.ClickItem("btn_show_pwd"));
    QCOMPARE(m.Property("input_pwd", "echoMode").toInt(), 0);

    QVERIFY(m.ClickItem("btn_copy_ip"));
    const QString expected = "IP address:  " + Connector().getLocalIP() + "\n" + copied;
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);

    // Stored when the Connect tab shows, and when the dialog closes.
    QVERIFY(m.ClickItem("tab_connect"));
    QTRY_COMPARE(Settings().getIni(SettingsKey::connect_local_pwd).toString(), password);
    Settings().setIni(SettingsKey::connect_local_pwd, "changed meanwhile");
    QVERIFY(m.ClickItem("btn_config"));
    QVERIFY(m.Closed("loader_config"));
    QCOMPARE(Settings().getIni(SettingsKey::connect_local_pwd).toString(), password);
}

void TestDataSync::addressValidator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("accepted");
    // The field takes no key that cannot lead to an address it accepts.
    QTest::newRow("loopback") << "127.0.0.1"
                              << "127.0.0." << false;
    QTest::newRow("any") << "0.0.0.0"
                         << "0.0.0." << false;
    QTest::newRow("octet above 255") << "192.168.1.300"
                                     << "192.168.1.30" << true;
    QTest::newRow("three octets") << "192.168.1"
                                  << "192.168.1" << false;
    QTest::newRow("another loopback address") << "127.0.0.2"
                                              << "127.0.0.2" << true;
}

void TestDataSync::addressValidator()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(bool, accepted);
    QVERIFY(OpenConnectTab());
    m.TypeInto("ip_field", typed);
    QCOMPARE(m.Property("ip_field", "text").toString(), held);
    QCOMPARE(m.Property("config_remote", "ip_addr").toString(), accepted ? held : QString());
    QCOMPARE(m.Property("btn_connect", "enabled").toBool(), accepted);
    if (!accepted) {
        // Return does not dial either: its handler dials, or says why not, in the key press itself.
        m.Key(Qt::Key_Return);
        QCOMPARE(Page(), 0);
        QVERIFY(m.toasts.isEmpty());
    }
}

void TestDataSync::wrongPasswordThenRightOne()
{
    SyncPeer peer("peer-pwd", QuickClocks());
    QVERIFY(StartDialledPeer(peer));
    QVERIFY(OpenConnectTab());
    m.TypeInto("ip_field", kPeerAddress);
    m.TypeInto("pwd_field", "wrong");
    QVERIFY(m.ClickItem("btn_connect"));
    QTRY_COMPARE_WITH_TIMEOUT(Page(), 2, 10000);
    QCOMPARE(m.Property("fail_text", "text").toString(), QString("Password incorrect."));
    QCOMPARE(m.Property("btn_config", "text").toString(), QString("Cancel"));
    QVERIFY(!m.Property("config_tabs", "visible").toBool());
    QVERIFY(m.Eval("loader_config.item.isConnecting()").toBool());

    // Cancel goes back to the form.
    QVERIFY(m.ClickItem("btn_config"));
    QCOMPARE(Page(), 0);
    QCOMPARE(m.Property("btn_config", "text").toString(), QString("OK"));
    QVERIFY(m.Property("config_tabs", "visible").toBool());
    QCOMPARE(Connector().getHostsCount(), 0);

    m.TypeInto("pwd_field", "peer-pwd");
    QVERIFY(m.ClickItem("btn_connect"));
    QVERIFY(m.Closed("loader_config"));
    QTRY_VERIFY_WITH_TIMEOUT(Connector().getHostsCount() == 1 && Connector().isInit(0), 15000);
    QCOMPARE(Settings().getIni(SettingsKey::connect_ip).toString(), kPeerAddress);

    // The same address again: the connector's reason, on the form.
    QVERIFY(OpenConnectTab());
    QCOMPARE(m.Property("ip_field", "text").toString(), kPeerAddress);
    QVERIFY(m.FocusItem("ip_field"));
    m.Key(Qt::Key_Return);
    QVERIFY(m.ToastShown("Connection exists."));
    QCOMPARE(Page(), 0);
    QCOMPARE(Connector().getHostsCount(), 1);
}

// The address field takes the keys as soon as the tab shows.
void TestDataSync::connectTabFocusesTheAddress()
{
    QVERIFY(OpenConnection());
    QVERIFY(!m.Item("ip_field")->hasActiveFocus());
    QVERIFY(m.ShowTab("tab_connect", "config_remote"));
    QTRY_VERIFY(m.Item("ip_field")->hasActiveFocus());
    m.Type("10.0.0.5");
    QCOMPARE(m.Property("ip_field", "text").toString(), QString("10.0.0.5"));
    QVERIFY(m.Property("btn_connect", "enabled").toBool());
}

// Something accepts there and never answers: until the dial ends, Cancel ends it.
void TestDataSync::silentAddressCanBeCancelled()
{
    SilentListener silent;
    QVERIFY(silent.Listen());
    Dial(kSilentAddress);
    QCOMPARE(Page(), 1);
    QCOMPARE(m.Property("connecting_text", "text").toString(), QString("Connecting"));
    QCOMPARE(m.Property("btn_config", "text").toString(), QString("Cancel"));
    // The text over the spinner, both in the middle of the page.
    QVERIFY(m.WaitItemSettled("connecting_page"));
    const QRectF page = SceneRect(m.Item("connecting_page"));
    const QRectF text = SceneRect(m.Item("connecting_text"));
    const QRectF spinner = SceneRect(m.Item("connecting_busy"));
    QVERIFY(qAbs(text.center().x() - page.center().x()) <= 1);
    QVERIFY(qAbs(spinner.center().x() - page.center().x()) <= 1);
    QVERIFY(text.bottom() <= spinner.top());
    QVERIFY(qAbs((text.top() - page.top()) - (page.bottom() - spinner.bottom())) <= 2);
    // Hiding the main window meanwhile leaves the dial and its dialog alone. The window
    // closes its dialogs as it hides, and a dialog that closes is no longer opened at once.
    emit m.Hub().sigShowMainWnd();
    QTRY_VERIFY(!m.Window()->isVisible());
    QVERIFY(m.Eval("loader_config.active && loader_config.item.opened").toBool());
    QVERIFY(m.ShowFresh());
    QCOMPARE(Page(), 1);

    QVERIFY(m.ClickItem("btn_config"));
    QCOMPARE(Page(), 0);
    QCOMPARE(m.Property("btn_config", "text").toString(), QString("OK"));
    QVERIFY(m.Property("config_tabs", "visible").toBool());
    QTcpSocket* accepted = silent.Accepted();
    QVERIFY(accepted);
    QTRY_COMPARE(accepted->state(), QAbstractSocket::UnconnectedState);
}

void TestDataSync::failedDialEnds_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<QString>("why");
    // At once, well before the login limit (the program's own 10 s in this row).
    QTest::newRow("nobody listens") << false << 5000 << "Connection refused.";
    // At the login limit, shortened for this row.
    QTest::newRow("nobody answers") << true << 20000 << "No answer from 127.0.0.3.";
}

// The dialog never stays on "Connecting": it ends on the failure page with the connector's one result.
void TestDataSync::failedDialEnds()
{
    QFETCH(bool, listening);
    QFETCH(int, withinMs);
    QFETCH(QString, why);
    if (listening) {
        // Only the end of the wait is looked at here, not its length.
        SyncClocks clocks;
        clocks.loginTimeoutMs = 500;
        clocks.loginDelayStepMs = 50;
        Connector().SetClocks(clocks);
    }
    SilentListener silent;
    QVERIFY(!listening || silent.Listen());
    QSignalSpy results(&Connector(), &CConnector::sigConnectResult);
    Dial(kSilentAddress);
    QTRY_COMPARE_WITH_TIMEOUT(Page(), 2, withinMs);
    QCOMPARE(m.Property("fail_text", "text").toString(), why);
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first(), (QVariantList{false, why}));
    if (listening) {
        QTcpSocket* accepted = silent.Accepted();
        QVERIFY(accepted);
        QTRY_COMPARE(accepted->state(), QAbstractSocket::UnconnectedState);
    }
    // Cancel goes back to the form, and a dial that ended needs no cancel.
    QVERIFY(m.ClickItem("btn_config"));
    QCOMPARE(Page(), 0);
    QCOMPARE(results.count(), 1);
    QCOMPARE(Connector().getHostsCount(), 0);
}

void TestDataSync::escapeClosesConnection_data()
{
    QTest::addColumn<bool>("dialling");
    QTest::newRow("the form") << false;
    QTest::newRow("while dialling") << true;
}

// Escape closes the dialog as its button would, a dial under way cancelled.
void TestDataSync::escapeClosesConnection()
{
    QFETCH(bool, dialling);
    SilentListener silent;
    QVERIFY(silent.Listen());
    QSignalSpy results(&Connector(), &CConnector::sigConnectResult);
    if (dialling) {
        Dial(kSilentAddress);
        QCOMPARE(Page(), 1);
        QVERIFY(silent.Accepted());
    } else {
        QVERIFY(OpenConnectTab());
        m.TypeInto("ip_field", kSilentAddress);
    }
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_config"));
    QVERIFY(m.Window()->isVisible());
    QCOMPARE(Settings().getIni(SettingsKey::connect_ip).toString(), kSilentAddress);
    if (dialling) {
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.first(), (QVariantList{false, QString("Connection canceled.")}));
        QTRY_COMPARE(silent.accepted->state(), QAbstractSocket::UnconnectedState);
    } else {
        QVERIFY(results.isEmpty());
        QVERIFY(!silent.server.hasPendingConnections());
    }
}

void TestDataSync::hostSwitcher()
{
    SyncPeer first("first-pwd");
    SyncPeer second("second-pwd");
    QVERIFY(StartDialledPeer(first));
    QVERIFY(second.Start());
    QVERIFY(!m.Property("hosts_container", "visible").toBool());

    // One host: a button of the full width.
    ConnectThroughDialog("first-pwd");
    if (QTest::currentTestFailed())
        return;
    const qreal width = m.Property("hosts_container", "width").toReal();
    QTRY_VERIFY(m.Property("hosts_container", "visible").toBool());
    QCOMPARE(m.Property("hosts_container", "height").toInt(), 76);
    QCOMPARE(m.Property("local_host", "text").toString(), Connector().getLocalName());
    QTRY_VERIFY(m.Property("btn_1", "enabled").toBool());
    QCOMPARE(m.Property("btn_1", "text").toString(), HostName());
    QCOMPARE(m.Property("btn_1", "tooltip_str").toString(), kPeerAddress);
    QCOMPARE(m.Property("btn_1", "icon_text").toString(), kOsMacGlyph);
    QCOMPARE(m.Property("btn_1", "width").toReal(), width);
    QCOMPARE(m.Property("btn_2", "width").toReal(), 0.0);
    QCOMPARE(m.Property("mid_line", "width").toReal(), 0.0);
    QCOMPARE(SearchFields(), QString("127.0.0.2 -"));

    // Two hosts (the second dialled this machine): side by side.
    second.Send({"dial", "127.0.0.1", QString::number(m.app.Port()), kLocalPassword});
    QCOMPARE(second.WaitFor({"connect-result"}), (QStringList{"connect-result", "1", ""}));
    QTRY_VERIFY_WITH_TIMEOUT(Connector().getHostsCount() == 2 && Connector().isInit(1), 15000);
    QTRY_COMPARE(m.Property("btn_2", "width").toReal(), (width - 1) / 2);
    QCOMPARE(m.Property("mid_line", "width").toReal(), 1.0);
    QCOMPARE(m.Property("btn_1", "width").toReal(), width - 1 - (width - 1) / 2);
    QCOMPARE(m.Property("btn_1", "tooltip_str").toString(), kPeerAddress);
    QCOMPARE(m.Property("btn_2", "tooltip_str").toString(), QString("127.0.0.1"));
    QVERIFY(m.Property("btn_2", "enabled").toBool());
    QCOMPARE(SearchFields(), QString("127.0.0.2 127.0.0.1"));

    // A host button shows that host's list; the second's list stays shown while the first leaves.
    QVERIFY(m.ClickItem("btn_2"));
    QTRY_COMPARE(m.Eval("lists_container.getCurModel().getIp()").toString(), QString("127.0.0.1"));

    // The transfer glyph stays over an update and gives way to the OS glyph at its end.
    emit Connector().sigFileDownloadStarted("/tmp/report.txt", "127.0.0.1");
    QCOMPARE(m.Property("btn_2", "icon_text").toString(), kCloudDownloadGlyph);
    emit Connector().sigFileDownloadStarted("/tmp/history", "127.0.0.2");
    QCOMPARE(m.Property("btn_1", "icon_text").toString(), kOsMacGlyph);

    // The first leaves through its close glyph.
    QQuickItem* first_btn = m.Item("btn_1");
    QTest::mouseMove(m.Window(), first_btn->mapToScene(QPointF(first_btn->width() / 2, 10)).toPoint());
    QObject* close_glyph = m.FindInside("btn_1", "btn_disconnect");
    QVERIFY(close_glyph);
    QTRY_VERIFY(close_glyph->property("visible").toBool());
    m.Click(close_glyph);
    QTRY_COMPARE_WITH_TIMEOUT(Connector().getHostsCount(), 1, 10000);
    QTRY_COMPARE(m.Property("btn_2", "width").toReal(), 0.0);
    QCOMPARE(m.Property("btn_1", "width").toReal(), width);
    QCOMPARE(m.Property("mid_line", "width").toReal(), 0.0);
    QCOMPARE(m.Property("btn_1", "tooltip_str").toString(), QString("127.0.0.1"));
    QCOMPARE(m.Property("btn_1", "text").toString(), HostName());
    QCOMPARE(m.Property("btn_1", "icon_text").toString(), kCloudDownloadGlyph);
    QVERIFY(m.Property("btn_1", "checked").toBool());
    QCOMPARE(m.Eval("lists_container.getCurModel().getIp()").toString(), QString("127.0.0.1"));
    QCOMPARE(SearchFields(), QString("127.0.0.1 -"));
    emit Connector().sigFileDownloaded("/tmp/report.txt", "127.0.0.1");
    QCOMPARE(m.Property("btn_1", "icon_text").toString(), kOsMacGlyph);

    // The host shown leaves too: this machine's lists come back.
    second.Send({"close", "127.0.0.1"});
    QTRY_COMPARE_WITH_TIMEOUT(Connector().getHostsCount(), 0, 10000);
    QTRY_VERIFY(!m.Property("hosts_container", "visible").toBool());
    QVERIFY(m.Property("local_host", "checked").toBool());
    QVERIFY(m.Eval("lists_container.isLocalView()").toBool());
}

void TestDataSync::downloadToChosenPath()
{
    QTemporaryDir peer_files;
    const QString remote = peer_files.filePath("report.txt");
    QVERIFY(WriteFile(remote, "quarterly figures\n"));
    SyncPeer peer("peer-pwd");
    QVERIFY(StartDialledPeer(peer));
    peer.Send({"add-file", remote});
    QVERIFY(!peer.WaitFor({"added"}).isEmpty());
    ConnectThroughDialog("peer-pwd");
    if (QTest::currentTestFailed())
        return;

    // Saved under another name than the peer's.
    QTemporaryDir saves;
    const QString chosen = saves.filePath("figures of Q3.txt");
    QSignalSpy downloaded(&Connector(), &CConnector::sigFileDownloaded);
    const auto answered = AnswerSaveDialog(chosen);
    emit m.Hub().sigDownloadFile(kPeerAddress, remote);
    QVERIFY(*answered);
    // The progress shows as soon as the path is chosen: the file itself may be in
    // place before the dialog has finished opening.
    QObject* dialog = m.Eval("loader_dl.active ? loader_dl.item : null").value<QObject*>();
    QVERIFY(dialog);
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("saving_path").toString(), chosen);
    QCOMPARE(m.Property("download_text", "text").toString(), QString("Preparing"));
    // It closes itself once the file is in place.
    QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, 10000);
    QVERIFY(m.Closed("loader_dl"));
    QCOMPARE(downloaded.first(), (QVariantList{chosen, kPeerAddress}));
    QCOMPARE(ReadFile(chosen, kMissingFile), QByteArray("quarterly figures\n"));
    QVERIFY(PartFilesIn(saves.path()).isEmpty());
}

void TestDataSync::downloadRefusedByPeer()
{
    QTemporaryDir peer_files;
    SyncPeer peer("peer-pwd");
    QVERIFY(StartDialledPeer(peer));
    ConnectThroughDialog("peer-pwd");
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir saves;
    // A file that is no item of the peer's history.
    m.Eval(QString("loader_dl.run('%1', '%2', '%3')")
               .arg(kPeerAddress, peer_files.filePath("secret.txt"), saves.filePath("secret.txt")));
    QVERIFY(m.OpenedDialog("loader_dl"));
    QTRY_COMPARE_WITH_TIMEOUT(m.Property("download_text", "text").toString(), QString("File not found"), 10000);
    QVERIFY(!m.Property("download_bar", "visible").toBool());
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_dl"));
    QVERIFY(QDir(saves.path()).isEmpty());
}

void TestDataSync::unansweredDownload_data()
{
    QTest::addColumn<bool>("waitForFailure");
    QTest::newRow("Escape at once") << false;
    QTest::newRow("a click outside once it failed") << true;
}

// Asked of an address that is no peer (as a peer that never answers), the
// dialog never hears of the file.
void TestDataSync::unansweredDownload()
{
    QFETCH(bool, waitForFailure);
    QTemporaryDir saves;
    m.Eval(QString("loader_dl.run('127.0.0.9', '/srv/report.txt', '%1')").arg(saves.filePath("report.txt")));
    QObject* dialog = m.OpenedDialog("loader_dl");
    QVERIFY(dialog);
    QCOMPARE(m.Property("download_text", "text").toString(), QString("Preparing"));
    QCOMPARE(m.Property("download_bar", "indeterminate").toBool(), true);
    QCOMPARE(m.Property("answer_timer", "interval").toInt(), 30000);
    // A click outside does not close it while it waits: a dialog it closed would no
    // longer be opened once the click is handled.
    QTest::mouseClick(m.Window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(dialog->property("opened").toBool());

    if (waitForFailure) {
        dialog->setProperty("answer_timeout", 300);
        QTRY_COMPARE(m.Property("download_text", "text").toString(), QString("Download failed."));
        QVERIFY(!m.Property("download_bar", "visible").toBool());
        QTest::mouseClick(m.Window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else {
        m.Key(Qt::Key_Escape);
    }
    QVERIFY(m.Closed("loader_dl"));
    QVERIFY(m.Window()->isVisible());
}

// The peer stops mid-stream and is gone: what arrived never shows at the saving path.
void TestDataSync::downloadClosedEarlyLeavesNoPartialFile()
{
    QTemporaryDir peer_files;
    const QString remote = peer_files.filePath("disk image.bin");
    QVERIFY(MakeLargeFile(remote));
    auto peer = std::make_unique<SyncPeer>("peer-pwd");
    QVERIFY(StartDialledPeer(*peer));
    peer->Send({"add-file", remote});
    QVERIFY(!peer->WaitFor({"added"}).isEmpty());
    ConnectThroughDialog("peer-pwd");
    if (QTest::currentTestFailed())
        return;

    // At the first bytes the peer hangs.
    const qint64 pid = peer->Pid();
    QTemporaryDir saves;
    const QString saving = saves.filePath("disk image.bin");
    DownloadStoppedMidStream(pid, remote, saving);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(m.Property("download_text", "text").toString().startsWith("Downloading - "));
    QVERIFY(!QFileInfo::exists(saving));
    QCOMPARE(PartFilesIn(saves.path()).size(), 1);

    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_dl"));
    QVERIFY(!QFileInfo::exists(saving));

    ::kill(pid_t(pid), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(Connector().getHostsCount(), 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(PartFilesIn(saves.path()).isEmpty(), 15000);
    QVERIFY(!QFileInfo::exists(saving));
    peer.reset();
}

// Escape while the file streams in: the download stops here at once, and nothing of
// it is left or comes later; the host stays connected.
void TestDataSync::escapeStopsARunningDownload()
{
    QTemporaryDir peer_files;
    const QString remote = peer_files.filePath("disk image.bin");
    QVERIFY(MakeLargeFile(remote));
    const QString small = peer_files.filePath("notes.txt");
    QVERIFY(WriteFile(small, "after the big one\n"));
    SyncPeer peer("peer-pwd");
    QVERIFY(StartDialledPeer(peer));
    for (const QString& file : {remote, small}) {
        peer.Send({"add-file", file});
        QVERIFY(!peer.WaitFor({"added"}).isEmpty());
    }
    ConnectThroughDialog("peer-pwd");
    if (QTest::currentTestFailed())
        return;

    // The sender is slowed to a stop at the first bytes.
    const qint64 pid = peer.Pid();
    QTemporaryDir saves;
    const QString saving = saves.filePath("disk image.bin");
    DownloadStoppedMidStream(pid, remote, saving);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(PartFilesIn(saves.path()).size(), 1);
    QCOMPARE(m.Property("btn_1", "icon_text").toString(), kCloudDownloadGlyph);

    QSignalSpy ended(&Connector(), &CConnector::sigFileDownloadErr);
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_dl"));
    // With the sender still stopped: this side ended it.
    QTRY_VERIFY(PartFilesIn(saves.path()).isEmpty());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first(), (QVariantList{saving, kPeerAddress, QString("Download canceled.")}));
    QCOMPARE(m.Property("btn_1", "icon_text").toString(), kOsMacGlyph);

    ::kill(pid_t(pid), SIGCONT);
    // The host is still there and serves the next file; the first never shows.
    const QString saving_small = saves.filePath("notes.txt");
    QSignalSpy downloaded(&Connector(), &CConnector::sigFileDownloaded);
    m.Eval(QString("loader_dl.run('%1', '%2', '%3')").arg(kPeerAddress, small, saving_small));
    QVERIFY(m.Closed("loader_dl"));
    QCOMPARE(downloaded.count(), 1);
    QCOMPARE(ReadFile(saving_small, kMissingFile), QByteArray("after the big one\n"));
    QCOMPARE(Connector().getHostsCount(), 1);
    QVERIFY(!QFileInfo::exists(saving));
    QVERIFY(PartFilesIn(saves.path()).isEmpty());
}

QTEST_MAIN(TestDataSync)
#include "foundation/settingskeys.h"
#include "tst_datasync.moc"
