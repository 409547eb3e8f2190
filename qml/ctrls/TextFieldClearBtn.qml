import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."
import "../FontVars.js" as FV

// The clear button inside a text field; shown only while the field holds text.
ToolButton {
    id: root
    property Item target_field: parent

    implicitWidth: 28
    implicitHeight: 28
    padding: 0
    flat: true
    focusPolicy: Qt.NoFocus
    font.family: FV.FontIcon
    font.pixelSize: Theme.font_small
    text: FV.Close
    Material.foreground: Material.secondaryTextColor
    opacity: target_field && target_field.text !== "" ? 1 : 0
    visible: opacity > 0
    onClicked: {
        target_field.clear()
        target_field.forceActiveFocus()
    }

    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }
}
