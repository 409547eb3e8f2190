#pragma once

#include "foundation/common.h"

#include <QString>

// The words of the text control protocol between two machines, spelled here and nowhere
// else. A frame is a direction ("??" asks, "!!" answers), a tag, "#", then an optional
// argument that runs to the end of the frame. Peers of every version compare the words
// exactly: not one byte of them may change.
namespace TextProtocol {

constexpr char kAsk[] = "??";
constexpr char kAnswer[] = "!!";

// The dialler's first frame, + its password; the answer accepts or refuses it.
constexpr char kLogin[] = "??tag_pwd#";
constexpr char kLoginAccepted[] = "!!tag_pwd#ok";
constexpr char kLoginRefused[] = "!!tag_pwd#err";
// A server that holds all the peers it may turns a dialler away with this.
constexpr char kServerFull[] = "??tag_connection_err#";

// After the login each side asks for the other's operating system, then for its host name.
constexpr char kAskOs[] = "??tag_os#";
constexpr char kOsMac[] = "!!tag_os#m";
constexpr char kOsWindows[] = "!!tag_os#w";
constexpr char kAskHost[] = "??tag_host#";
constexpr char kHostAnswer[] = "!!tag_host#";

// A file request, + what is asked for: the history (by its file's name, kHistoryFileName),
// kPicture + an item's identity, or a path + kSavePathSeparator + where the asking side
// will keep it.
constexpr char kFileRequest[] = "??tag_normal_file#";
constexpr char kPicture[] = "/_*tag_file_img*/_";
constexpr char kSavePathSeparator[] = "**##!!";
// Nobody sends it; it is known so that it is not taken for a stranger's word.
constexpr char kFileServed[] = "!!tag_normal_file_ok#";
// A request that cannot be served is answered with kFileError, a code and the path.
constexpr char kFileError[] = "!!tag_normal_file_error#";
constexpr char kNotFound[] = "!!tag_normal_file_error#not_found";
constexpr char kIsFolder[] = "!!tag_normal_file_error#is_dir";
// Understood, never sent.
constexpr char kUnknownError[] = "!!tag_normal_file_error#unknown";

inline QString Login(const QString& password)
{
    return kLogin + password;
}

inline QString HostAnswer(const QString& host_name)
{
    return kHostAnswer + host_name;
}

inline QString HistoryRequest()
{
    return QString(kFileRequest) + kHistoryFileName;
}

inline QString PictureRequest(const QString& md5)
{
    return QString(kFileRequest) + kPicture + md5;
}

inline QString FileRequest(const QString& path, const QString& save_path)
{
    return kFileRequest + path + kSavePathSeparator + save_path;
}

inline QString NotFound(const QString& path)
{
    return kNotFound + path;
}

inline QString IsFolder(const QString& path)
{
    return kIsFolder + path;
}

// The argument of a frame that starts with prefix. Peers have always read it with every
// copy of the prefix taken out, not only the first (a password holding the login word
// loses it too).
inline QString ArgumentOf(const QString& frame, const char* prefix)
{
    return QString(frame).remove(QLatin1String(prefix));
}

// The path a file request names; the save path after the separator is the asking side's.
inline QString RequestedPath(const QString& request)
{
    return request.split(kSavePathSeparator, Qt::KeepEmptyParts).first();
}

} // namespace TextProtocol
