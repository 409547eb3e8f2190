/*
 * Keeps the settings in a user-scope INI file with four tables of defaults. A key found in a group
 * table is read and written under that group's name, and any other key at the top level. The file
 * is made owner-only before anything is stored and again after each sync. Start at login goes
 * through two functions handed in later. reset clears the file and queues a quit for a restart.
 */
#include "foundation/csettingshelper.h"
#include "foundation/settingskeys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMetaEnum>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parses the portable text and prints it back in native text form, so the stored default is
// spelled as the platform shows shortcuts.
QString NativeShortcut(const char* portable)
{
    return QKeySequence(QString::fromLatin1(portable), QKeySequence::NativeText).toString(QKeySequence::NativeText);
}

} // namespace

// The application's name is the organisation and the application name is empty, so the file is
// named after the application alone.
CSettingsHelper::CSettingsHelper(QObject* parent)
    : QObject(parent)
    , m_settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName(), QString())
{
    MakeFilePrivate();
    qDebug() << m_settings.fileName() << QMetaEnum::fromType<QSettings::Format>().valueToKey(m_settings.format());

    // The table a key sits in decides its INI group (see GroupOf), so moving a key to another
    // table stops an already saved value from being read.
    m_top.insert(SettingsKey::app_autoupdate, true);
    m_top.insert(SettingsKey::app_theme_color, true);
    m_top.insert(SettingsKey::app_show_tray, true);
    // An invalid default: getIni returns an invalid value until a version is stored, as reset
    // does.
    m_top.insert(SettingsKey::app_version, QVariant());
    m_top.insert(SettingsKey::app_i18n, QString(""));
    m_stack.insert(SettingsKey::stack_max_item_count, 50);
    m_stack.insert(SettingsKey::stack_quickview_item_height, 3);
    m_stack.insert(SettingsKey::stack_qp_hide, 0);
    m_connect.insert(SettingsKey::connect_ip, QString(""));
    m_connect.insert(SettingsKey::connect_port, QString("3859"));
    m_connect.insert(SettingsKey::connect_local_pwd, QString(""));
    m_keyboard.insert(SettingsKey::key_show_quick_paste_pin, QString(""));
    m_keyboard.insert(SettingsKey::key_show_clipboard, NativeShortcut("Ctrl+Shift+C"));
    m_keyboard.insert(SettingsKey::key_show_quick_paste, NativeShortcut("Ctrl+Shift+V"));
}

// The file holds the data-sync password: it is created readable by its owner
// only (never briefly wider), and QSettings keeps the mode of an existing file
// when it saves.
void CSettingsHelper::MakeFilePrivate()
{
    const QString path = m_settings.fileName();
    // open with O_CREAT fails when the folder is missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // O_RDONLY leaves the content untouched. O_CREAT with 0600 makes a new file private from the
    // start, and the umask can only narrow it. fchmod tightens an existing file that was wider.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    // A failure is only logged and the settings still work.
    if (fd < 0 || ::fchmod(fd, 0600) != 0)
        qWarning() << __LINE__ << Q_FUNC_INFO << "cannot make private" << path << ::strerror(errno);
    if (fd >= 0)
        ::close(fd);
}

void CSettingsHelper::sync()
{
    m_settings.sync();
    MakeFilePrivate();
}

void CSettingsHelper::reset()
{
    // This removes the version too, so it is written back at once from the running application.
    m_settings.clear();
    setIni(SettingsKey::app_version, QCoreApplication::applicationVersion());
    sync();
    qApp->setProperty(kRestartNeededProperty, true);
    // The quit is queued, so the caller returns before the event loop ends.
    QTimer::singleShot(0, Qt::PreciseTimer, qApp, &QCoreApplication::quit);
}

// The group table that holds the key, or null for a top-level or unknown key.
const QHash<QString, QVariant>* CSettingsHelper::GroupOf(const QString& key, QString* group) const
{
    // The top-level check comes first, and among the groups the first table holding the key wins.
    // An unknown key leaves group untouched and is treated as top-level.
    if (m_top.contains(key))
        return nullptr;
    const std::pair<const char*, const QHash<QString, QVariant>*> groups[] = {
        {"stack", &m_stack}, {"keyboard", &m_keyboard}, {"connect", &m_connect}};
    for (const auto& entry : groups) {
        if (entry.second->contains(key)) {
            *group = QString::fromLatin1(entry.first);
            return entry.second;
        }
    }
    return nullptr;
}

QVariant CSettingsHelper::getIni(QString key)
{
    QString group;
    const QHash<QString, QVariant>* table = GroupOf(key, &group);
    if (!table)
        return m_settings.value(key, m_top.value(key));
    // The current group is state shared by every call on m_settings, so each beginGroup is paired
    // with an endGroup.
    m_settings.beginGroup(group);
    const QVariant val = m_settings.value(key, table->value(key));
    m_settings.endGroup();
    return val;
}

void CSettingsHelper::setIni(QString key, QVariant val)
{
    QString group;
    // For example, connect_port is written as connect/connect_port.
    if (GroupOf(key, &group))
        m_settings.beginGroup(group);
    m_settings.setValue(key, val);
    // group stays empty when GroupOf returned null, so this matches the beginGroup above.
    if (!group.isEmpty())
        m_settings.endGroup();
}

void CSettingsHelper::SetAutostartAccess(const std::function<void(bool)>& setup, const std::function<bool()>& is_on)
{
    m_autostart_setup = setup;
    m_autostart_is_on = is_on;
}

void CSettingsHelper::startupSetup(bool checked)
{
    if (m_autostart_setup)
        m_autostart_setup(checked);
}

bool CSettingsHelper::isAutoStartup()
{
    // False until SetAutostartAccess has given a reader.
    return m_autostart_is_on && m_autostart_is_on();
}
