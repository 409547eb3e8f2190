/*
 * Reads and writes whole files for tests in one call each.
 */
#include "testfiles.h"

#include <QFile>

const QByteArray kMissingFile("<missing>");

QByteArray ReadFile(const QString& path, const QByteArray& ifMissing)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : ifMissing;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
