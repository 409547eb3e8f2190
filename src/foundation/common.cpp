#include "foundation/common.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kPeersFolderName[] = "peers";

QString& RememberedDir()
{
    static QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return dir;
}

// True when path (no trailing "/") is a real folder of this user that only this
// user can reach. A missing folder is created 0700; a link, a file or a folder
// of someone else is refused; a looser mode of our own folder is tightened.
bool MakePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

// A folder with a fresh random name, used for the rest of the run when both
// fixed names are taken by someone else.
QString SessionFolder()
{
    static QString folder;
    if (!folder.isEmpty() && MakePrivateFolder(folder))
        return folder;
    QByteArray name = QFile::encodeName(QDir::tempPath() + "/Varnekit-XXXXXX");
    folder = ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
    return folder;
}

QString PrivateTempFolder()
{
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        candidates << QDir(runtime).absolutePath() + "/Varnekit";
    candidates << QDir::tempPath() + QString("/Varnekit-%1").arg(::geteuid());
    for (const QString& path : qAsConst(candidates)) {
        if (MakePrivateFolder(path))
            return path + '/';
    }
    const QString session = SessionFolder();
    if (!session.isEmpty())
        return session + '/';
    // The temporary location is unusable: keep the files in the user's own cache.
    const QString cache = GetAppCacheFolderPath("tmp");
    if (cache.isEmpty()) {
        qCritical() << __LINE__ << Q_FUNC_INFO << "no private temporary folder at all";
        return QString();
    }
    qWarning() << __LINE__ << Q_FUNC_INFO << "no private temporary folder, using" << cache;
    return cache;
}

QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// Why an existing folder may not be removed, or "" when it may, with its real path
// in resolved. Each root is matched as written and as resolved (the user's home may
// itself be reached through a link); below the root the path must be the real one.
QString RemovalRefusal(const QString& cleaned, QString& resolved)
{
    struct Root
    {
        QString path;
        bool itself_removable;
    };
    const Root roots[] = {{GetAppTempFolderPath(), true}, {GetAppCacheFolderPath(), false}};
    const QString real_path = QFileInfo(cleaned).canonicalFilePath();
    for (const Root& root : roots) {
        if (root.path.isEmpty())
            continue;
        const QString written = WithoutTrailingSlash(QDir::cleanPath(root.path));
        const QString real = QFileInfo(written).canonicalFilePath();
        for (const QString& form : {written, real}) {
            if (form.isEmpty() || (cleaned == form && !root.itself_removable))
                continue;
            if (cleaned != form && !cleaned.startsWith(form + '/'))
                continue;
            if (real.isEmpty() || real_path != real + cleaned.mid(form.size()))
                return "a link on the way";
            resolved = real_path;
            return QString();
        }
    }
    return "not inside a private folder of this program";
}

void SaveUrls(QDataStream& stream, const void* data)
{
    stream << *static_cast<const QList<QUrl>*>(data);
}

// Reads what Qt's own operator writes, but refuses a count that the remaining
// bytes cannot hold: Qt reserves whatever count it reads, and a history file
// from a peer could ask for gigabytes.
void LoadUrls(QDataStream& stream, void* data)
{
    auto& urls = *static_cast<QList<QUrl>*>(data);
    urls.clear();
    quint32 count = 0;
    stream >> count;
    const qint64 available = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (stream.status() != QDataStream::Ok || qint64(count) * 4 > available) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QUrl url;
        stream >> url;
        urls.append(url);
    }
}

// Hashes what is streamed into it as it comes: a long text's serialised copy is never held.
class HashingDevice : public QIODevice
{
public:
    QByteArray Result() const { return m_hash.result(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_hash.addData(data, int(size));
        return size;
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Md5};
};

[[maybe_unused]] const bool g_streamTypesRegistered = (RegisterStreamTypes(), true);

} // namespace

void RegisterStreamTypes()
{
    // Qt declares QList<QUrl> (file items' payload) but registers no stream
    // operators for it, so without these every file item would hash alike and
    // could not be written to a history file.
    static const bool registered = [] {
        QMetaType::registerStreamOperators(qMetaTypeId<QList<QUrl>>(), SaveUrls, LoadUrls);
        return true;
    }();
    Q_UNUSED(registered)
}

// The bytes Qt still holds in its buffer are pushed out here and their failure seen:
// close() and QSaveFile::commit() would drop it. A disk that only finds out at sync
// time is asked too.
QString UnwrittenPart(QFileDevice& file)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (!file.flush())
        return file.errorString();
    const qint64 written = file.pos();
    if (file.size() != written)
        return QString("%1 of %2 bytes on disk").arg(file.size()).arg(written);
    if (::fdatasync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

WholeFileSave SaveWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {WholeFileSave::NotOpened, file.errorString()};
    const bool complete = write(file);
    QString why = UnwrittenPart(file);
    if (why.isEmpty() && !complete)
        why = "not all of it could be written";
    if (why.isEmpty() && !file.commit())
        why = file.errorString();
    if (why.isEmpty())
        return {WholeFileSave::Saved, QString()};
    file.cancelWriting();
    return {WholeFileSave::NotWritten, why};
}

QString GetAppTempFolderPath()
{
    return PrivateTempFolder();
}

QString GetAppTempFolderPath(const QString& name)
{
    const QString base = GetAppTempFolderPath();
    if (base.isEmpty())
        return QString();
    QString path = QDir(base).absoluteFilePath(name);
    if (!QFile::exists(path))
        QDir().mkpath(path);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

QString GetAppCacheFolderPath(const QString& name)
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The folders above belong to the user's cache tree, not to this program.
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool refused = !MakePrivateFolder(path);
    for (const QString& part : name.split('/', Qt::SkipEmptyParts)) {
        if (refused)
            break;
        path += '/' + part;
        refused = part == "." || part == ".." || !MakePrivateFolder(path);
    }
    if (refused) {
        qCritical() << __LINE__ << Q_FUNC_INFO << "not a private folder of this user:" << path;
        return QString();
    }
    return path + '/';
}

QString CacheFilePath(const QString& name)
{
    const QString cache = GetAppCacheFolderPath();
    return cache.isEmpty() ? QString() : cache + name;
}

QString HistoryFolderPath(bool pin)
{
    return GetAppCacheFolderPath(pin ? "pin" : "clipboard");
}

QString HistoryFilePath(bool pin)
{
    const QString folder = HistoryFolderPath(pin);
    return folder.isEmpty() ? QString() : folder + kHistoryFileName;
}

QString GetPeerFolderPath(const QString& ip)
{
    return GetAppCacheFolderPath(QString(kPeersFolderName) + '/' + ip);
}

QString GetPeersFolderPath()
{
    return GetAppCacheFolderPath(kPeersFolderName);
}

bool RemoveFolderRecursively(const QString& path)
{
    QString why;
    QString resolved;
    const QString cleaned = QDir::cleanPath(path);
    if (path.isEmpty())
        why = "empty path";
    else if (QDir::isRelativePath(path))
        why = "relative path";
    else if (!QFileInfo::exists(cleaned) && !QFileInfo(cleaned).isSymLink())
        return true;
    else
        why = RemovalRefusal(cleaned, resolved);
    if (!why.isEmpty()) {
        qWarning() << __LINE__ << Q_FUNC_INFO << "refused to remove" << path << why;
        return false;
    }
    if (QDir(resolved).removeRecursively())
        return true;
    qWarning() << __LINE__ << Q_FUNC_INFO << "not wholly removed" << resolved;
    return false;
}

QString GetMd5(const QVariant& v)
{
    RegisterStreamTypes();
    HashingDevice device;
    device.open(QIODevice::WriteOnly);
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_5_6);
    stream << v;
    return QString::fromLatin1(device.Result().toHex());
}

bool IsMd5Text(const QString& text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

QString GetRandomStr(short n)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> pick(0, 61);
    QString result;
    for (short i = 0; i < n; ++i)
        result.append(QChar::fromLatin1(alphabet[pick(generator)]));
    return result;
}

bool GetElement(const QDomElement& root, const QStringList& path, QDomElement& out)
{
    if (root.isNull())
        return false;
    out = root;
    for (const QString& name : path) {
        out = out.firstChildElement(name);
        if (out.isNull())
            return false;
    }
    return true;
}

void GetAbsPath(const QString& path)
{
    RememberedDir() = QFileInfo(path).absoluteDir().path();
}

QString RememberedDialogDir()
{
    return RememberedDir();
}

bool IsUWP()
{
    return false;
}

bool getUWP()
{
    static const bool uwp = false;
    return uwp;
}
