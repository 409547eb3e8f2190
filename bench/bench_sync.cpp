// Data-sync throughput: one 1 GiB file moved between two program instances on
// 127.0.0.1, timed from the dial to the file in place (login and handshake, offer, TCP
// stream; the login's share is printed too), beside a lean copy of the same file in the
// same run (sendfile on the sending side, a fixed buffer and write on the receiving
// side: what the machine can do) and a copy through a Qt socket loop, with each
// process's peak memory (VmHWM) and the ratio of data sync to the lean copy. Also the
// cost of the free-space check every offer passes.
//
// The bench runs its own roles as child processes:
//   bench_sync                               the run (parent)
//   bench_sync lean-recv <out>               lean copy, receiving side
//   bench_sync lean-send <file> <port>       lean copy, sending side
//   bench_sync tcp-recv <out>                Qt socket loop copy, receiving side
//   bench_sync tcp-send <file> <port>        Qt socket loop copy, sending side
//   bench_sync sync-owner <file> <port>      an instance whose history holds the file
//   bench_sync sync-fetch <file> <port> <save>  an instance that dials it and downloads the file

#include "clipboard/cclipboardmanager.h"
#include "dataSync/cconnector.h"
#include "dataSync/ctransferabstract.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"
#include "platform/dummy/cosdummy.h"
#include "support/clipboard/itemrows.h"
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

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kFileSize = 1024LL * 1024 * 1024;
constexpr qint64 kBlock = 10 * 1024 * 1024;
constexpr int kRounds = 5;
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

int LeanReceive(const QString& out)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    const int file = ::open(QFile::encodeName(out).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return 1;
    Say("port", QString::number(ntohs(address.sin_port)));
    const int stream = ::accept(listener, nullptr, nullptr);
    if (stream < 0)
        return 1;
    QElapsedTimer timer;
    timer.start();
    static char buffer[1 << 20];
    for (;;) {
        const ssize_t got = ::read(stream, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(file, buffer + done, size_t(got - done));
            if (put <= 0)
                return 1;
            done += put;
        }
    }
    ::close(file);
    Say("seconds", QString::number(timer.nsecsElapsed() / 1e9, 'f', 3));
    Say("peak_kib", QString::number(PeakKib()));
    ::close(stream);
    ::close(listener);
    return 0;
}

int LeanSend(const QString& path, quint16 port)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const int stream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (file < 0 || stream < 0 || ::connect(stream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    struct stat st;
    if (::fstat(file, &st) != 0)
        return 1;
    off_t offset = 0;
    while (offset < st.st_size) {
        if (::sendfile(stream, file, &offset, size_t(st.st_size - offset)) <= 0)
            return 1;
    }
    ::close(stream);
    ::close(file);
    Say("peak_kib", QString::number(PeakKib()));
    return 0;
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
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::connect_port, QString::number(port));
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::connect_local_pwd, kPassword);
}

int SyncOwner(QApplication& app, const QString& path, quint16 port)
{
    SetUpInstance(port);
    CConnector connector;
    connector.StartServer(port);
    CSingleton<CClipboardManager>::Instance().m_model.prepend(FileRow({path}));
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
    bool asked = false;
    int result = 1;
    QObject::connect(&connector, &CConnector::sigUpdateConnection, [&] {
        if (!asked && connector.getHostsCount() == 1 && connector.isInit(0)) {
            asked = true;
            Say("login_seconds", QString::number(timer.nsecsElapsed() / 1e9, 'f', 3));
            connector.downloadFile("127.0.0.1", path, save);
        }
    });
    // The views hear of every read: how many reports that makes.
    qint64 reports = 0;
    QObject::connect(&connector, &CConnector::sigFileDownloadProgress, [&] { ++reports; });
    QObject::connect(&connector, &CConnector::sigFileDownloaded, [&](QString got) {
        if (got != save)
            return;
        Say("seconds", QString::number(timer.nsecsElapsed() / 1e9, 'f', 3));
        Say("reports", QString::number(reports));
        result = 0;
        emit connector.sigCloseConnection("127.0.0.1");
        QTimer::singleShot(500, &app, &QCoreApplication::quit);
    });
    QObject::connect(&connector, &CConnector::sigFileDownloadErr, [&](QString, QString, QString why) {
        Say("error", why);
        app.quit();
    });
    timer.start();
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
        const qint64 size = qMin(qint64(block.size()), kFileSize - written);
        if (file.write(block.constData(), size) != size)
            return false;
    }
    // On disk before the copies start, so its write-back does not slow the first of them.
    return file.flush() && ::fsync(file.handle()) == 0;
}

QByteArray Md5Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

double MiBPerSecond(const QString& seconds)
{
    const double s = seconds.toDouble();
    return s > 0 ? kFileSize / 1048576.0 / s : 0;
}

QString Line(const QString& name, const QString& seconds, const QString& receiverKib, const QString& senderKib)
{
    return QString("%1 %2 MiB/s (%3 s)   receiver peak %4 MiB   sender peak %5 MiB")
        .arg(name, -26)
        .arg(QString::number(MiBPerSecond(seconds), 'f', 0), 6)
        .arg(seconds)
        .arg(QString::number(receiverKib.toDouble() / 1024, 'f', 1))
        .arg(QString::number(senderKib.toDouble() / 1024, 'f', 1));
}

// Every copy starts with nothing left to write back from the one before.
void QuietDisk()
{
    ::sync();
}

// One copy by a pair of child roles: its seconds, or "" when it failed; the copy is checked and removed.
QString Copy(QTextStream& out, const QString& root, const QString& name, const QString& role, const QString& source,
             const QByteArray& sourceMd5, bool* identical)
{
    const QString copy = root + "/" + role + "-copy.bin";
    QuietDisk();
    Child receiver(root + "/" + role + "-recv", {role + "-recv", copy});
    Child sender(root + "/" + role + "-send", {role + "-send", source, receiver.Value("port")});
    const QString seconds = receiver.Value("seconds");
    out << Line(name, seconds, receiver.Value("peak_kib"), sender.Value("peak_kib")) << "\n";
    out.flush();
    receiver.Finish();
    sender.Finish();
    *identical = Md5Of(copy) == sourceMd5;
    QFile::remove(copy);
    return seconds;
}

// Every offer is checked against the free space where it would be stored.
void FreeSpaceCheck(QTextStream& out, const QString& folder)
{
    constexpr int kChecks = 100000;
    QElapsedTimer timer;
    timer.start();
    int roomy = 0;
    for (int i = 0; i < kChecks; ++i)
        roomy += CTransferAbstract::HasRoomFor(folder, kFileSize) ? 1 : 0;
    out << QString("free-space check per offer %1 us (%2 of %3 found room)\n")
               .arg(timer.nsecsElapsed() / 1e3 / kChecks, 0, 'f', 2)
               .arg(roomy)
               .arg(kChecks);
}

// One data-sync transfer between two fresh instances: its seconds, or "" when it failed.
QString Sync(QTextStream& out, const QString& root, const QString& source, const QByteArray& sourceMd5, bool* identical)
{
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    const QString port = QString::number(probe.serverPort());
    probe.close();
    const QString saved = root + "/sync-copy.bin";
    QuietDisk();
    Child owner(root + "/owner", {"sync-owner", source, port});
    owner.Value("ready");
    Child fetcher(root + "/fetcher", {"sync-fetch", source, port, saved});
    const QString seconds = fetcher.Value("seconds");
    const qint64 reports = fetcher.Value("reports").toLongLong();
    out << Line("Varnekit data sync", seconds, fetcher.Value("peak_kib"), owner.Value("peak_kib"))
        << QString("   login %1 s").arg(fetcher.Value("login_seconds"))
        << QString("   %1 progress reports (%2 KiB a read)")
               .arg(reports)
               .arg(reports > 0 ? kFileSize / 1024 / reports : 0)
        << "\n";
    out.flush();
    fetcher.Finish();
    owner.Finish();
    *identical = Md5Of(saved) == sourceMd5;
    QFile::remove(saved);
    return seconds;
}

double Median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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
    out << "1 GiB file over 127.0.0.1 into a file, MD5 " << sourceMd5 << "\n";

    // The disk's write-back makes single runs vary: lean copy and data sync take
    // turns, and their medians are compared.
    bool same = true;
    QVector<double> lean;
    QVector<double> sync;
    for (int round = 0; round < kRounds; ++round) {
        bool leanSame = false;
        bool syncSame = false;
        lean << MiBPerSecond(Copy(out, dir.path(), "lean copy (sendfile/read)", "lean", source, sourceMd5, &leanSame));
        sync << MiBPerSecond(Sync(out, dir.path(), source, sourceMd5, &syncSame));
        same = same && leanSame && syncSame;
    }
    bool qtSame = false;
    Copy(out, dir.path(), "Qt socket loop copy", "tcp", source, sourceMd5, &qtSame);
    out << QString("median of %1: data sync %2 MiB/s, lean copy %3 MiB/s, data sync / lean copy: %4\n")
               .arg(kRounds)
               .arg(Median(sync), 0, 'f', 0)
               .arg(Median(lean), 0, 'f', 0)
               .arg(Median(lean) > 0 ? Median(sync) / Median(lean) : 0, 0, 'f', 2);
    FreeSpaceCheck(out, dir.path());
    out << "copies identical: " << (same && qtSame ? "yes" : "NO") << "\n";
    out.flush();
    return same && qtSame && !sync.contains(0) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString role = args.value(0);
    if (role == "lean-recv")
        return LeanReceive(args.value(1));
    if (role == "lean-send")
        return LeanSend(args.value(1), quint16(args.value(2).toUInt()));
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
