import QtQuick 2.12
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5

// The background of a menu or a list that pops up: Material's shadow under it
// where the scene graph draws shader effects. The software scene graph draws
// none, and a shadow drawn as a layer effect would take the background with
// it: there a thin edge parts the popup from what lies under it.
Rectangle {
    id: root
    property int elevation: 8
    readonly property bool software_scene: GraphicsInfo.api === GraphicsInfo.Software

    radius: 2
    color: Material.dialogColor
    border.width: software_scene ? 1 : 0
    border.color: Material.dividerColor
    layer.enabled: !software_scene && elevation > 0
    layer.effect: ElevationEffect {
        elevation: root.elevation
    }
}
