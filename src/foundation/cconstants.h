/*
 * Declares the object whose members the views read as properties. Almost all of them are CONSTANT
 * properties bound straight to a member, so the views read them once and never watch them. The two
 * window-visibility flags instead have a getter, a setter and a change signal, so views can both
 * write and follow them. isUWP also has a C++ getter for code outside the views. Every member
 * stays zero, false or empty until the constructor fills it.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

// The values the views share (m_const): product, window geometry, theme colours,
// links, in-window key names, and the flags derived once from the settings.
// Only the two visibility flags change while the program runs.
class CConstants : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isWin MEMBER m_isWin CONSTANT)
    Q_PROPERTY(bool isUWP MEMBER m_isUWP CONSTANT)
    Q_PROPERTY(bool isDark MEMBER m_isDark CONSTANT)
    Q_PROPERTY(int theme MEMBER m_theme CONSTANT)
    Q_PROPERTY(bool isChina MEMBER m_isChina CONSTANT)
    Q_PROPERTY(QString app_name MEMBER m_app_name CONSTANT)
    Q_PROPERTY(QString app_ver MEMBER m_app_ver CONSTANT)
    Q_PROPERTY(QString tolan_path MEMBER m_tolan_path CONSTANT)
    Q_PROPERTY(int shadow_len MEMBER m_shadow_len CONSTANT)
    Q_PROPERTY(int wnd_radius MEMBER m_wnd_radius CONSTANT)
    Q_PROPERTY(int title_height MEMBER m_title_height CONSTANT)
    Q_PROPERTY(int wnd_min_width MEMBER m_wnd_min_width CONSTANT)
    Q_PROPERTY(int wnd_min_height MEMBER m_wnd_min_height CONSTANT)
    Q_PROPERTY(int main_list_left_padding MEMBER m_main_list_left_padding CONSTANT)
    Q_PROPERTY(QColor color_accent_dark MEMBER m_color_accent_dark CONSTANT)
    Q_PROPERTY(QColor color_background_dark MEMBER m_color_background_dark CONSTANT)
    Q_PROPERTY(QUrl url_report_bug MEMBER m_url_report_bug CONSTANT)
    Q_PROPERTY(QUrl url_home MEMBER m_url_home CONSTANT)
    Q_PROPERTY(QUrl url_emial_addr MEMBER m_url_emial_addr CONSTANT)
    Q_PROPERTY(QUrl url_twitter MEMBER m_url_twitter CONSTANT)
    Q_PROPERTY(QUrl url_designer MEMBER m_url_designer CONSTANT)
    Q_PROPERTY(QString sc_switch2pin MEMBER m_sc_switch2pin CONSTANT)
    Q_PROPERTY(QString sc_switch2cb MEMBER m_sc_switch2cb CONSTANT)
    Q_PROPERTY(QString sc_pin_item_enter MEMBER m_sc_pin_item_enter CONSTANT)
    Q_PROPERTY(QString sc_pin_item_return MEMBER m_sc_pin_item_return CONSTANT)
    Q_PROPERTY(QString sc_activate_item MEMBER m_sc_activate_item CONSTANT)
    Q_PROPERTY(QString sc_del_item MEMBER m_sc_del_item CONSTANT)
    Q_PROPERTY(QString sc_rm_model_data MEMBER m_sc_rm_model_data CONSTANT)
    Q_PROPERTY(QString sc_connector MEMBER m_sc_connector CONSTANT)
    Q_PROPERTY(bool main_wnd_visible READ main_wnd_visible WRITE set_main_wnd_visible NOTIFY main_wnd_visibleChanged)
    Q_PROPERTY(bool qp_wnd_visible READ qp_wnd_visible WRITE set_qp_wnd_visible NOTIFY qp_wnd_visibleChanged)
public:
    // Reads the settings helper singleton, so the settings must be readable before the first
    // instance is made.
    explicit CConstants(QObject* parent = nullptr);

    bool isUWP() const { return m_isUWP; }
    bool main_wnd_visible() const { return m_main_wnd_visible; }
    // Emits main_wnd_visibleChanged only on a real change; writing the current value does nothing.
    void set_main_wnd_visible(bool visible);
    bool qp_wnd_visible() const { return m_qp_wnd_visible; }
    void set_qp_wnd_visible(bool visible);

    // The preview program the views offer; empty here: X11 has no system-wide
    // preview, and the views hide their preview buttons for an empty value.
    QString GetTolanPath() const;

signals:
    void main_wnd_visibleChanged();
    void qp_wnd_visibleChanged();

private:
    // Stays false: the constructor never sets it to true.
    bool m_isWin = false;
    bool m_isUWP = false;
    bool m_isDark = false;
    // 1 when dark, 0 otherwise, following m_isDark.
    int m_theme = 0;
    // True when the language setting is zh_CN; it also selects the regional social link.
    bool m_isChina = false;
    QString m_app_name;
    QString m_app_ver;
    QString m_tolan_path;
    // Fixed layout numbers set in the constructor, for example a minimum window of 675 by 505.
    int m_shadow_len = 0;
    int m_wnd_radius = 0;
    int m_title_height = 0;
    int m_wnd_min_width = 0;
    int m_wnd_min_height = 0;
    int m_main_list_left_padding = 0;
    QColor m_color_accent_dark;
    QColor m_color_background_dark;
    QUrl m_url_report_bug;
    QUrl m_url_home;
    QUrl m_url_emial_addr;
    // Holds the regional social link instead when m_isChina is set.
    QUrl m_url_twitter;
    QUrl m_url_designer;
    // Key names the views bind as text key sequences, such as Ctrl+D or Ctrl+Shift+D.
    QString m_sc_switch2pin;
    QString m_sc_switch2cb;
    QString m_sc_pin_item_enter;
    QString m_sc_pin_item_return;
    QString m_sc_activate_item;
    QString m_sc_del_item;
    QString m_sc_rm_model_data;
    QString m_sc_connector;
    // Both start hidden, and the setters compare before assigning, so a first write of false emits
    // nothing.
    bool m_main_wnd_visible = false;
    bool m_qp_wnd_visible = false;
};
