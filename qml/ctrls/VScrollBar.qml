import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Templates 2.5 as T

// A thin vertical scroll bar that shows while the list moves. Built on the
// template rather than the style's bar: the style keeps a bar that stops
// moving on screen for 2.45 s with a pause animation, and a running animation
// draws the whole window at every frame, however still it is.
T.ScrollBar {
    id: root

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    orientation: Qt.Vertical
    visible: policy !== ScrollBar.AlwaysOff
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
