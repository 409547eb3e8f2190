#pragma once

#include "foundation/settingskeys.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QVariant>

#include <functional>

// The application's property that asks for a restart once the event loop has ended: set
// true by a settings reset and by the views' restart, read by the start-up code.
constexpr char kRestartNeededProperty[] = "_internal_is_app_restart_needed_";

// The one settings object: every key routed to its INI group with a default.
class CSettingsHelper : public QObject
{
    Q_OBJECT
public:
    explicit CSettingsHelper(QObject* parent = nullptr);

    // Writes pending changes to disk now (a restart must not start from stale settings).
    void sync();
    // The start at login lives with the operating system, not in the file: the
    // application layer hands over how to switch and read it. Until then
    // startupSetup does nothing and isAutoStartup is false.
    void SetAutostartAccess(const std::function<void(bool)>& setup, const std::function<bool()>& is_on);

signals:
    void sigQuickpasteItemHeightChanged(int height);

public:
    // Clears every key but the version, then quits for a restart.
    Q_INVOKABLE void reset();
    Q_INVOKABLE QVariant getIni(QString key);
    Q_INVOKABLE void setIni(QString key, QVariant val);
    Q_INVOKABLE void startupSetup(bool checked);
    Q_INVOKABLE bool isAutoStartup();

    Q_INVOKABLE QString app_autoupdate() { return SettingsKey::app_autoupdate; }
    Q_INVOKABLE QString app_theme_color() { return SettingsKey::app_theme_color; }
    Q_INVOKABLE QString app_show_tray() { return SettingsKey::app_show_tray; }
    Q_INVOKABLE QString app_i18n() { return SettingsKey::app_i18n; }
    Q_INVOKABLE QString app_version() { return SettingsKey::app_version; }
    Q_INVOKABLE QString stack_max_item_count() { return SettingsKey::stack_max_item_count; }
    Q_INVOKABLE QString stack_quickview_item_height() { return SettingsKey::stack_quickview_item_height; }
    Q_INVOKABLE QString stack_qp_hide() { return SettingsKey::stack_qp_hide; }
    Q_INVOKABLE QString connect_ip() { return SettingsKey::connect_ip; }
    Q_INVOKABLE QString connect_port() { return SettingsKey::connect_port; }
    Q_INVOKABLE QString connect_local_pwd() { return SettingsKey::connect_local_pwd; }
    Q_INVOKABLE QString key_show_clipboard() { return SettingsKey::key_show_clipboard; }
    Q_INVOKABLE QString key_show_quick_paste() { return SettingsKey::key_show_quick_paste; }
    Q_INVOKABLE QString key_show_quick_paste_pin() { return SettingsKey::key_show_quick_paste_pin; }

private:
    void MakeFilePrivate();
    const QHash<QString, QVariant>* GroupOf(const QString& key, QString* group) const;

    QSettings m_settings;
    std::function<void(bool)> m_autostart_setup;
    std::function<bool()> m_autostart_is_on;
    QHash<QString, QVariant> m_stack;
    QHash<QString, QVariant> m_connect;
    QHash<QString, QVariant> m_keyboard;
    QHash<QString, QVariant> m_top;
};
