import QtQuick 2.12
import QtQuick.Controls 2.5

// Stand-in until the Settings dialog lands: its interface, and the close path
// that gives the global shortcuts back.
Dialog {
    id: root
    property bool is_restart_required: false
    property var restart_component: ({})
    signal sigStackShowKeymapDlg()

    function checkRestartRequired() {
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    onClosed: m_utilities.sigSetGlobalShortcutEnable(true)
}
