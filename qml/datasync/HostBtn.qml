import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5
import "../ctrls"
import "../FontVars.js" as FV

// One machine of the host switcher: this one or a connected host. A host's
// button offers to disconnect it while the pointer is over it.
ToolButton {
    id: root
    // The host's address.
    property string tooltip_str: ""
    property string tooltip_str_pre: btn_close.hovered ? qsTranslate("Connection", "Disconnect") + " " : ""
    property string icon_text: ""
    property bool is_local: false
    property alias bg_color: bg.color
    signal sigDisconnect()

    checkable: true
    focusPolicy: Qt.NoFocus
    clip: true
    font.pixelSize: Theme.font_normal
    padding: 0
    ToolTip.text: tooltip_str_pre + tooltip_str
    ToolTip.visible: hovered && tooltip_str !== ""
    ToolTip.delay: 500

    contentItem: Item {
        Item {
            id: face
            readonly property real glyph_part: glyph.visible ? glyph.implicitWidth + 6 : 0

            anchors.centerIn: parent
            width: Math.min(glyph_part + label.implicitWidth, parent.width - 2 * (btn_close.length + 4))
            height: parent.height

            Label {
                id: glyph
                objectName: "host_glyph"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: root.icon_text
                font.family: FV.FontIcon
                font.pixelSize: Theme.font_large
                color: label.color
            }
            Label {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                x: face.glyph_part
                width: Math.max(0, face.width - face.glyph_part)
                text: root.text
                font: root.font
                elide: Text.ElideLeft
                color: !root.enabled ? root.Material.hintTextColor
                                     : root.checked ? root.Material.accentColor : root.Material.foreground
            }
        }
        ListViewBtn {
            id: btn_close
            objectName: "btn_disconnect"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            length: 28
            font.pixelSize: Theme.font_small
            text: FV.Close
            visible: !root.is_local && root.width > 2 * length && (root.hovered || hovered)
            onClicked: root.sigDisconnect()
        }
    }
    background: Rectangle {
        id: bg
        implicitHeight: 38

        Rectangle {
            // Marks the list shown.
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: root.Material.accentColor
            visible: root.checked
        }
        Ripple {
            anchors.fill: parent
            clip: true
            pressed: root.pressed
            anchor: root
            active: root.down || root.visualFocus || root.hovered
            color: root.Material.rippleColor
        }
    }
}
