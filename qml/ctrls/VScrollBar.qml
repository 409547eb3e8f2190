import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5

// A thin vertical scroll bar that shows while the list moves.
ScrollBar {
    id: root

    orientation: Qt.Vertical
    minimumSize: 0.2
    padding: 2

    contentItem: Rectangle {
        implicitWidth: root.interactive ? 6 : 4
        implicitHeight: 6
        radius: width / 2
        color: root.pressed ? root.Material.scrollBarPressedColor
                            : root.hovered ? root.Material.scrollBarHoveredColor
                                           : root.Material.scrollBarColor
        opacity: root.policy === ScrollBar.AlwaysOn || ((root.active || root.hovered) && root.size < 1.0) ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 150 }
        }
    }
}
