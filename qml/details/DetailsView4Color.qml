import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtGraphicalEffects 1.12
import "../ctrls"

// A colour item: the page in that colour with its codes, legible on any colour:
// black letters with a white glow. The software scene graph draws no glow:
// there the letters are black or white, whichever stands out more on the
// colour as it shows on the page.
DetailsViewAbstract {
    id: root
    property color bg_color
    readonly property bool software_scene: GraphicsInfo.api === GraphicsInfo.Software

    function colorTexts() {
        var lines = [m_utilities.getHex(bg_color), m_utilities.getRGB(bg_color), m_utilities.getHSV(bg_color),
                     m_utilities.getHSL(bg_color), m_utilities.getCMYK(bg_color)]
        var name = m_utilities.getName(bg_color)
        if (name !== "")
            lines.push(name)
        return lines.join("\n")
    }

    Rectangle {
        objectName: "details_color_fill"
        anchors.fill: parent
        color: root.bg_color

        Behavior on color {
            ColorAnimation { duration: 250 }
        }
    }
    Label {
        id: color_text
        objectName: "details_color_text"
        anchors.fill: parent
        anchors.margins: root.is_selectable ? m_const.main_list_left_padding : 0
        text: root.is_selectable ? root.colorTexts() : (root.model ? root.model.getPlain(root.index) : "")
        horizontalAlignment: root.is_selectable ? Text.AlignRight : Text.AlignLeft
        verticalAlignment: root.is_selectable ? Text.AlignTop : Text.AlignVCenter
        lineHeight: 1.2
        font.pixelSize: Theme.font_xlarge
        font.weight: Font.Light
        color: root.software_scene ? m_utilities.legibleTextOn(Qt.tint(root.Material.background, root.bg_color))
                                   : "black"
        elide: Text.ElideRight
        visible: root.software_scene
    }
    Loader {
        anchors.fill: color_text
        active: !root.software_scene
        sourceComponent: Glow {
            objectName: "details_color_glow"
            source: color_text
            radius: 6
            samples: 13
            spread: 0.1
            color: "white"
        }
    }
}
