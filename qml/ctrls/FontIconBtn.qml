import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "../FontVars.js" as FV

// A button showing one glyph of the icon font, with a tool tip.
ToolButton {
    id: root
    property string tooltip_str: ""

    focusPolicy: Qt.ClickFocus
    font.family: FV.FontIcon
    font.pixelSize: 18
    ToolTip.text: tooltip_str
    ToolTip.visible: hovered && tooltip_str !== ""
    ToolTip.delay: 500
}
