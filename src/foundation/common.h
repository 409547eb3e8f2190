#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

class QFileDevice;
class QIODevice;

// The program's private temporary folder (0700, owned by this user, never a link),
// ending in "/": $XDG_RUNTIME_DIR/Varnekit/, else <temp>/Varnekit-<uid>/; "" when no
// private folder can be made anywhere, not even in the user's cache.
QString GetAppTempFolderPath();
// A sub-folder of the temporary folder, created when missing, ending in "/"; "" when
// there is no temporary folder.
QString GetAppTempFolderPath(const QString& name);
// A folder under the user's cache location ("" for the cache folder itself) that only
// this user can reach: every folder from the cache folder down is created 0700, or
// tightened to 0700 when it is ours; a link or another user's folder is refused.
// The path ending in "/", or "" when refused.
QString GetAppCacheFolderPath(const QString& name = QString());
// A file directly in the cache folder (the log, the instance lock); "" when the cache
// folder is refused, so nothing is written wherever it leads.
QString CacheFilePath(const QString& name);
// The name of every history file: the two lists' own, the copy offered to peers and a
// peer's once received. Peers ask for the history by this name.
constexpr char kHistoryFileName[] = "history";
// The folder of the history ("clipboard/", also holding the pictures) or of the pin
// list ("pin/") in the cache folder, ending in "/"; "" when the cache folder is
// refused (nothing is then read or written there).
QString HistoryFolderPath(bool pin);
// The history file in that folder, or "".
QString HistoryFilePath(bool pin);
// What peers send (their history, the pictures asked of them), one folder per peer
// address, on disk: a large file must neither fill memory nor run out of room half-way.
QString GetPeerFolderPath(const QString& ip);
// The folder that holds every peer's folder.
QString GetPeersFolderPath();
// The one way a folder is removed with everything in it: only the temporary folder, or a
// folder inside it or inside the cache folder, reached without any link on the way below
// them. Anything else (an empty or relative path above all: that is the current folder)
// is refused and logged. True when the folder is gone (or never was).
bool RemoveFolderRecursively(const QString& path);
// How SaveWholeFile ended. Whatever went wrong, the file that was there is left as it was.
struct WholeFileSave
{
    enum Outcome { Saved, NotOpened, NotWritten };
    Outcome outcome = NotOpened;
    // The system's reason when the file was not saved.
    QString error;
    bool saved() const { return outcome == Saved; }
};
// The one way a file is replaced: write puts the content on the device it is given
// (false when it could not), and only once every byte is surely on disk does the new
// file take the old one's place. A full disk, a failed write or a false from write
// leave the old file whole and no stray file behind. (Qt's QSaveFile::commit() alone
// reports success over a file whose last buffered bytes never reached a full disk.)
WholeFileSave SaveWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write);
// Why not every byte written to the open file so far is surely on disk, or "" when it
// is: what a file that is about to be closed and kept must be asked first.
QString UnwrittenPart(QFileDevice& file);
// Registers the stream operators of the payload types Qt leaves out (QList<QUrl>,
// read with its count bounded by the bytes left); runs at load time, callable again.
void RegisterStreamTypes();
// Lower-case hex MD5 of the value serialised with QDataStream version 17: an item's identity.
QString GetMd5(const QVariant& v);
// True when the text is an identity as GetMd5 makes it (32 lower- or upper-case hex digits).
bool IsMd5Text(const QString& text);
// An http or https address with a host: what may be handed to a browser when it came
// from outside; other schemes may name local files or start programs.
bool IsWebAddress(const QUrl& url);
QString GetRandomStr(short n);
// Walks down the first child elements named in path; false when one is missing.
bool GetElement(const QDomElement& root, const QStringList& path, QDomElement& out);
// Remembers the folder holding path for the next file dialog.
void GetAbsPath(const QString& path);
QString RememberedDialogDir();
bool IsUWP();
bool getUWP();
