import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."
import "../FontVars.js" as FV

// A button showing one glyph of the icon font, with a tool tip.
ToolButton {
    id: root
    property string tooltip_str: ""
    // The tip beside the button, on its right, rather than above it: for
    // buttons at the window's top, where a tip pushed down into the window
    // would cover what lies under them.
    property bool tooltip_beside: false
    readonly property bool tooltip_wanted: hovered && tooltip_str !== ""

    focusPolicy: Qt.ClickFocus
    font.family: FV.FontIcon
    font.pixelSize: Theme.font_xlarge
    ToolTip.text: tooltip_str
    ToolTip.visible: tooltip_wanted && !tooltip_beside
    ToolTip.delay: 500

    Loader {
        objectName: "tooltip_beside"
        active: root.tooltip_beside && root.tooltip_wanted
        sourceComponent: ToolTip {
            parent: root
            x: root.width
            y: Math.round((root.height - height) / 2)
            text: root.tooltip_str
            delay: 500
            visible: true
        }
    }
}
