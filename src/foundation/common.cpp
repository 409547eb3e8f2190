#include "foundation/common.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString& RememberedDir()
{
    static QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return dir;
}

// A folder only this user can reach: created 0700, refused when it is a link,
// not a folder, or owned by someone else; a looser mode of our own folder is tightened.
bool EnsurePrivateFolder(const QString& path)
{
    QDir().mkpath(path);
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700)
        return ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
    return true;
}

QString PrivateTempRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = QDir(runtime).absolutePath() + "/Varnekit/";
        if (EnsurePrivateFolder(path))
            return path;
    }
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
        + QString("/Varnekit-%1/").arg(::getuid());
    if (EnsurePrivateFolder(path))
        return path;
    // Someone else holds the shared name: fall back to the user's own cache folder.
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/tmp/";
    EnsurePrivateFolder(fallback);
    return fallback;
}

} // namespace

QString GetAppTempFolderPath()
{
    return PrivateTempRoot();
}

QString GetAppTempFolderPath(const QString& name)
{
    QString path = QDir(GetAppTempFolderPath()).absoluteFilePath(name);
    if (!QFile::exists(path))
        QDir().mkpath(path);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

QString GetMd5(const QVariant& v)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    stream << v;
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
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
