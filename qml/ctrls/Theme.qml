pragma Singleton
import QtQuick 2.12
import QtQuick.Controls.Material 2.5
import "../FontVars.js" as FV

// The sizes and colours the views share. Each window has its constants in a
// context of its own, out of a singleton's reach: the colours that follow them
// are asked with the window's constants.
QtObject {
    // Text sizes, in pixels; most text is font_normal.
    readonly property int font_small: 12
    readonly property int font_normal: 14
    readonly property int font_large: 16
    readonly property int font_xlarge: 18
    readonly property int font_xxlarge: 20

    // Rows of the main window's lists.
    readonly property int row_height: 48
    // The row heights the quick-paste lists offer, and the one they show for
    // any other stored value.
    readonly property var quick_paste_row_heights: [48, 74, 96, 120]
    readonly property int quick_paste_row_height_default: 74
    // How much darker the line under the last favourite is on a dark list.
    readonly property real dark_line_darker: 1.6

    // The text font of both windows.
    function fontFamily(consts) {
        return consts.isChina ? FV.FontChina : FV.FontRoboto
    }
    // The Material colours of both windows.
    function accent(consts) {
        return consts.isDark ? consts.color_accent_dark : Material.Pink
    }
    function background(consts) {
        return consts.isDark ? consts.color_background_dark : undefined
    }
}
