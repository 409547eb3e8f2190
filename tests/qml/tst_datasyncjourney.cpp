#include "clipboard/cbdata.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"
#include "programwindow.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The second machine: this machine again at 127.0.0.2, listening on the port the
// Connection dialog dials, with a password.
const QString kPeerAddress = QStringLiteral("127.0.0.2");
const QString kPeerPassword = QStringLiteral("journey-pwd");

// The Connection dialog (300 x 205) and its controls, from its top left corner.
const QSize kConnectionSize(300, 205);
const QPoint kConnectTab(225, 24);
const QPoint kAddressField(120, 70);
// The host switcher under the lists (350 wide): a connected host's button and its close glyph.
constexpr int kListsWidth = 350;
constexpr int kHostRowHeight = 38;
constexpr int kCloseGlyphX = kListsWidth - 4 - 14;
// In a file item's preview, the path of its first file, and its download button.
const QPoint kPreviewFilePath(450, 79);
constexpr int kDownloadButtonFromRight = 10 + 18;
const QColor kPictureColour("#3f51b5");

// An X server of its own for the second machine, so each has its own clipboard.
class SecondDisplay
{
public:
    ~SecondDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    bool Start()
    {
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted()
            || !QTest::qWaitFor([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; },
                                10000))
            return false;
        name = ":" + QString::fromLatin1(m_server.readLine().trimmed());
        return name.size() > 1;
    }
    QString name;

private:
    QProcess m_server;
};

// The second machine's history, newest first: a text, a file, a picture, an older
// text. Gives the picture's identity.
QString WritePeerHistory(const ProgramHome& home, const QString& file)
{
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(kPictureColour);
    const QString picture_md5 = GetMd5(QVariant(picture));
    QDir().mkpath(home.Cache() + "/clipboard");
    picture.save(home.Cache() + "/clipboard/" + picture_md5 + ".png");
    WriteListFile(home.HistoryFile(),
                  {TextRow("peer text newest"), FileRow({file}), PictureRow(picture_md5), TextRow("peer text older")});
    return picture_md5;
}

QByteArray Clipboard()
{
    return ToolOutput("xclip", {"-selection", "clipboard", "-o"});
}

} // namespace

// Data sync between two real instances, the second on a display and in a home of
// its own: connect through the dialog, look at the peer's list, copy a row of it,
// disconnect through the host button.
class TestDataSyncJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void connectCopyAndDisconnect();

private:
    TestDesktop m_desktop;
    SecondDisplay m_peer_display;
};

void TestDataSyncJourney::initTestCase()
{
    QVERIFY(m_desktop.Start());
    QVERIFY(m_peer_display.Start());
}

void TestDataSyncJourney::connectCopyAndDisconnect()
{
    ProgramHome peer_home;
    peer_home.SkipFirstStart();
    peer_home.SetSetting("app_autoupdate", false);
    peer_home.SetSetting("connect/connect_port", "3859");
    peer_home.SetSetting("connect/connect_local_pwd", kPeerPassword);
    const QString shared_file = peer_home.Path() + "/notes.txt";
    QVERIFY(WriteFile(shared_file, "notes of the second machine\n"));
    const QString picture_md5 = WritePeerHistory(peer_home, shared_file);
    QProcessEnvironment on_peer_display;
    on_peer_display.insert("DISPLAY", m_peer_display.name);
    VarnekitProcess peer(peer_home, on_peer_display);
    QVERIFY2(peer.WaitReady(), peer.StandardError().constData());

    ProgramHome home;
    home.SkipFirstStart();
    home.SetSetting("app_autoupdate", false);
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    const QString window = ProgramWindow::WaitShown(program.Pid());
    QVERIFY(!window.isEmpty());
    const QSize size = ProgramWindow::Grab(window).size();
    const QPoint host_button(kListsWidth / 2, size.height() - kHostRowHeight / 2);
    // The lists reach down to the window's bottom while no host is connected.
    const QColor list_background("#fafafa");
    QVERIFY(ProgramWindow::WaitColour(window, host_button, list_background));

    // Connect through the dialog with the peer's password.
    QVERIFY(ProgramWindow::Keys(window, {"ctrl+n"}));
    const QPoint dialog = ProgramWindow::DialogOrigin(window, kConnectionSize);
    QVERIFY(ProgramWindow::WaitColour(window, dialog + QPoint(150, 120), Qt::white));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, dialog + kConnectTab));
    QVERIFY(ProgramWindow::WaitColour(window, dialog + kConnectTab + QPoint(0, 23), QColor("#e91e63")));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, dialog + kAddressField));
    QVERIFY(ProgramWindow::Type(window, kPeerAddress));
    QVERIFY(ProgramWindow::Keys(window, {"Tab"}));
    QVERIFY(ProgramWindow::Type(window, kPeerPassword));
    QVERIFY(ProgramWindow::Keys(window, {"shift+Tab", "Return"}));
    const QString peer_history = home.Cache() + "/peers/" + kPeerAddress + "/history";
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(peer_history); }, 20000));

    // The host switcher shows under the lists.
    QVERIFY(
        QTest::qWaitFor([&] { return ProgramWindow::Grab(window).pixelColor(host_button) != list_background; }, 10000));

    // Right, Right: the pins, then the peer's list; Space copies its first row here.
    // (The dialog has gone: while it fades out, it keeps the window's keys.)
    QVERIFY(ProgramWindow::WaitSettled(window));
    // The search row's pin switch is lit over the pins and gone over a host's list.
    const QColor title_colour = ProgramWindow::Grab(window).pixelColor(ProgramWindow::kPinSwitch + QPoint(20, 0));
    QVERIFY(ProgramWindow::Keys(window, {"Right"}));
    QVERIFY(ProgramWindow::WaitColour(window, ProgramWindow::kPinSwitch, QColor("#e91e63")));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Keys(window, {"Right"}));
    QVERIFY(ProgramWindow::WaitColour(window, ProgramWindow::kPinSwitch, title_colour));
    QVERIFY(ProgramWindow::WaitSettled(window));
    // The file row: its preview's download button saves the file where the save dialog says.
    QVERIFY(ProgramWindow::Keys(window, {"Down", "Down"}));
    const QPoint download_button(size.width() - kDownloadButtonFromRight, kPreviewFilePath.y());
    QVERIFY(ProgramWindow::WaitDrawn(window, QRect(download_button - QPoint(9, 9), QSize(18, 18)), list_background));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, kPreviewFilePath));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, download_button));
    const QString save_dialog = ProgramWindow::WaitShown(program.Pid(), "DIALOG");
    QVERIFY(!save_dialog.isEmpty());
    QVERIFY(ProgramWindow::WaitSettled(save_dialog));
    QTemporaryDir saves;
    const QString chosen = saves.filePath("notes from the second machine.txt");
    QVERIFY(ProgramWindow::Keys(save_dialog, {"ctrl+a", "BackSpace"}));
    QVERIFY(ProgramWindow::Type(save_dialog, chosen));
    QVERIFY(ProgramWindow::WaitSettled(save_dialog));
    // A completion list that shows takes the first Return for itself.
    bool saved = false;
    for (int attempt = 0; attempt < 3 && !saved; ++attempt) {
        QVERIFY(ProgramWindow::Xdotool({"key", "Return"}));
        saved = QTest::qWaitFor([&] { return ProgramWindow::Find(program.Pid(), "DIALOG").isEmpty(); }, 3000);
    }
    QVERIFY(saved);
    QVERIFY(QTest::qWaitFor([&] { return ReadFile(chosen) == "notes of the second machine\n"; }, 15000));

    // The picture row: the preview shows the picture once it is downloaded.
    QVERIFY(ProgramWindow::Activate(window));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Keys(window, {"Down"}));
    const QString picture = home.Cache() + "/peers/" + kPeerAddress + "/" + picture_md5 + ".png";
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(picture); }, 15000));
    const QPoint preview_centre((kListsWidth + size.width()) / 2, (52 + size.height()) / 2);
    QVERIFY(ProgramWindow::WaitColour(window, preview_centre, kPictureColour));

    // Back up to the first row: Space copies it here.
    QVERIFY(ProgramWindow::Keys(window, {"Up", "Up"}));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Keys(window, {"space"}));
    QVERIFY(QTest::qWaitFor([] { return Clipboard() == "peer text newest"; }, 10000));

    // The close glyph of the host's button ends the connection.
    QVERIFY(ProgramWindow::MoveTo(window, host_button));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, QPoint(kCloseGlyphX, host_button.y())));
    QVERIFY(QTest::qWaitFor([&] { return !QDir(home.Cache() + "/peers/" + kPeerAddress).exists(); }, 15000));
    QVERIFY(ProgramWindow::WaitColour(window, host_button, list_background));

    QCOMPARE(program.Terminate(), 0);
    QCOMPARE(HistoryTexts(home.HistoryFile()).value(0), QString("peer text newest"));
    QCOMPARE(peer.Terminate(), 0);
}

QTEST_MAIN(TestDataSyncJourney)
#include "tst_datasyncjourney.moc"
