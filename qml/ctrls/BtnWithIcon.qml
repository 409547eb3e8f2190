import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Layouts 1.12
import "."
import "../FontVars.js" as FV

// A button with a glyph before its text.
Button {
    id: root
    property string icon_fontfamily: FV.FontIcon
    property string icon_text: ""
    property string display_text: ""

    contentItem: RowLayout {
        spacing: 6

        Text {
            text: root.icon_text
            visible: text !== ""
            font.family: root.icon_fontfamily
            font.pixelSize: Theme.font_xxlarge
            color: root.Material.foreground
            verticalAlignment: Text.AlignVCenter
        }
        Label {
            Layout.fillWidth: true
            text: root.display_text
            font.pixelSize: Theme.font_normal
            font.capitalization: root.font.capitalization
            elide: Text.ElideRight
            color: root.Material.foreground
            verticalAlignment: Text.AlignVCenter
        }
    }
}
