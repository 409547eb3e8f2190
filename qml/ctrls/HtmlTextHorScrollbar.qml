import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5

// The always-on horizontal bar under wide rich text.
ScrollBar {
    id: root

    orientation: Qt.Horizontal
    policy: ScrollBar.AlwaysOn
    minimumSize: 0.15
    height: 12
    padding: 3

    contentItem: Rectangle {
        implicitHeight: 6
        radius: height / 2
        color: root.pressed ? root.Material.scrollBarPressedColor
                            : root.hovered ? root.Material.scrollBarHoveredColor
                                           : root.Material.scrollBarColor
        visible: root.size < 1.0
    }
}
