#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a child process whose HOME, XDG folders and temporary
// folder all live under root (created here; the runtime folder 0700), on the
// offscreen platform, so it never touches the user's own files or another child's.
QProcessEnvironment PrivateProcessEnvironment(const QString& root);
// Points this process's cache and settings at folders under root.
void UsePrivateHome(const QString& root);
