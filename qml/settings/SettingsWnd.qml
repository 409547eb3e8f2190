import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// The Settings dialog: nothing is stored before OK, but for the live preview of
// the quick-paste row height, which closing undoes. Theme and language take
// effect after a restart, which OK then offers.
Dialog {
    id: root
    property bool is_restart_required: false
    property var restart_component: ({})
    signal sigStackShowKeymapDlg()

    function checkRestartRequired() {
        var required = false
        for (var component in restart_component) {
            if (restart_component[component])
                required = true
        }
        is_restart_required = required
    }
    function setRestartNeeded(component, is_need) {
        restart_component[component] = is_need
        checkRestartRequired()
    }

    title: qsTr("Settings")
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    margins: 0
    padding: 0
    topPadding: 0

    header: Label {
        text: root.title
        font.pixelSize: Theme.font_xlarge
        font.bold: true
        leftPadding: 24
        topPadding: 16
        bottomPadding: 4
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tab_bar
            objectName: "settings_tabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            font.pixelSize: Theme.font_normal

            TabButton {
                objectName: "tab_general"
                height: 48
                text: qsTr("General")
            }
            TabButton {
                objectName: "tab_clipboard"
                height: 48
                text: qsTr("Clipboard")
            }

            // The Clipboard page records global shortcuts: they must not fire meanwhile.
            onCurrentIndexChanged: m_utilities.sigSetGlobalShortcutEnable(currentIndex === 0)
        }
        SlidingPages {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tab_bar.currentIndex

            SettingsWnd4General {
                id: wnd_general
                objectName: "wnd_general"
                onSigRestartNeeded: root.setRestartNeeded(component, is_need)
            }
            SettingsWnd4Stack {
                id: wnd_stack
                objectName: "wnd_stack"
                onSigShowKeysDlg: root.sigStackShowKeymapDlg()
            }
        }
    }

    footer: DialogButtonBox {
        objectName: "settings_buttons"
        width: 500
        height: 52
        font.pixelSize: Theme.font_normal
        buttonLayout: m_const.isWin ? DialogButtonBox.WinLayout : DialogButtonBox.MacLayout

        Button {
            objectName: "btn_ok"
            width: 75
            flat: true
            text: root.is_restart_required ? qsTr("Restart") : qsTranslate("Global", "OK")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "btn_cancel"
            width: 75
            flat: true
            text: qsTranslate("Global", "Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    onAccepted: {
        wnd_general.saveSettings()
        wnd_stack.saveSettings()
        if (!is_restart_required)
            m_utilities.sigUpdateTrayIconStatus()
    }
    // Accepted or not: the quick-paste rows take the stored height again, and the hot keys come back.
    // A restart ends the program, so it waits until the dialog has gone.
    onClosed: {
        m_ini.sigQuickpasteItemHeightChanged(parseInt(m_ini.getIni(m_ini.stack_quickview_item_height())))
        m_utilities.sigSetGlobalShortcutEnable(true)
        if (result === Dialog.Accepted && is_restart_required)
            m_utilities.sigRestart()
    }
}
