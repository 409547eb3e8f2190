import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// A round link of the About dialog: a light glyph on the accent colour, its
// caption in the tool tip.
FontIconBtn {
    id: root

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    font.pixelSize: Theme.font_xlarge
    Material.foreground: m_const.isDark ? Material.background : "white"

    background: Rectangle {
        radius: width / 2
        color: root.hovered ? Qt.lighter(root.Material.accentColor, 1.15) : root.Material.accentColor

        Behavior on color {
            ColorAnimation { duration: 100 }
        }
    }
}
