#pragma once

#include <QString>

// A real small disk: a tmpfs mounted over a folder for as long as this lives, which a
// test fills up and frees again. Mounting needs root (as in CI); a test skips with
// SKIP_WITHOUT_SMALL_DISK when it is not allowed here.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder, int kilobytes = 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // "" once mounted, else why it is not.
    QString error() const { return m_error; }
    // Takes every byte that is left; true when not one more byte fits.
    bool Fill();
    // Gives them back.
    bool Free();

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

#define SKIP_WITHOUT_SMALL_DISK(disk)                                                                                  \
    do {                                                                                                               \
        if (!(disk).error().isEmpty())                                                                                 \
            QSKIP(qPrintable("a small tmpfs could not be mounted (needs root): " + (disk).error()));                   \
    } while (false)
