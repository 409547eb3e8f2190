// A data-sync peer for two-process tests: one CConnector with its own server,
// driven by tab-separated commands on stdin, reporting events on stdout.
// Run it with its own HOME, XDG folders, temporary folder and port.
//
//   syncpeer <port> <password> [<ping ms> <silent ms> [<login limit ms> <login delay step ms>]]
//
// Commands: dial ip port pwd | cancel ip | close ip | add-text text | add-html html |
// add-file path | add-image png | download-img ip md5 | download-file ip remote save |
// copy-remote index row | connectable ip | hosts | list index (-1: the local history) |
// paths | quit

#include "clipboard/cbdata.h"
#include "clipboard/cclipboardmanager.h"
#include "dataSync/cconnector.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"
#include "platform/dummy/cosdummy.h"
#include "support/clipboard/itemrows.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QTextStream>

#include <unistd.h>

namespace {

// Each event is one tab-separated line, flushed at once so the test reading the pipe sees it as it
// happens; a field holding a tab or newline would read as extra fields or lines.
void Say(const QStringList& fields)
{
    // Made on the first call and shared by every later one.
    static QTextStream out(stdout);
    out << fields.join('\t') << '\n';
    out.flush();
}

void Prepend(const CBData& d)
{
    // The local history is the model that "list -1" reads.
    CSingleton<CClipboardManager>::Instance().m_model.prepend(d);
}

void AddImage(const QString& png)
{
    // The md5 of the loaded image names the picture file, so the row and its picture are found by
    // the same key.
    const QImage image(png);
    const QString md5 = GetMd5(QVariant(image));
    // QFile::copy never overwrites, so adding the same image again keeps the first copy.
    QFile::copy(png, ItemPicturePath(md5));
    Prepend(PictureRow(md5));
    // The md5 reported here is what a peer later passes to download-img.
    Say({"added", md5});
}

void AddFile(const QString& path)
{
    // FileRow computes the row's md5, which is reported back the same way as for images.
    const CBData d = FileRow({path});
    Prepend(d);
    Say({"added", d.md5});
}

void ListHosts(CConnector& connector)
{
    // One "host" line per host, with "1" or "0" from isInit; the closing "hosts" line with the
    // count tells the test the list is complete.
    for (int i = 0; i < connector.getHostsCount(); ++i) {
        Say({"host", connector.getHostsIP(i), connector.getHostsOs(i), connector.getHostsName(i),
             connector.isInit(i) ? "1" : "0"});
    }
    Say({"hosts", QString::number(connector.getHostsCount())});
}

void ListRows(CConnector& connector, int index)
{
    // Index -1 picks the local history and any other index picks the connector's model of that
    // host. A null model still answers with the closing "rows" line, so the test never waits.
    CCilpboardListModel* model = index == -1 ? &CSingleton<CClipboardManager>::Instance().m_model
                                             : connector.getModel(index);
    if (model) {
        for (const CBData& row : model->Rows())
            Say({"row", row.md5, row.plain});
    }
    Say({"rows"});
}

void Run(CConnector& connector, const QStringList& c)
{
    // QStringList::value gives an empty string for a missing field, so a short command runs with
    // empty arguments. An unknown command is ignored without a reply.
    const QString& cmd = c.value(0);
    // The command is "dial ip port pwd" but connect2Server takes the password before the port. A
    // port that does not parse becomes 0.
    if (cmd == "dial")
        connector.connect2Server(c.value(1), c.value(3), ushort(c.value(2).toUInt()));
    else if (cmd == "cancel")
        emit connector.sigCancelConnect(c.value(1));
    else if (cmd == "close")
        emit connector.sigCloseConnection(c.value(1));
    else if (cmd == "add-text")
        Prepend(TextRow(c.value(1)));
    else if (cmd == "add-html")
        Prepend(HtmlRow(c.value(1), QTextDocumentFragment::fromHtml(c.value(1)).toPlainText()));
    else if (cmd == "add-file")
        AddFile(c.value(1));
    else if (cmd == "add-image")
        AddImage(c.value(1));
    else if (cmd == "download-img")
        connector.downloadImg(c.value(1), c.value(2));
    else if (cmd == "download-file")
        connector.downloadFile(c.value(1), c.value(2), c.value(3));
    else if (cmd == "copy-remote")
        CSingleton<CClipboardManager>::Instance().copyRemoteItem2Main(connector.getModel(c.value(1).toInt()),
                                                                      c.value(2).toInt());
    else if (cmd == "connectable")
        Say({"connectable", connector.isConnectable(c.value(1)), connector.getLocalIP()});
    else if (cmd == "hosts")
        ListHosts(connector);
    else if (cmd == "list")
        ListRows(connector, c.value(1).toInt());
    else if (cmd == "paths")
        Say({"paths", GetAppTempFolderPath(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation)});
    else if (cmd == "quit")
        qApp->quit();
}

// Connected before StartServer, so even a server that fails to start is reported.
void Report(CConnector& connector)
{
    QObject::connect(&connector, &CConnector::sigConnectResult, [](bool ok, QString msg) {
        Say({"connect-result", ok ? "1" : "0", msg});
    });
    QObject::connect(&connector, &CConnector::sigUpdateConnection, [] { Say({"update"}); });
    QObject::connect(&connector, &CConnector::sigFileDownloaded, [](QString path, QString ip) {
        Say({"downloaded", path, ip});
    });
    QObject::connect(&connector, &CConnector::sigFileDownloadErr, [](QString path, QString ip, QString why) {
        Say({"download-err", path, ip, why});
    });
    QObject::connect(&connector, &CConnector::sigFileSent, [](QString path, QString ip) { Say({"sent", path, ip}); });
    QObject::connect(&connector, &CConnector::sigStartServerFailed, [](QString why) { Say({"server-failed", why}); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set before any settings or standard path is read, since the cache location is built from
    // these names.
    QCoreApplication::setOrganizationName("Tesmar");
    QCoreApplication::setApplicationName("Varnekit");
    SetOSServices(&CSingleton<COSDummy>::Instance());
    const QStringList args = app.arguments();
    // Port and password are required; exit code 2 otherwise.
    if (args.size() < 3)
        return 2;
    CSettingsHelper& ini = CSingleton<CSettingsHelper>::Instance();
    // The port goes through the settings and is read back when the server starts, so the server
    // listens on the port as stored.
    ini.setIni(SettingsKey::connect_port, args.at(1));
    ini.setIni(SettingsKey::connect_local_pwd, args.at(2));

    CConnector connector;
    SyncClocks clocks;
    // Optional timings replace only their own SyncClocks fields. For example, "syncpeer 5000 pw
    // 100 300" sets a 100 ms ping and 300 ms silence, and keeps the default login timings.
    if (args.size() >= 5) {
        clocks.pingIntervalMs = args.at(3).toInt();
        clocks.silentPeerMs = args.at(4).toInt();
    }
    if (args.size() >= 7) {
        clocks.loginTimeoutMs = args.at(5).toInt();
        clocks.loginDelayStepMs = args.at(6).toInt();
    }
    connector.SetClocks(clocks);
    Report(connector);
    connector.StartServer(ushort(ini.getIni(SettingsKey::connect_port).toInt()));

    QFile input;
    // A QFile on descriptor 0 provides line buffering; the notifier only says that data has
    // arrived.
    input.open(STDIN_FILENO, QIODevice::ReadOnly);
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        // One read may bring several commands: run every complete line it holds.
        do {
            const QByteArray line = input.readLine();
            // A blank command still holds its "\n", so an empty result means standard input has
            // closed.
            if (line.isEmpty()) {
                app.quit();
                return;
            }
            // The newline is cut only when present, because the last line before the input closes
            // may lack one.
            Run(connector, QString::fromUtf8(line).chopped(line.endsWith('\n') ? 1 : 0).split('\t'));
        } while (input.canReadLine());
    });
    // Printed only after the server was started and the input watched, so commands sent afterwards
    // are not lost.
    Say({"ready"});
    const int code = app.exec();
    // Runs after the event loop ends, whether by "quit" or by closed input.
    connector.Shutdown();
    return code;
}
