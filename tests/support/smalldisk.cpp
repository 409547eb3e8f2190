/*
 * Mounts a size-limited tmpfs over a folder for the object's lifetime and unmounts it afterwards.
 * Fill then takes all remaining space with one hidden file and Free deletes it. When mounting
 * fails, the reason stays in the error text and nothing else is done.
 */
#include "smalldisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Hidden, so no folder scan of the program takes it for one of its files.
constexpr char kFillerName[] = ".filler";

} // namespace

SmallDisk::SmallDisk(const QString& folder, int kilobytes)
    : m_folder(folder.isEmpty() ? QString() : QDir(folder).absolutePath())
{
    // The folder is made absolute in the initializer so that mount and unmount use the same path.
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        m_error = "no folder " + m_folder;
        return;
    }
    // With the default size this gives "size=1024k,mode=0700".
    const QByteArray options = QByteArray("size=") + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // A lazy detach succeeds even while files inside are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

// Plain write(2) calls: each failure is the disk's own, nothing is buffered.
bool SmallDisk::Fill()
{
    const QByteArray path = QFile::encodeName(m_folder + "/" + kFillerName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray chunk(64 * 1024, 'f');
    // Chunks halve from 64 KiB down to 1 byte. For example, with 100 bytes left the 64 and 32 KiB
    // writes fall short, and so on, until the 64 and 32 byte writes fit and the 4 byte write ends
    // it.
    for (int size = chunk.size(); size >= 1; size /= 2) {
        while (::write(fd, chunk.constData(), size_t(size)) == size) { }
    }
    // Full only when one more byte fails with ENOSPC.
    const bool full = ::write(fd, chunk.constData(), 1) < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallDisk::Free()
{
    // False when there is no filler to remove.
    return QFile::remove(m_folder + "/" + kFillerName);
}
