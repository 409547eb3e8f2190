import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5

// The round glyph button of list rows and bars.
FontIconBtn {
    id: root
    property alias length: root.width
    property color hover_color: Material.rippleColor

    height: width
    padding: 0
    font.pixelSize: 17
    Material.foreground: checked ? Material.accentColor : Material.secondaryTextColor

    background: Item {
        implicitWidth: 36
        implicitHeight: 36

        Rectangle {
            id: bg
            anchors.fill: parent
            radius: width / 2
            color: root.hovered ? root.hover_color : "transparent"

            Behavior on color {
                ColorAnimation { duration: 100 }
            }
        }
        Ripple {
            anchors.fill: parent
            clip: true
            clipRadius: width / 2
            pressed: root.pressed
            anchor: root
            active: root.down || root.visualFocus
            color: root.Material.rippleColor
        }
    }
}
