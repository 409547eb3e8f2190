/*
 * Reveals local files by asking the FileManager1 D-Bus service to select them, and only when that
 * call gets no reply by opening the first file's folder with xdg-open. Both attempts block the
 * caller for a bounded time.
 */
#include "platform/x11/cfilemanagerreveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

constexpr int kShowItemsTimeoutMs = 3000;
constexpr int kOpenFolderTimeoutMs = 5000;

} // namespace

bool CFileManagerReveal::reveal(const QList<QUrl>& urls)
{
    QStringList uris;
    QString firstFolder;
    for (const QUrl& url : urls) {
        // Non-local URLs and ones with an empty path are skipped.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            continue;
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        if (firstFolder.isEmpty())
            firstFolder = QFileInfo(path).absolutePath();
    }
    if (uris.isEmpty())
        return false;
    return showItems(uris) || openFolder(firstFolder);
}

bool CFileManagerReveal::showItems(const QStringList& uris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    // The second argument, left empty, is the startup id.
    call << uris << QString();
    return bus.call(call, QDBus::Block, kShowItemsTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// The folder goes over as a file URL: one argument that no option parser can
// mistake for an option, whatever the folder is called.
bool CFileManagerReveal::openFolder(const QString& folder)
{
    QProcess opener;
    opener.setProcessChannelMode(QProcess::ForwardedChannels);
    opener.start("xdg-open", {QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)});
    if (!opener.waitForFinished(kOpenFolderTimeoutMs)) {
        // A hung opener is killed and waited for, and the reveal counts as failed.
        opener.kill();
        opener.waitForFinished();
        return false;
    }
    return opener.exitStatus() == QProcess::NormalExit && opener.exitCode() == 0;
}
