import QtQuick 2.12

// Drags a window by one of its items: the window follows the pointer, keeping
// the point that was pressed under it.
MouseArea {
    id: root
    property int wnd_offset: 0
    property var wnd_move_target
    property Item wnd_anchor
    property point press_point: Qt.point(0, 0)

    acceptedButtons: Qt.LeftButton
    onPressed: press_point = Qt.point(mouse.x, mouse.y)
    onPositionChanged: {
        if (!pressed || !wnd_move_target || !wnd_anchor)
            return
        var origin = wnd_anchor.mapToGlobal(0, 0)
        wnd_move_target.x = origin.x + mouse.x - press_point.x - wnd_offset
        wnd_move_target.y = origin.y + mouse.y - press_point.y - wnd_offset
    }
}
