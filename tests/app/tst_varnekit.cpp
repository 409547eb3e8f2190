#include "app/cmain.h"
#include "app/entry.h"
#include "app/translation_ini.h"
#include "clipboard/cbdata.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "foundation/common.h"
#include "foundation/logger.h"
#include "support/app/testdesktop.h"
#include "support/app/varnekitprocess.h"
#include "support/clipboard/itemrows.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What another program finds on the clipboard.
QByteArray Clipboard(const QString& type = QString())
{
    QStringList args{"-selection", "clipboard", "-o"};
    if (!type.isEmpty())
        args << "-t" << type;
    return ToolOutput("xclip", args);
}

// A copy in another program, once the program has read it: xclip owns the clipboard
// until the next copy, and an xclip that still owns it ends with the test's hold on it.
// Null when nobody read it.
std::unique_ptr<XclipOwner> CopyWithXclip(const QByteArray& data, const QString& type = "UTF8_STRING")
{
    auto xclip = StartXclip(data, type);
    return xclip && xclip->WaitRead() ? std::move(xclip) : nullptr;
}

// Nobody owns the clipboard: this process takes it and lets it go.
void EmptyClipboard()
{
    QGuiApplication::clipboard()->setText("about to be emptied");
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY(Clipboard().isEmpty());
}

// The history file as the program left it: texts, and pictures by their identity.
QStringList RecordedRows(const QString& file)
{
    CCilpboardListModel model;
    model.RestoreFromFile(file);
    QStringList texts;
    for (int i = 0; i < model.rowCount(); ++i)
        texts << (model.getType(i) == CBData::Image ? "<picture " + model.getMd5(i) + ">" : model.getPlain(i));
    return texts;
}

QByteArray PngOf(const QColor& colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool Listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    return socket.waitForConnected(3000);
}

} // namespace

// The program as a user runs it: a window manager, a tray, a private HOME,
// the clipboard shared with other programs.
class TestVarnekit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordsRestoresAndStaysAlone();
    void chineseFromTheSystemLocale();
    void unknownLanguageFallsBackToEnglishAndSaysSo();
    void startsWithoutAnyPrivateFolder();

private:
    TestDesktop m_desktop;
};

void TestVarnekit::initTestCase()
{
    QVERIFY(m_desktop.Start());
}

void TestVarnekit::recordsRestoresAndStaysAlone()
{
    ProgramHome home;
    const quint16 port = home.Setting("connect/connect_port").toUInt();
    EmptyClipboard();

    // First start: the usage text goes to the clipboard and becomes the first item.
    auto first = std::make_unique<VarnekitProcess>(home);
    QVERIFY2(first->WaitReady(), first->StandardError().constData());
    QTRY_VERIFY(Clipboard("text/html").contains("<h1>Usage:</h1>"));
    QVERIFY(Clipboard().startsWith("Usage:"));
    QTRY_VERIFY_WITH_TIMEOUT(TestDesktop::IsEmbeddedInTray(), 10000);
    QVERIFY(Listening(port));

    std::vector<std::unique_ptr<XclipOwner>> copies;
    copies.push_back(CopyWithXclip("first copy"));
    const QByteArray png = PngOf(Qt::darkCyan);
    copies.push_back(CopyWithXclip(png, "image/png"));
    copies.push_back(CopyWithXclip("second copy"));
    copies.push_back(CopyWithXclip("third copy"));
    for (const auto& copy : copies)
        QVERIFY(copy);
    QCOMPARE(first->Terminate(), 0);
    QCOMPARE(home.Setting("app_version").toString(), QString("1.5.1"));

    const QStringList recorded = RecordedRows(home.HistoryFile());
    QCOMPARE(recorded.size(), 5);
    QCOMPARE(recorded.mid(0, 2), QStringList({"third copy", "second copy"}));
    QVERIFY2(recorded.at(2).startsWith("<picture "), qPrintable(recorded.join(", ")));
    QCOMPARE(recorded.at(3), QString("first copy"));
    QVERIFY(recorded.at(4).startsWith("Usage:"));
    const QString md5 = recorded.at(2).section(' ', 1).chopped(1);
    const QImage stored(home.Cache() + "/clipboard/" + md5 + ".png");
    QCOMPARE(stored.size(), QSize(64, 48));
    QCOMPARE(stored.pixelColor(10, 10), QColor(Qt::darkCyan));

    // A pin list of an earlier run, and an empty clipboard at the next start.
    WriteListFile(home.HistoryFile(true), TextRows({"pinned text"}, true), true);
    copies.clear();
    EmptyClipboard();
    auto second = std::make_unique<VarnekitProcess>(home);
    QVERIFY2(second->WaitReady(), second->StandardError().constData());
    QTRY_COMPARE(Clipboard(), QByteArray("third copy"));

    // Another start finds it running and hands over: the running one's main window
    // comes forward (a tray icon is there too), and the new start ends quietly,
    // leaving nothing in the log.
    QVERIFY(TestDesktop::VisibleWindowOfType(second->Pid()).isEmpty());
    const int log_size = ReadFile(home.Log()).size();
    VarnekitProcess again(home);
    QCOMPARE(again.WaitForExit(), 0);
    QVERIFY(!again.StandardError().contains(kLogAlreadyRunning));
    const QByteArray later = ReadFile(home.Log()).mid(log_size);
    QVERIFY2(!later.contains(kLogOpened) && !later.contains(QByteArray(kLogExit) + ' '), later.constData());
    QTRY_VERIFY_WITH_TIMEOUT(!TestDesktop::VisibleWindowOfType(second->Pid()).isEmpty(),
                             TestDesktop::kFirstShowTimeoutMs);
    copies.push_back(CopyWithXclip("copied after the second start"));
    QVERIFY(copies.back());

    // The quick-paste window made, then quitting: a clean end.
    QVERIFY(QProcess::execute("xdotool", {"key", "ctrl+shift+v"}) == 0);
    // The quick-paste window is 500 x 600.
    QTRY_VERIFY_WITH_TIMEOUT(!TestDesktop::VisibleWindowOfSize(second->Pid(), QSize(500, 600)).isEmpty(),
                             TestDesktop::kFirstShowTimeoutMs);
    QCOMPARE(second->Terminate(), 0);
    QVERIFY2(!second->StandardError().contains("ERROR: AddressSanitizer"), second->StandardError().constData());

    const QStringList restored = RecordedRows(home.HistoryFile());
    QCOMPARE(restored.first(), QString("copied after the second start"));
    QCOMPARE(restored.mid(1), recorded);
    QCOMPARE(RecordedRows(home.HistoryFile(true)), QStringList{"pinned text"});
}

void TestVarnekit::chineseFromTheSystemLocale()
{
    ProgramHome home;
    EmptyClipboard();
    QProcessEnvironment chinese;
    chinese.insert("LANG", "zh_CN.UTF-8");
    chinese.insert("LC_ALL", "zh_CN.UTF-8");
    VarnekitProcess program(home, chinese);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    QTRY_VERIFY(Clipboard("text/html").contains(QString::fromUtf8("<h1>使用说明：</h1>").toUtf8()));
    // The shortcuts the settings hold, in the translated sentences.
    const QByteArray usage = Clipboard("text/html");
    QVERIFY2(usage.contains(QString::fromUtf8("<p>试试按下“Ctrl+Shift+C”打开主窗口。</p>").toUtf8())
                 && usage.contains(QString::fromUtf8("<p>默认按“Ctrl+Shift+V”即可打开快速粘贴窗口</p>").toUtf8()),
             usage.constData());
    QCOMPARE(program.Terminate(), 0);
    QCOMPARE(home.Setting("app_i18n").toString(), QString("zh_CN"));
}

void TestVarnekit::unknownLanguageFallsBackToEnglishAndSaysSo()
{
    ProgramHome home;
    home.SetSetting("app_i18n", "fr");
    EmptyClipboard();
    VarnekitProcess program(home);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    QVERIFY(ReadFile(home.Log()).contains(Translation_Ini::kLogLoadFailed));
    // The tray's balloon "Update translation failed".
    QTRY_VERIFY_WITH_TIMEOUT(!TestDesktop::VisibleWindowOfType(program.Pid(), "TOOLTIP").isEmpty(), 10000);
    QTRY_VERIFY(Clipboard("text/html").contains("<h1>Usage:</h1>"));
    QCOMPARE(program.Terminate(), 0);
    QCOMPARE(home.Setting("app_i18n").toString(), QString());
}

// No private folder can be had: the temporary location is no folder, and links stand
// where the runtime and cache folders would be. The program runs all the same and
// touches neither the folder it was started in nor where the links lead.
void TestVarnekit::startsWithoutAnyPrivateFolder()
{
    ProgramHome home;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), home.Path() + "/runtime/Varnekit"));
    QVERIFY(QDir().mkpath(QFileInfo(home.Cache()).absolutePath()));
    QVERIFY(QFile::link(elsewhere.path(), home.Cache()));
    const QString not_a_folder = home.Path() + "/temp is a file";
    QVERIFY(QFile(not_a_folder).open(QIODevice::WriteOnly));
    QProcessEnvironment temp;
    temp.insert("TMPDIR", not_a_folder);
    EmptyClipboard();

    VarnekitProcess program(home, temp);
    QVERIFY2(program.WaitReady(), program.StandardError().constData());
    const auto copy = CopyWithXclip("copied with nowhere to keep it");
    QCOMPARE(program.Terminate(), 0);
    QVERIFY(QFileInfo::exists(home.StartFolder() + "/own file"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(program.StandardOutput().contains(kLogInitFailed));
}

QTEST_MAIN(TestVarnekit)
#include "tst_varnekit.moc"
