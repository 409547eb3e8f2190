import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Templates 2.5 as T

// The always-on horizontal bar under wide rich text. Built on the template,
// drawn as the style's bar is once faded in: the style's bar fades in each
// time it is made, and every text preview makes one (shown or not), so the
// window would draw a quarter of a second of frames after every move.
T.ScrollBar {
    id: root

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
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
    background: Rectangle {
        implicitWidth: root.interactive ? 16 : 4
        implicitHeight: root.interactive ? 16 : 4
        color: "#0e000000"
        visible: root.interactive
    }
}
