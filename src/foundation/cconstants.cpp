/*
 * Fills the shared view values in the constructor. Fixed product, geometry, colour, link and
 * key-name values are set first. Then the theme, language and platform flags are read once from
 * the settings helper singleton. The two visibility setters store a new value and emit its change
 * signal only when it differs from the current one, so writing the same value again wakes no
 * binding.
 */
#include "foundation/cconstants.h"

#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"

#include <QVersionNumber>

namespace {

// Our own pages, under the organisation domain the program carries.
const char* const kUrlReportBug = "https://varnekit.app/report";
const char* const kUrlHome = "https://varnekit.app";
const char* const kEmailAddress = "hello@varnekit.app";
const char* const kUrlSocial = "https://varnekit.app/social";
const char* const kUrlSocialRegional = "https://varnekit.app/social/cn";
const char* const kUrlDesigner = "https://varnekit.app/design";

} // namespace

CConstants::CConstants(QObject* parent)
    : QObject(parent)
{
    m_isWin = false;
    m_isUWP = false;
    m_app_name = "Varnekit";
    m_app_ver = QVersionNumber(1, 5, 1).toString();
    m_tolan_path = GetTolanPath();
    m_shadow_len = 25;
    m_wnd_radius = 4;
    m_title_height = 52;
    m_wnd_min_width = 675;
    m_wnd_min_height = 505;
    m_main_list_left_padding = 16;
    m_color_accent_dark.setNamedColor("#f85658");
    m_color_background_dark.setNamedColor("#222222");
    m_url_report_bug = QUrl(kUrlReportBug);
    m_url_home = QUrl(kUrlHome);
    m_url_emial_addr = QUrl(kEmailAddress);
    m_url_twitter = QUrl(kUrlSocial);
    m_url_designer = QUrl(kUrlDesigner);
    m_sc_switch2pin = "Right";
    m_sc_switch2cb = "Left";
    m_sc_pin_item_enter = "Enter";
    m_sc_pin_item_return = "Return";
    m_sc_activate_item = "Space";
    m_sc_del_item = "Ctrl+D";
    m_sc_rm_model_data = "Ctrl+Shift+D";
    m_sc_connector = "Ctrl+N";
    m_main_wnd_visible = false;
    m_qp_wnd_visible = false;

    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    // A missing or false theme setting gives dark; theme then mirrors it as 1 for dark and 0 for
    // light.
    m_isDark = !settings.getIni(SettingsKey::app_theme_color).toBool();
    m_theme = m_isDark ? 1 : 0;
    m_isChina = settings.getIni(SettingsKey::app_i18n).toString() == "zh_CN";
    // With the zh_CN language the social link is replaced by its regional page.
    if (m_isChina)
        m_url_twitter = QUrl(kUrlSocialRegional);
    m_isUWP = getUWP();
}

void CConstants::set_main_wnd_visible(bool visible)
{
    if (m_main_wnd_visible == visible)
        return;
    m_main_wnd_visible = visible;
    emit main_wnd_visibleChanged();
}

void CConstants::set_qp_wnd_visible(bool visible)
{
    if (m_qp_wnd_visible == visible)
        return;
    m_qp_wnd_visible = visible;
    emit qp_wnd_visibleChanged();
}

QString CConstants::GetTolanPath() const
{
    // Always empty, which the views read as having no preview program.
    return QString();
}
