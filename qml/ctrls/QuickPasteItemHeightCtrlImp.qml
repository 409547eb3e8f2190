import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// One segment of the row-height selector: as wide as the row height it stands for.
AbstractButton {
    id: root
    property int item_height: 48

    width: item_height
    height: 32
    checkable: true
    focusPolicy: Qt.NoFocus
    font.pixelSize: Theme.font_small

    contentItem: Label {
        text: root.text
        font: root.font
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.checked ? root.Material.accentColor : root.Material.foreground
    }
    background: Rectangle {
        color: root.hovered ? root.Material.rippleColor : "transparent"
        border.width: 1
        border.color: root.Material.dividerColor
    }
}
