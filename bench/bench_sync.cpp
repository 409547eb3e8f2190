// Data-sync throughput: one 1 GiB file moved between two program instances on
// 127.0.0.1 (login, offer, TCP stream), beside a plain TCP copy of the same
// file in the same run, with each process's peak memory (VmHWM).
//
// The bench runs its own roles as child processes:
//   bench_sync                               the run (parent)
//   bench_sync tcp-recv <out>                plain copy, receiving side
//   bench_sync tcp-send <file> <port>        plain copy, sending side
//   bench_sync sync-owner <file> <port>      an instance whose history holds the file
//   bench_sync sync-fetch <file> <port> <save>  an instance that dials it and downloads the file

#include "clipboard/cclipboardmanager.h"
#include "dataSync/cconnector.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "platform/dummy/cosdummy.h"
#include "support/privatehome.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qint64 kFileSize = 1024LL * 1024 * 1024;
constexpr qint64 kBlock = 10 * 1024 * 1024;
const QString kPassword = QStringLiteral("bench");

void Say(const QString& key, const QString& value)
{
    QTextStream out(stdout);
    out << key << ' ' << value << '\n';
    out.flush();
}

qint64 PeakKib()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int TcpReceive(const QString& out)
{
    QFile file(out);
    QTcpServer server;
    if (!file.open(QIODevice::WriteOnly) || !server.listen(QHostAddress::LocalHost, 0))
        return 1;
    Say("port", QString::number(server.serverPort()));
    if (!server.waitForNewConnection(60000))
        return 1;
    QTcpSocket* socket = server.nextPendingConnection();
    socket->setReadBufferSize(4 * 1024 * 1024);
    QElapsedTimer timer;
    timer.start();
    while (socket->state() == QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0) {
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(60000))
            break;
        file.write(socket->readAll());
    }
    file.close();
    Say("seconds", QString::number(timer.nsecsElapsed() / 1e9, 'f', 3));
    Say("peak_kib", QString::number(PeakKib()));
    return 0;
}

int TcpSend(const QString& path, quint16 port)
{
    QFile file(path);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!file.open(QIODevice::ReadOnly) || !socket.waitForConnected(10000))
        return 1;
    while (!file.atEnd()) {
        socket.write(file.read(kBlock));
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(60000))
                return 1;
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(10000);
    Say("peak_kib", QString::number(PeakKib()));
    return 0;
}

void SetUpInstance(quint16 port)
{
    QCoreApplication::setOrganizationName("Tesmar");
    QCoreApplication::setApplicationName("Varnekit");
    SetOSServices(&CSingleton<COSDummy>::Instance());
    CSingleton<CSettingsHelper>::Instance().setIni("connect_port", QString::number(port));
    CSingleton<CSettingsHelper>::Instance().setIni("connect_local_pwd", kPassword);
}

int SyncOwner(QApplication& app, const QString& path, quint16 port)
{
    SetUpInstance(port);
    CConnector connector;
    connector.StartServer(port);
    CBData item;
    item.type = CBData::Urls;
    item.val = QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(path)});
    item.plain = path;
    item.md5 = GetMd5(item.val);
    CSingleton<CClipboardManager>::Instance().m_model.prepend(item);
    bool hadPeer = false;
    QObject::connect(&connector, &CConnector::sigUpdateConnection, [&] {
        hadPeer = hadPeer || connector.getHostsCount() > 0;
        if (hadPeer && connector.getHostsCount() == 0)
            app.quit();
    });
    Say("ready", "1");
    app.exec();
    Say("peak_kib", QString::number(PeakKib()));
    return 0;
}

int SyncFetch(QApplication& app, const QString& path, quint16 port, const QString& save)
{
    SetUpInstance(quint16(port + 1));
    CConnector connector;
    QElapsedTimer timer;
    int result = 1;
    QObject::connect(&connector, &CConnector::sigUpdateConnection, [&] {
        if (!timer.isValid() && connector.getHostsCount() == 1 && connector.isInit(0)) {
            timer.start();
            connector.downloadFile("127.0.0.1", path, save);
        }
    });
    QObject::connect(&connector, &CConnector::sigFileDownloaded, [&](QString got) {
        if (got != save)
            return;
        Say("seconds", QString::number(timer.nsecsElapsed() / 1e9, 'f', 3));
        result = 0;
        emit connector.sigCloseConnection("127.0.0.1");
        QTimer::singleShot(500, &app, &QCoreApplication::quit);
    });
    QObject::connect(&connector, &CConnector::sigFileDownloadErr, [&](QString, QString, QString why) {
        Say("error", why);
        app.quit();
    });
    connector.connect2Server("127.0.0.1", kPassword, port);
    app.exec();
    Say("peak_kib", QString::number(PeakKib()));
    return result;
}

// A child role with its own HOME and XDG folders under root; its reports by key.
class Child
{
public:
    Child(const QString& root, const QStringList& args)
    {
        m_proc.setProcessEnvironment(PrivateProcessEnvironment(root));
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QCoreApplication::applicationFilePath(), args);
    }

    // The value of the first report named key, waiting for it.
    QString Value(const QString& key)
    {
        for (;;) {
            while (m_proc.canReadLine()) {
                const QStringList line = QString::fromUtf8(m_proc.readLine()).trimmed().split(' ');
                m_values.insert(line.value(0), line.value(1));
            }
            if (m_values.contains(key))
                return m_values.value(key);
            if (!m_proc.waitForReadyRead(120000))
                return QString();
        }
    }

    bool Finish() { return m_proc.waitForFinished(120000) && m_proc.exitCode() == 0; }

private:
    QProcess m_proc;
    QHash<QString, QString> m_values;
};

bool MakeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(int(kBlock), Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 written = 0; written < kFileSize; written += block.size()) {
        for (int i = 0; i < block.size(); i += 4) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            memcpy(block.data() + i, &x, 4);
        }
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

QByteArray Md5Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

QString Line(const QString& name, const QString& seconds, const QString& receiverKib, const QString& senderKib)
{
    const double s = seconds.toDouble();
    return QString("%1 %2 MiB/s (%3 s)   receiver peak %4 MiB   sender peak %5 MiB")
        .arg(name, -22)
        .arg(s > 0 ? QString::number(kFileSize / 1048576.0 / s, 'f', 0) : QString("-"), 6)
        .arg(seconds)
        .arg(QString::number(receiverKib.toDouble() / 1024, 'f', 1))
        .arg(QString::number(senderKib.toDouble() / 1024, 'f', 1));
}

int Run()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    if (!dir.isValid() || !MakeFile(source)) {
        Say("error", "cannot write the 1 GiB file");
        return 1;
    }
    const QByteArray sourceMd5 = Md5Of(source);
    QTextStream out(stdout);
    out << "1 GiB file over 127.0.0.1, MD5 " << sourceMd5 << "\n";

    Child tcpReceiver(dir.filePath("tcp-recv"), {"tcp-recv", dir.filePath("tcp-copy.bin")});
    Child tcpSender(dir.filePath("tcp-send"), {"tcp-send", source, tcpReceiver.Value("port")});
    const QString tcpSeconds = tcpReceiver.Value("seconds");
    out << Line("plain TCP copy", tcpSeconds, tcpReceiver.Value("peak_kib"), tcpSender.Value("peak_kib")) << "\n";
    tcpReceiver.Finish();
    tcpSender.Finish();
    const bool tcpSame = Md5Of(dir.filePath("tcp-copy.bin")) == sourceMd5;
    QFile::remove(dir.filePath("tcp-copy.bin"));

    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    const QString port = QString::number(probe.serverPort());
    probe.close();
    const QString saved = dir.filePath("sync-copy.bin");
    Child owner(dir.filePath("owner"), {"sync-owner", source, port});
    owner.Value("ready");
    Child fetcher(dir.filePath("fetcher"), {"sync-fetch", source, port, saved});
    const QString syncSeconds = fetcher.Value("seconds");
    out << Line("Varnekit data sync", syncSeconds, fetcher.Value("peak_kib"), owner.Value("peak_kib")) << "\n";
    fetcher.Finish();
    owner.Finish();
    const bool syncSame = Md5Of(saved) == sourceMd5;
    out << "copies identical: plain " << (tcpSame ? "yes" : "NO") << ", data sync " << (syncSame ? "yes" : "NO")
        << "\n";
    out.flush();
    return tcpSame && syncSame && !syncSeconds.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString role = args.value(0);
    if (role == "tcp-recv")
        return TcpReceive(args.value(1));
    if (role == "tcp-send")
        return TcpSend(args.value(1), quint16(args.value(2).toUInt()));
    if (role == "sync-owner")
        return SyncOwner(app, args.value(1), quint16(args.value(2).toUInt()));
    if (role == "sync-fetch")
        return SyncFetch(app, args.value(1), quint16(args.value(2).toUInt()), args.value(3));
    return Run();
}
