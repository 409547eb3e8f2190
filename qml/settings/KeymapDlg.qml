import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// The keys of the main window, each with what it does; the list can be copied.
Dialog {
    id: root
    // Each row: the name, then the keys in the platform's words.
    readonly property var rows: [
        [qsTranslate("SettingsWnd4Stack", "Switch view:"),
         m_const.sc_switch2cb + "/" + m_const.sc_switch2pin + ", A/D"],
        [qsTranslate("SettingsWnd4Stack", "Switch item:"), "Up/Down , W/S"],
        [qsTranslate("SettingsWnd4Stack", "Pin:"), m_const.sc_pin_item_enter + "/" + m_const.sc_pin_item_return],
        [qsTranslate("SettingsWnd4Stack", "Activate item:"), sc_activate.nativeText],
        [qsTranslate("SettingsWnd4Stack", "Delete:"), sc_del.nativeText],
        [qsTranslate("SettingsWnd4Stack", "Clear history:"), sc_rm_all.nativeText],
        [qsTranslate("SettingsWnd4Stack", "Search:"), sc_find.nativeText],
        [qsTranslate("SettingsWnd4Stack", "Connection:"), sc_connector.nativeText],
        [qsTranslate("SettingsWnd4Stack", "Close:"), sc_close.nativeText],
        [qsTranslate("SettingsWnd4Stack", "Settings:"), preferencesText()],
        [qsTranslate("SettingsWnd4Stack", "Info:"), sc_info.nativeText]
    ]

    // X11 gives the platform's Preferences key no binding: the main window uses "Ctrl+,".
    function preferencesText() {
        return m_const.isWin || sc_preferences.nativeText === "" ? sc_settings.nativeText : sc_preferences.nativeText
    }
    function listHtml() {
        var html = "<ul>"
        for (var i = 0; i < rows.length; ++i)
            html += "<li> " + " " + rows[i][0] + " " + rows[i][1] + "</li>"
        return html + "</ul><br/>"
    }

    width: 380
    height: 500
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    topPadding: 8
    bottomPadding: 8

    // Only their native texts are used: none of them is enabled.
    Shortcut { id: sc_activate; enabled: false; sequence: m_const.sc_activate_item }
    Shortcut { id: sc_del; enabled: false; sequence: m_const.sc_del_item }
    Shortcut { id: sc_rm_all; enabled: false; sequence: m_const.sc_rm_model_data }
    Shortcut { id: sc_find; enabled: false; sequence: StandardKey.Find }
    Shortcut { id: sc_connector; enabled: false; sequence: m_const.sc_connector }
    Shortcut { id: sc_close; enabled: false; sequence: "Ctrl+W" }
    Shortcut { id: sc_preferences; enabled: false; sequence: StandardKey.Preferences }
    Shortcut { id: sc_settings; enabled: false; sequence: "Ctrl+," }
    Shortcut { id: sc_info; enabled: false; sequence: "Ctrl+I" }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListViewBtn {
            objectName: "btn_copy_keys"
            Layout.alignment: Qt.AlignRight
            length: 36
            text: FV.Copy
            tooltip_str: qsTranslate("MainView", "Copy")
            onClicked: m_utilities.copyHtml(root.listHtml())
        }
        ListView {
            id: key_list
            objectName: "key_list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            interactive: contentHeight > height
            model: root.rows
            delegate: RowLayout {
                width: key_list.width
                height: 36
                spacing: 16

                Label {
                    Layout.preferredWidth: key_list.width * 0.45
                    text: modelData[0]
                    font.pixelSize: Theme.font_normal
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                }
                Label {
                    Layout.fillWidth: true
                    text: modelData[1]
                    font.pixelSize: Theme.font_normal
                    color: root.Material.accentColor
                    elide: Text.ElideRight
                }
            }
        }
    }
}
