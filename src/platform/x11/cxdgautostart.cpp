#include "platform/x11/cxdgautostart.h"

#include "foundation/common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

// Larger than any entry we write; a bigger file is not ours.
constexpr qint64 kMaxEntrySize = 64 * 1024;

bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The keys of the [Desktop Entry] group; values still carry their string escapes.
QHash<QString, QString> ReadDesktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxEntrySize)
        return keys;
    const QList<QByteArray> lines = file.read(kMaxEntrySize).split('\n');
    bool inEntry = false;
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const int equals = line.indexOf('=');
        if (!inEntry || line.startsWith('#') || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

// The string escapes of a desktop file value (\s \n \t \r \\).
QString UnescapeString(const QString& value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == 's')
            out += ' ';
        else if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == 'r')
            out += '\r';
        else
            out += next;
    }
    return out;
}

// The entry's Exec value: the program, told that the session starts it.
QString LoginExecLine(const QString& programPath)
{
    const QString program = CXdgAutostart::execLine(programPath);
    return program.isEmpty() ? program : program + ' ' + CXdgAutostart::kLoginArgument;
}

} // namespace

CXdgAutostart::CXdgAutostart(const QString& entryPath, const QString& programPath)
    : m_entryPath(entryPath)
    , m_programPath(programPath)
{
}

QString CXdgAutostart::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/varnekit.desktop";
}

bool CXdgAutostart::add() const
{
    const QString exec = LoginExecLine(m_programPath);
    if (exec.isEmpty() || !QDir().mkpath(QFileInfo(m_entryPath).absolutePath()))
        return false;
    const QByteArray entry = ("[Desktop Entry]\nType=Application\nName=Varnekit\nExec=" + exec
                              + "\nX-GNOME-Autostart-enabled=true\n")
                                 .toUtf8();
    return SaveWholeFile(m_entryPath, [&entry](QIODevice& file) { return file.write(entry) == entry.size(); }).saved();
}

bool CXdgAutostart::remove() const
{
    if (programOfExecLine(ReadDesktopEntry(m_entryPath).value("Exec")) != m_programPath)
        return false;
    return QFile::remove(m_entryPath);
}

bool CXdgAutostart::isEnabled() const
{
    const QHash<QString, QString> keys = ReadDesktopEntry(m_entryPath);
    return !m_programPath.isEmpty() && programOfExecLine(keys.value("Exec")) == m_programPath
        && keys.value("Hidden") != "true" && keys.value("X-GNOME-Autostart-enabled") != "false";
}

// Inside double quotes ", `, $ and \ are escaped with a backslash; "%" is a
// field code unless doubled; and the whole value then gets the string escape
// of the backslash. A path with a line break can't be written as one value.
QString CXdgAutostart::execLine(const QString& programPath)
{
    if (!QFileInfo(programPath).isAbsolute() || HasControlCharacter(programPath))
        return QString();
    QString quoted;
    for (const QChar c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted.replace('%', "%%");
    quoted.replace('\\', "\\\\");
    return '"' + quoted + '"';
}

QString CXdgAutostart::programOfExecLine(const QString& value)
{
    const QString exec = UnescapeString(value);
    QString program;
    int i = 0;
    if (exec.startsWith('"')) {
        for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            program += exec[i];
        }
        if (i == exec.size())
            return QString();
    } else {
        while (i < exec.size() && exec[i] != ' ')
            program += exec[i++];
    }
    return program.replace("%%", "%");
}
