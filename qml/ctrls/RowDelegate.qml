import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5

// The look both windows give a list row: the list's paddings, the highlight
// of the current row and the Material ripple under the pointer. A list puts
// its own marks on the row's background through `marks`.
ItemDelegate {
    id: control
    // The CommonList, and the model's row this stands for.
    property Item list
    property int row: -1
    // (The list goes first when a window closes.)
    readonly property bool is_current: list !== null && row === list.currentIndex
    // Whether the highlight shows; the current row's by default.
    property bool lit: is_current
    // Drawn over the highlight and under the ripple.
    property alias marks: marks_holder.data
    readonly property bool wants_ripple: down || visualFocus || hovered

    padding: m_const.main_list_left_padding
    spacing: m_const.main_list_left_padding
    hoverEnabled: true

    background: Rectangle {
        color: control.lit ? control.Material.listHighlightColor : "transparent"

        Item {
            id: marks_holder
            anchors.fill: parent
        }
        // On the software scene graph a ripple draws through a picture as
        // wide and high as the row's diagonal (about 1 MiB for a quick-paste
        // row), made with the ripple even while it shows nothing: only a row
        // that shows one holds one, until it has faded out.
        Loader {
            objectName: "row_ripple"
            anchors.fill: parent
            active: control.wants_ripple || ripple_fading.running
            sourceComponent: Ripple {
                clip: true
                pressed: control.pressed
                anchor: control
                active: control.wants_ripple
                color: control.Material.rippleColor
            }
        }
        Timer {
            id: ripple_fading
            interval: 500
        }
    }

    onWants_rippleChanged: {
        if (!wants_ripple)
            ripple_fading.restart()
    }
}
