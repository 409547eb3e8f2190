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

    padding: m_const.main_list_left_padding
    spacing: m_const.main_list_left_padding
    hoverEnabled: true

    background: Rectangle {
        color: control.lit ? control.Material.listHighlightColor : "transparent"

        Item {
            id: marks_holder
            anchors.fill: parent
        }
        Ripple {
            anchors.fill: parent
            clip: true
            pressed: control.pressed
            anchor: control
            active: control.down || control.visualFocus || control.hovered
            color: control.Material.rippleColor
        }
    }
}
