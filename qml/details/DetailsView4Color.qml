import QtQuick 2.12
import QtQuick.Controls 2.5
import QtGraphicalEffects 1.12

// A colour item: the page in that colour with its codes, legible on any colour
// (black letters with a white glow).
DetailsViewAbstract {
    id: root
    property color bg_color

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
        font.pixelSize: 18
        font.weight: Font.Light
        color: "black"
        elide: Text.ElideRight
        visible: false
    }
    Glow {
        anchors.fill: color_text
        source: color_text
        radius: 6
        samples: 13
        spread: 0.1
        color: "white"
    }
}
