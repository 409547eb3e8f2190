import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
import "../ctrls"
import "../FontVars.js" as FV

// The Settings dialog: nothing is stored before OK, but for the live preview of
// the quick-paste row height, which closing undoes. Theme and language take
// effect after a restart, which OK then offers.
Dialog {
    id: root
    property bool is_restart_required: false
    property var restart_component: ({})
    // What had the keyboard when OK asked, to have it back after Cancel there.
    property Item focus_before_asking: null
    signal sigStackShowKeymapDlg()
    // OK would cut rows from the history: the window asks with text, then
    // accepts the dialog or gives it the keyboard back.
    signal sigConfirmCut(string text)

    function checkRestartRequired() {
        var required = false
        for (var component in restart_component) {
            if (restart_component[component])
                required = true
        }
        is_restart_required = required
    }
    // A stray move of the history's slider must not cost rows unasked.
    function acceptAfterAsking() {
        var cut = wnd_stack.rowsCutBySave()
        if (cut > 0) {
            focus_before_asking = btn_ok.Window.activeFocusItem
            sigConfirmCut(qsTr("This removes %1 items from the history.").arg(cut))
        } else {
            accept()
        }
    }
    function resumeAfterAsking() {
        if (focus_before_asking)
            focus_before_asking.forceActiveFocus()
        else
            forceActiveFocus()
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

            // The Clipboard page records global shortcuts: they are let go while it is
            // open in the window the user works in, and work in any other window.
            readonly property bool records_shortcuts: root.opened && currentIndex === 1 && Window.active
            onRecords_shortcutsChanged: m_utilities.sigSetGlobalShortcutEnable(!records_shortcuts)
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
            id: btn_ok
            objectName: "btn_ok"
            width: 75
            flat: true
            text: root.is_restart_required ? qsTr("Restart") : qsTranslate("Global", "OK")
            // No role: the box would accept on the click, before the dialog could
            // ask. Buttons without a role come last, where OK stands anyway.
            onClicked: root.acceptAfterAsking()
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
