#include "dataSync/ctransferparser.h"

#include "clipboard/cbdata.h"
#include "clipboard/ccilpboardlistmodel.h"
#include "clipboard/cclipboardmanager.h"
#include "dataSync/hostcontainer.h"
#include "dataSync/textprotocol.h"
#include "dataSync/transferlimits.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace {

using namespace TextProtocol;

constexpr int kMaxHostNameLength = 255;

qint64 NowMs()
{
    return QDeadlineTimer::current().deadline();
}

// The tag of a frame without its argument, which may hold a password.
QString TagOf(const QString& cmd)
{
    return cmd.left(cmd.indexOf('#') + 1).left(32);
}

// Whether a file or folder item of the local history names path.
bool IsSharedPath(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString wanted = QDir::cleanPath(path);
    for (const CBData& row : CTransferParser::LocalHistory().Rows()) {
        if (row.type != CBData::Urls)
            continue;
        for (const QUrl& url : row.val.value<QList<QUrl>>()) {
            if (url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == wanted)
                return true;
        }
    }
    return false;
}

// A reply names at most what a path can be: a peer's long request is not echoed whole,
// and no character is cut in two.
QString CutToPathLength(const QString& path)
{
    if (path.size() * 3 <= TransferLimits::kMaxRequestPathBytes)
        return path;
    const QByteArray bytes = path.toUtf8();
    if (bytes.size() <= TransferLimits::kMaxRequestPathBytes)
        return path;
    int end = TransferLimits::kMaxRequestPathBytes;
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.constData(), end);
}

} // namespace

CTransferParser::CTransferParser(HostContainer* hosts, QObject* parent)
    : CTransferAbstract(parent)
    , m_hosts(hosts)
{
}

void CTransferParser::SetClocks(const SyncClocks& clocks)
{
    CTransferAbstract::SetClocks(clocks);
    m_backoff.SetClocks(clocks);
}

CCilpboardListModel& CTransferParser::LocalHistory()
{
    return CSingleton<CClipboardManager>::Instance().m_model;
}

void CTransferParser::DispatchString(QString ip, QString cmd)
{
    if (HostInfo* host = m_hosts->getHost(ip); host && host->socket)
        DispatchString(host->socket, cmd);
}

void CTransferParser::DispatchString(QWebSocket* s, QString cmd)
{
    SendText(s, cmd);
}

void CTransferParser::DispatchFile(QString ip, QString filepath)
{
    if (HostInfo* host = m_hosts->getHost(ip); host && host->socket)
        DispatchFile(host->socket, filepath);
}

void CTransferParser::DispatchFile(QWebSocket* s, QString filepath)
{
    SendOffer(s, filepath);
}

QWebSocket* CTransferParser::ReplySocket(QWebSocket* s) const
{
    const HostInfo* host = m_hosts->getHost(s->peerAddress().toString());
    return host && host->socket && IsLoggedIn(host->socket) ? host->socket : s;
}

bool CTransferParser::Admits(QWebSocket* s, const QString& cmd)
{
    if (IsLoggedIn(s))
        return true;
    const Session* session = SessionOf(s);
    if (!session || session->refused || session->loginHeld)
        return false;
    if (session->inbound && cmd.startsWith(kLogin))
        return true;
    if (!session->inbound && (cmd.startsWith(kLoginAccepted) || cmd.startsWith(kLoginRefused) || cmd == kServerFull))
        return true;
    DropBeforeLogin(s, TagOf(cmd));
    return false;
}

void CTransferParser::onTextReceived(QString cmd)
{
    auto* s = qobject_cast<QWebSocket*>(sender());
    if (!s) {
        qWarning() << __LINE__ << Q_FUNC_INFO;
        return;
    }
    if (!Admits(s, cmd) || IsBacklogged(s))
        return;
    if (cmd.startsWith(kAsk))
        OnRequest(s, cmd);
    else if (cmd.startsWith(kAnswer))
        OnReply(s, cmd);
    else
        qDebug() << QThread::currentThreadId() << "unknown msg " << TagOf(cmd);
}

void CTransferParser::OnRequest(QWebSocket* s, const QString& cmd)
{
    if (cmd == kAskOs) {
        DispatchString(ReplySocket(s), kOsMac);
    } else if (cmd == kAskHost) {
        DispatchString(ReplySocket(s), HostAnswer(QSysInfo::machineHostName()));
    } else if (cmd == kServerFull) {
        emit sigConnectionRejected(s);
    } else if (cmd.startsWith(kLogin)) {
        OnPassword(s, cmd);
    } else if (cmd.startsWith(kFileRequest)) {
        Serve(s, ArgumentOf(cmd, kFileRequest));
    } else {
        qWarning() << __LINE__ << Q_FUNC_INFO << TagOf(cmd);
    }
}

// After a wrong password from an address its next login is answered only after a
// delay, so passwords cannot be guessed at the speed of the network.
void CTransferParser::OnPassword(QWebSocket* s, const QString& cmd)
{
    Session* session = SessionOf(s);
    // Only a dialler logs in, once: a peer's record is never made twice.
    if (!session || session->loggedIn || !session->inbound) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "login on a connection that cannot log in"
                   << s->peerAddress().toString();
        return;
    }
    const int delay = m_backoff.DelayMs(session->ip, NowMs());
    if (delay == 0) {
        CheckPassword(s, cmd);
        return;
    }
    session->loginHeld = true;
    QPointer<CTransferParser> self(this);
    QTimer::singleShot(delay, s, [self, s, cmd] {
        Session* held = self ? self->SessionOf(s) : nullptr;
        if (!held || held->refused)
            return;
        held->loginHeld = false;
        self->CheckPassword(s, cmd);
    });
}

// An empty local password admits nobody: the server listens on every interface.
// Only a peer that logged in gets a record, so only those hold one of the two places.
void CTransferParser::CheckPassword(QWebSocket* s, const QString& cmd)
{
    const QString pwd = ArgumentOf(cmd, kLogin);
    const QString local = CSingleton<CSettingsHelper>::Instance().getIni(SettingsKey::connect_local_pwd).toString();
    const QString ip = s->peerAddress().toString();
    if (local.isEmpty() || pwd != local) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "login refused" << ip;
        m_backoff.Failed(ip, NowMs());
        DispatchString(s, kLoginRefused);
        RefuseLogin(s);
        return;
    }
    m_backoff.Succeeded(ip);
    if (m_hosts->size() >= TransferLimits::kMaxPeers) {
        DispatchString(s, kServerFull);
        RefuseLogin(s);
        return;
    }
    for (const HostInfo* host : qAsConst(*m_hosts)) {
        if (host->inbound && host->ip == ip) {
            qWarning() << __LINE__ << Q_FUNC_INFO << "same ip connect twice " << ip << " close the second socket";
            RefuseLogin(s);
            return;
        }
    }
    m_hosts->AddHost(s, new CCilpboardListModel(this), QString(), true);
    SetLoggedIn(s);
    DispatchString(s, kLoginAccepted);
    DispatchString(s, kAskOs);
    emit sigConnectionAccepted();
}

void CTransferParser::OnReply(QWebSocket* s, const QString& cmd)
{
    HostInfo* host = m_hosts->getHost(s->peerAddress().toString());
    if (cmd == kOsMac || cmd == kOsWindows) {
        if (host)
            host->os = cmd == kOsMac ? "osx" : "windows";
        DispatchString(s, kAskHost);
    } else if (cmd.startsWith(kHostAnswer)) {
        if (host)
            host->name = ArgumentOf(cmd, kHostAnswer).left(kMaxHostNameLength);
        DispatchString(s, HistoryRequest());
    } else if (cmd.startsWith(kFileServed)) {
        // Nobody sends it; it is known so that it is not reported as unknown.
    } else if (cmd.startsWith(kLoginAccepted) || cmd.startsWith(kLoginRefused)) {
        const bool passed = cmd.startsWith(kLoginAccepted);
        if (passed)
            SetLoggedIn(s);
        emit sigConnectionPwdRet(s, passed);
    } else if (cmd.startsWith(kFileError)) {
        OnFileError(s, cmd);
    } else {
        qWarning() << __LINE__ << Q_FUNC_INFO << TagOf(cmd);
    }
}

void CTransferParser::OnFileError(QWebSocket* s, const QString& cmd)
{
    static const struct
    {
        const char* prefix;
        const char* why;
    } codes[] = {
        {kNotFound, QT_TRANSLATE_NOOP("Connection", "File not found")},
        {kIsFolder, QT_TRANSLATE_NOOP("Connection", "Can't transfer a folder.")},
        {kUnknownError, QT_TRANSLATE_NOOP("Connection", "Unknow error.")},
    };
    for (const auto& code : codes) {
        if (!cmd.startsWith(QLatin1String(code.prefix)))
            continue;
        const QString path = ArgumentOf(cmd, code.prefix);
        emit sigFailed2Receive(path, s->peerAddress().toString(), QCoreApplication::translate("Connection", code.why));
        // The peer's history is asked for again, but not for ever.
        Session* session = SessionOf(s);
        if (path == kHistoryFileName && session && session->historyRetries < TransferLimits::kMaxHistoryRetries) {
            ++session->historyRetries;
            DispatchString(ReplySocket(s), HistoryRequest());
        }
        return;
    }
    qWarning() << __LINE__ << Q_FUNC_INFO << TagOf(cmd);
}

QString CTransferParser::SnapshotHistory()
{
    const QString folder = GetAppTempFolderPath();
    if (folder.isEmpty())
        return QString();
    // An export that fails must not leave an older one to be offered instead.
    const QString written = folder + kHistoryFileName;
    QFile::remove(written);
    LocalHistory().Save2FileHelper(written);
    return QFileInfo::exists(written) ? MakeSnapshot(written) : QString();
}

void CTransferParser::Serve(QWebSocket* s, const QString& p)
{
    if (p == kHistoryFileName) {
        const QString snapshot = SnapshotHistory();
        if (snapshot.isEmpty() || QFileInfo(snapshot).size() == 0)
            DispatchString(s, NotFound(kHistoryFileName));
        else
            SendOffer(s, snapshot, true);
        DropUnusedSnapshot(snapshot);
    } else if (p.startsWith(kPicture)) {
        ServePicture(s, p);
    } else {
        ServeFile(s, p);
    }
}

// Only the picture of an item in the local history; any other name is not found,
// answered with the path such a picture would have here.
void CTransferParser::ServePicture(QWebSocket* s, const QString& p)
{
    const QString name = ArgumentOf(p, kPicture);
    const QString img = HistoryFolderPath(false) + name + ".png";
    QWebSocket* reply = ReplySocket(s);
    if (!IsMd5Text(name) || LocalHistory().indexOfMD5(name) == -1 || !QFileInfo::exists(img))
        DispatchString(reply, NotFound(CutToPathLength(img)));
    else
        DispatchFile(reply, QFileInfo(img).absoluteFilePath());
}

// Only a file or folder that is an item of the local history; anything else
// is "not found" whether or not it exists.
void CTransferParser::ServeFile(QWebSocket* s, const QString& p)
{
    const QString f = RequestedPath(p);
    QWebSocket* reply = ReplySocket(s);
    const QString named = CutToPathLength(f);
    if (named != f) {
        DispatchString(reply, NotFound(named));
        return;
    }
    const QFileInfo info(f);
    if (!IsSharedPath(f) || !info.exists())
        DispatchString(reply, NotFound(f));
    else if (info.isDir())
        DispatchString(reply, IsFolder(f));
    else
        DispatchFile(reply, info.absoluteFilePath());
}
