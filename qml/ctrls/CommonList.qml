import QtQuick 2.12
import QtQuick.Controls 2.5

// The base of every item list: keyboard movement over the rows that pass the
// list's search, and row animations only while the window is on screen.
ListView {
    id: root
    property bool enable_ani: false
    property int ani_duration: 400
    property int item_height: 48
    property bool is_qp_view: false
    signal sigRowCountChanged()

    function setCurrentIfFound(row) {
        if (row !== -1)
            currentIndex = row
    }
    function move2NextRow() {
        setCurrentIfFound(model.getNextVisibleRow(currentIndex, is_qp_view))
    }
    function move2PrevRow() {
        setCurrentIfFound(model.getPrevVisibleRow(currentIndex, is_qp_view))
    }
    function move2StartRow() {
        setCurrentIfFound(model.getVisibleStart(is_qp_view))
    }
    function move2EndRow() {
        setCurrentIfFound(model.getVisibleEnd(is_qp_view))
    }
    function move2NextPage() {
        currentIndex = model.getNextPage(currentIndex, parseInt(height / item_height), is_qp_view)
    }
    function move2PrevPage() {
        currentIndex = model.getPreviousPage(currentIndex, parseInt(height / item_height), is_qp_view)
    }

    focus: true
    clip: true
    currentIndex: -1
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 200
    highlightResizeDuration: 200
    keyNavigationEnabled: false
    keyNavigationWraps: false
    boundsBehavior: m_const.isWin ? Flickable.StopAtBounds : Flickable.DragAndOvershootBounds
    ScrollBar.vertical: VScrollBar {}

    add: Transition {
        enabled: root.enable_ani
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.ani_duration }
    }
    remove: Transition {
        enabled: root.enable_ani
        ParallelAnimation {
            NumberAnimation { property: "opacity"; to: 0; duration: root.ani_duration }
            NumberAnimation { property: "height"; to: 0; duration: root.ani_duration }
        }
    }
    displaced: Transition {
        enabled: root.enable_ani
        ParallelAnimation {
            NumberAnimation { properties: "x,y"; duration: root.ani_duration }
            NumberAnimation { property: "opacity"; to: 1; duration: root.ani_duration }
            NumberAnimation { property: "height"; to: root.item_height; duration: root.ani_duration }
        }
    }
    move: Transition {
        enabled: root.enable_ani
        SequentialAnimation {
            NumberAnimation { properties: "x,y"; duration: root.ani_duration; easing.type: Easing.OutCubic }
            ScriptAction { script: root.currentIndex = 0 }
        }
    }

    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onSigRowChangedInstant() {
            root.enable_ani = root.is_qp_view ? m_const.qp_wnd_visible : m_const.main_wnd_visible
        }
        function onRowsAboutToBeInserted() {
            root.sigRowCountChanged()
        }
        function onRowsAboutToBeRemoved() {
            root.sigRowCountChanged()
        }
    }

    Keys.onPressed: {
        if (event.matches(StandardKey.MoveToEndOfLine) || event.matches(StandardKey.MoveToEndOfDocument)) {
            move2EndRow()
            event.accepted = true
        } else if (event.matches(StandardKey.MoveToStartOfLine) || event.matches(StandardKey.MoveToStartOfDocument)) {
            move2StartRow()
            event.accepted = true
        }
    }
    onVisibleChanged: {
        if (visible)
            forceActiveFocus()
    }
}
