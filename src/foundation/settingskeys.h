#pragma once

// The keys of the settings file, spelled here only. The file stores them as they stand:
// a key spelled otherwise would read its default and lose what the user chose.
namespace SettingsKey {

constexpr char app_autoupdate[] = "app_autoupdate";
constexpr char app_theme_color[] = "app_theme_color";
constexpr char app_show_tray[] = "app_show_tray";
constexpr char app_i18n[] = "app_i18n";
constexpr char app_version[] = "app_version";
constexpr char stack_max_item_count[] = "stack_max_item_count";
constexpr char stack_quickview_item_height[] = "stack_quickview_item_height";
constexpr char stack_qp_hide[] = "stack_qp_hide";
constexpr char connect_ip[] = "connect_ip";
constexpr char connect_port[] = "connect_port";
constexpr char connect_local_pwd[] = "connect_local_pwd";
constexpr char key_show_clipboard[] = "key_show_clipboard";
constexpr char key_show_quick_paste[] = "key_show_quick_paste";
constexpr char key_show_quick_paste_pin[] = "key_show_quick_paste_pin";

} // namespace SettingsKey
