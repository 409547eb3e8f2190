import QtQuick 2.12
import QtQuick.Controls.Material 2.5
import QtGraphicalEffects 1.12

// A rectangle rounded on one side only (the top by default), with an optional
// glow around it. The software scene graph draws no glow: there the shadow is a
// fading strip along the square side.
Rectangle {
    id: root
    property bool is_top_round: true
    property bool is_shadow_visible: false
    property color shadow_color: Material.dropShadowColor
    readonly property bool software_scene: GraphicsInfo.api === GraphicsInfo.Software

    function enableShadow(show) {
        is_shadow_visible = show
    }

    Rectangle {
        // Squares the corners of the side that is not rounded.
        width: parent.width
        height: Math.min(parent.radius, parent.height)
        anchors.top: root.is_top_round ? undefined : parent.top
        anchors.bottom: root.is_top_round ? parent.bottom : undefined
        color: parent.color
        visible: parent.radius > 0
    }
    RectangularGlow {
        objectName: "half_radius_glow"
        z: -1
        anchors.fill: parent
        glowRadius: 4
        spread: 0
        cornerRadius: root.radius + glowRadius
        color: root.shadow_color
        opacity: root.is_shadow_visible ? 1 : 0
        visible: !root.software_scene && opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }
    Rectangle {
        objectName: "half_radius_shadow"
        z: -1
        anchors.top: root.is_top_round ? parent.bottom : undefined
        anchors.bottom: root.is_top_round ? undefined : parent.top
        width: parent.width
        height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: root.is_top_round ? root.shadow_color : "transparent" }
            GradientStop { position: 1; color: root.is_top_round ? "transparent" : root.shadow_color }
        }
        opacity: root.is_shadow_visible ? 1 : 0
        visible: root.software_scene && opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }
}
