#include "clipboard/unreadablehistory.h"

#include "clipboard/cbdata.h"
#include "foundation/common.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

constexpr char kPutAsideInfix[] = ".unreadable-";
// The list beside a file put aside (hidden: it is the program's, not the user's to
// deal with) names one picture a line.
constexpr char kListPrefix[] = ".";
constexpr char kListSuffix[] = ".pictures";
// A list is ours, but read as any file is: a bounded read, only picture names taken.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

QString ListOf(const QString& put_aside)
{
    const QFileInfo file(put_aside);
    return file.path() + "/" + kListPrefix + file.fileName() + kListSuffix;
}

bool IsPictureName(const QString& name)
{
    return name.endsWith(QLatin1String(".png")) && IsMd5Text(name.chopped(4));
}

QStringList PicturesNow()
{
    const QString folder = HistoryFolderPath(false);
    if (folder.isEmpty())
        return {};
    QStringList pictures = QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name);
    pictures.erase(
        std::remove_if(pictures.begin(), pictures.end(), [](const QString& name) { return !IsPictureName(name); }),
        pictures.end());
    return pictures;
}

bool WriteList(const QString& put_aside)
{
    const QStringList pictures = PicturesNow();
    return SaveWholeFile(ListOf(put_aside),
                         [&pictures](QIODevice& list) {
                             for (const QString& name : pictures) {
                                 const QByteArray line = name.toLatin1() + '\n';
                                 if (list.write(line) != line.size())
                                     return false;
                             }
                             return true;
                         })
        .saved();
}

bool ReadList(const QString& put_aside, QSet<QString>& names)
{
    QFile list(ListOf(put_aside));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : list.read(kMaxListBytes).split('\n')) {
        const QString name = QString::fromLatin1(line);
        if (IsPictureName(name))
            names.insert(name);
    }
    return list.error() == QFileDevice::NoError;
}

// The lists of files the user has since removed go too.
void RemoveOrphanLists(const QString& folder)
{
    const QString pattern = QString(kListPrefix) + kHistoryFileName + kPutAsideInfix + "*" + kListSuffix;
    for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden)) {
        const QString put_aside = name.mid(int(qstrlen(kListPrefix))).chopped(int(qstrlen(kListSuffix)));
        if (!QFileInfo::exists(folder + put_aside))
            QFile::remove(folder + name);
    }
}

} // namespace

QString PutAsideUnreadableHistory(const QString& file)
{
    const QString put_aside = file + kPutAsideInfix + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss-zzz");
    if (!QFile::rename(file, put_aside))
        return QString();
    WriteList(put_aside);
    return put_aside;
}

// A file put aside by an earlier version has no list. Nothing was cleaned while it
// existed, so the pictures there are now are all it may name: they are listed now.
QSet<QString> PicturesOfPutAsideHistories()
{
    QSet<QString> names;
    for (bool pin : {false, true}) {
        const QString folder = HistoryFolderPath(pin);
        if (folder.isEmpty())
            continue;
        RemoveOrphanLists(folder);
        const QString pattern = QString(kHistoryFileName) + kPutAsideInfix + "*";
        for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString put_aside = folder + name;
            const bool listed = QFileInfo::exists(ListOf(put_aside)) || WriteList(put_aside);
            if (!listed || !ReadList(put_aside, names)) {
                // Without its list nothing can be told apart: every picture stays.
                for (const QString& picture : PicturesNow())
                    names.insert(picture);
            }
        }
    }
    return names;
}
