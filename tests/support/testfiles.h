#pragma once

#include <QByteArray>
#include <QString>

// What ReadFile gives for a file it cannot open when a test must tell a missing
// file from an empty one.
extern const QByteArray kMissingFile;

// The whole file, or `ifMissing` when it cannot be opened.
QByteArray ReadFile(const QString& path, const QByteArray& ifMissing = QByteArray());
// Replaces the file's content; false unless every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes);
