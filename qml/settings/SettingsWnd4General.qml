import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// The General page: theme, language, updates, start at login, tray icon, reset.
Item {
    id: root
    readonly property int row_height: 48
    signal sigRestartNeeded(var component, bool is_need)

    // Stored "" follows the system; the program then shows English unless told otherwise.
    function isLanguageChanged() {
        var stored = String(m_ini.getIni(m_ini.app_i18n()))
        var chosen = i18n.currentQm()
        return stored === "" ? chosen !== "en" : chosen !== stored
    }
    function saveSettings() {
        m_ini.setIni(m_ini.app_autoupdate(), update.checked)
        m_ini.setIni(m_ini.app_theme_color(), light.checked)
        m_ini.setIni(m_ini.app_show_tray(), tray.checked)
        i18n.saveSettings()
        m_ini.startupSetup(startup.checked)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 0

        RowLayout {
            Layout.preferredHeight: root.row_height
            spacing: 8

            Label {
                text: qsTr("Theme") + ":"
                font.pixelSize: Theme.font_normal
            }
            ButtonGroup {
                id: theme_group
            }
            RadioButton {
                id: light
                objectName: "theme_light"
                text: qsTr("Light")
                font.pixelSize: Theme.font_normal
                checked: !m_const.isDark
                ButtonGroup.group: theme_group
                onCheckedChanged: root.sigRestartNeeded(light, light.checked !== !m_const.isDark)
            }
            RadioButton {
                objectName: "theme_dark"
                text: qsTr("Dark")
                font.pixelSize: Theme.font_normal
                checked: m_const.isDark
                ButtonGroup.group: theme_group
            }
            Item {
                Layout.fillWidth: true
            }
        }
        RowLayout {
            Layout.preferredHeight: root.row_height
            spacing: 8

            Label {
                text: FV.I18n
                font.family: FV.FontIcon
                font.pixelSize: Theme.font_xxlarge
                color: root.Material.secondaryTextColor
            }
            I18nCtrl {
                id: i18n
                objectName: "i18n"
                Layout.preferredWidth: 120
                Layout.preferredHeight: 48
                onActivated: root.sigRestartNeeded(i18n, root.isLanguageChanged())
            }
            Item {
                Layout.fillWidth: true
            }
        }
        RowLayout {
            Layout.preferredHeight: root.row_height
            visible: !m_const.isUWP
            spacing: 8

            CheckBox {
                id: update
                objectName: "auto_update"
                leftPadding: 0
                text: qsTr("Update automatically")
                font.pixelSize: Theme.font_normal
                checked: String(m_ini.getIni(m_ini.app_autoupdate())) === "true"
            }
            ListViewBtn {
                id: btn_refresh
                objectName: "btn_check_update"
                length: 36
                text: FV.Refresh
                tooltip_str: qsTr("Check for updates")
                enabled: !m_updater.is_updating
                state: m_updater.is_updating ? "rolling" : "normal"
                onClicked: Qt.callLater(m_updater.updateSilentlyViaUser)

                states: [
                    State { name: "rolling" },
                    State { name: "normal" }
                ]
                transitions: [
                    Transition {
                        to: "rolling"
                        RotationAnimation {
                            target: btn_refresh
                            from: 0
                            to: 360
                            duration: 2000
                            loops: Animation.Infinite
                            easing.type: Easing.OutBack
                            direction: RotationAnimation.Clockwise
                        }
                    },
                    Transition {
                        to: "normal"
                        RotationAnimation {
                            target: btn_refresh
                            to: 0
                            duration: 1000
                            direction: RotationAnimation.Shortest
                        }
                    }
                ]
            }
            Item {
                Layout.fillWidth: true
            }
        }
        CheckBox {
            id: startup
            objectName: "run_at_start"
            Layout.preferredHeight: root.row_height
            visible: !m_const.isUWP
            leftPadding: 0
            text: qsTr("Run at system start")
            font.pixelSize: Theme.font_normal
            checked: String(m_ini.isAutoStartup()) === "true"
        }
        RowLayout {
            Layout.preferredHeight: root.row_height
            spacing: 8

            CheckBox {
                id: tray
                objectName: "show_tray"
                // The tray is the program's face on this desktop: only a frameless build offers to hide it.
                visible: m_const.isWin
                leftPadding: 0
                text: qsTr("Show tray icon")
                font.pixelSize: Theme.font_normal
                checked: String(m_ini.getIni(m_ini.app_show_tray())) === "true"
            }
            Item {
                id: reset_ctrl
                property bool asking: false

                Layout.preferredWidth: Math.max(reset_row.implicitWidth, btn_reset.implicitWidth)
                Layout.preferredHeight: root.row_height

                Button {
                    id: btn_reset
                    objectName: "btn_reset"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    flat: true
                    text: qsTr("Reset")
                    font.pixelSize: Theme.font_normal
                    opacity: reset_ctrl.asking ? 0 : 1
                    visible: opacity > 0
                    onClicked: reset_ctrl.asking = true

                    Behavior on opacity {
                        NumberAnimation { duration: 200 }
                    }
                }
                RowLayout {
                    id: reset_row
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: reset_ctrl.asking ? 1 : 0
                    visible: opacity > 0

                    Button {
                        objectName: "btn_reset_cancel"
                        flat: true
                        text: qsTr("Cancel")
                        font.pixelSize: Theme.font_normal
                        onClicked: reset_ctrl.asking = false
                    }
                    // A glyph before the text (BtnWithIcon cannot reach the Material theme yet).
                    Button {
                        id: btn_reset_confirm
                        objectName: "btn_reset_confirm"
                        flat: true
                        text: qsTr("Reset")
                        font.pixelSize: Theme.font_normal
                        Material.foreground: root.Material.accentColor
                        contentItem: Row {
                            spacing: 6

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: FV.Restart
                                font.family: FV.FontIcon
                                font.pixelSize: Theme.font_xxlarge
                                color: btn_reset_confirm.Material.foreground
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: btn_reset_confirm.text
                                font: btn_reset_confirm.font
                                color: btn_reset_confirm.Material.foreground
                            }
                        }
                        onClicked: m_ini.reset()
                    }

                    Behavior on opacity {
                        NumberAnimation { duration: 200 }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
