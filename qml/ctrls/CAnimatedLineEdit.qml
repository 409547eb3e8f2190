import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// A text field whose underline grows in the accent colour while it has the focus.
TextField {
    id: root

    font.pixelSize: Theme.font_large
    selectByMouse: true
    topPadding: 8
    bottomPadding: 8
    verticalAlignment: TextInput.AlignVCenter

    background: Item {
        implicitWidth: 120
        implicitHeight: 36

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 0
            width: parent.width
            height: 1
            color: root.Material.hintTextColor
            opacity: root.enabled ? 1 : 0.5
        }
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.activeFocus ? parent.width : 0
            height: 2
            color: root.Material.accentColor

            Behavior on width {
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }
        }
    }
}
