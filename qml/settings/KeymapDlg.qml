import QtQuick 2.12
import QtQuick.Controls 2.5

// Stand-in until the key-map dialog lands.
Dialog {
    id: root

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
}
