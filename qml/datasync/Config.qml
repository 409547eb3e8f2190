import QtQuick 2.12
import QtQuick.Controls 2.5

// Stand-in until the Connection dialog lands: the interface the main window calls.
Dialog {
    id: root

    function saveSettings() {
    }
    function isConnecting() {
        return false
    }
    function switch2Connecting() {
    }
    function switch2Config() {
    }
    function getBtn() {
        return null
    }

    modal: true
    closePolicy: Popup.NoAutoClose
}
