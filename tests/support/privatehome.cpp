/*
 * Two helpers keep a test away from the user's own folders. One builds a child's environment from
 * this process's own, with every per-user folder moved under root, and the other redirects only
 * this process's cache and settings.
 */
#include "support/privatehome.h"

#include <QDir>
#include <QFile>

QProcessEnvironment PrivateProcessEnvironment(const QString& root)
{
    for (const char* sub : {"home", "config", "cache", "data", "runtime"})
        QDir(root).mkpath(sub);
    // Owner-only, because the XDG rules require it of a runtime folder.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starting from the system environment keeps everything not replaced below, such as PATH and
    // the display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_CACHE_HOME", root + "/cache");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_RUNTIME_DIR", root + "/runtime");
    env.insert("TMPDIR", root + "/runtime");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void UsePrivateHome(const QString& root)
{
    // It creates no folders and leaves HOME alone.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
}
