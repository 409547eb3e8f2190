import QtQuick 2.12
import QtQuick.Controls 2.5
import CTypes 1.0
import "."

// The base of every item list: the rows that pass the list's search, keyboard
// movement over them, and row animations only while the window is on screen.
// Rows are counted as the model counts them (currentIndex, itemAtIndex,
// positionViewAtIndex, a row delegate's "row" role); the view inside holds only
// the rows the search leaves, so a search in a long history makes no item for
// each row it hides, and the rows it hides or shows again appear at once.
FocusScope {
    id: root
    property var model
    // The model's row that is current, or -1.
    property int currentIndex: -1
    property bool enable_ani: false
    property int ani_duration: 400
    property int item_height: Theme.row_height
    property bool is_qp_view: false
    // True while the view takes in a search's rows: no transition runs for them.
    property bool taking_search: false
    // True while the view's current row is set from the list's.
    property bool following_current: false
    property alias delegate: view.delegate
    property alias remove: view.remove
    // Pixels of rows made beyond the list's ends, ahead of a scroll.
    property alias cache_buffer: view.cacheBuffer
    // The rows shown, as a model of their own (VisibleRows).
    readonly property alias view_model: shown_rows
    readonly property alias count: view.count
    readonly property alias contentY: view.contentY
    readonly property alias originY: view.originY
    signal sigRowCountChanged()

    function itemAtIndex(row) {
        return view.itemAtIndex(shown_rows.viewRow(row))
    }
    function positionViewAtIndex(row, mode) {
        var at = shown_rows.viewRow(row)
        if (at !== -1)
            view.positionViewAtIndex(at, mode)
    }
    function positionViewAtBeginning() {
        view.positionViewAtBeginning()
    }
    function rowsPerPage() {
        return parseInt(height / item_height)
    }
    // A move further than a page jumps there: scrolling would make and drop an
    // item for every row between.
    function moveTo(row) {
        var from = view.currentIndex
        var to = shown_rows.viewRow(row)
        if (to !== -1 && (from === -1 || Math.abs(to - from) > rowsPerPage()))
            view.positionViewAtIndex(to, ListView.Contain)
        currentIndex = row
    }
    function setCurrentIfFound(row) {
        if (row !== -1)
            moveTo(row)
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
        moveTo(model.getNextPage(currentIndex, rowsPerPage(), is_qp_view))
    }
    function move2PrevPage() {
        moveTo(model.getPreviousPage(currentIndex, rowsPerPage(), is_qp_view))
    }
    function showCurrent() {
        following_current = true
        view.currentIndex = shown_rows.viewRow(currentIndex)
        following_current = false
    }
    // The view is laid out at once, so its current row is up to date now (it
    // moves over rows added or removed above it) rather than at the next frame.
    // A search's rows come without transitions, and the list's current row stays.
    function takeShownRows(by_search) {
        taking_search = by_search
        view.forceLayout()
        if (by_search)
            showCurrent()
        else if (view.currentIndex !== -1)
            currentIndex = shown_rows.sourceRow(view.currentIndex)
        taking_search = false
    }

    focus: true

    VisibleRows {
        id: shown_rows
        source: root.model ? root.model : null
        quickpaste: root.is_qp_view
        onSigShownRowsChanged: root.takeShownRows(by_search)
    }

    ListView {
        id: view
        objectName: "rows_view"
        anchors.fill: parent
        model: shown_rows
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
            enabled: root.enable_ani && !root.taking_search
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.ani_duration }
        }
        remove: Transition {
            enabled: root.enable_ani && !root.taking_search
            ParallelAnimation {
                NumberAnimation { property: "opacity"; to: 0; duration: root.ani_duration }
                NumberAnimation { property: "height"; to: 0; duration: root.ani_duration }
            }
        }
        displaced: Transition {
            enabled: root.enable_ani && !root.taking_search
            ParallelAnimation {
                NumberAnimation { properties: "x,y"; duration: root.ani_duration }
                NumberAnimation { property: "opacity"; to: 1; duration: root.ani_duration }
                NumberAnimation { property: "height"; to: root.item_height; duration: root.ani_duration }
            }
        }
        move: Transition {
            enabled: root.enable_ani && !root.taking_search
            SequentialAnimation {
                NumberAnimation { properties: "x,y"; duration: root.ani_duration; easing.type: Easing.OutCubic }
                ScriptAction { script: root.currentIndex = 0 }
            }
        }

        // The view moves its current row itself too (rows added or removed above it).
        onCurrentIndexChanged: {
            if (root.following_current || root.taking_search)
                return
            var row = shown_rows.sourceRow(currentIndex)
            if (row !== root.currentIndex)
                root.currentIndex = row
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
    onCurrentIndexChanged: showCurrent()
    onVisibleChanged: {
        if (visible)
            forceActiveFocus()
    }
}
