import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Window 2.12
import CTypes 1.0
import "."

// The base of every item list: the rows that pass the list's search, keyboard
// movement over them, and row animations only while the window is on screen.
// Rows are counted as the model counts them (currentIndex, itemAtIndex,
// positionViewAtIndex, a row delegate's "row" role); the view inside holds only
// the rows the search leaves, so a search in a long history makes no item for
// each row it hides. The rows on screen that a search hides or shows again
// shrink and fade, or grow and fade in; the view animates no others.
FocusScope {
    id: root
    property var model
    // The model's row that is current, or -1.
    property int currentIndex: -1
    property bool enable_ani: false
    property int ani_duration: 400
    property int item_height: Theme.row_height
    property bool is_qp_view: false
    // How long the rows a search hides or shows take to change height, and to fade.
    property int search_resize_duration: 200
    property int search_fade_duration: 200
    // Rows animate only where they can be seen.
    readonly property bool on_screen: Window.window !== null && Window.window.visible
    // True while the view takes in a search's rows: the search's transitions run for them.
    property bool taking_search: false
    // True while the view's current row is set from the list's.
    property bool following_current: false
    property alias delegate: view.delegate
    // How a row removed from the model leaves.
    property Transition remove: Transition {
        enabled: root.enable_ani
        ParallelAnimation {
            NumberAnimation { property: "opacity"; to: 0; duration: root.ani_duration }
            NumberAnimation { property: "shown"; to: 0; duration: root.ani_duration }
        }
    }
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
    // A search's rows come with the search's transitions, and the list's current row stays.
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
        // Rows draw their own highlight. The view makes an empty highlight item
        // when it is given none; moved after the current row, it would keep
        // the window drawing frames for nothing for a while after every move.
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        keyNavigationWraps: false
        boundsBehavior: m_const.isWin ? Flickable.StopAtBounds : Flickable.DragAndOvershootBounds
        ScrollBar.vertical: VScrollBar {}

        add: root.taking_search ? search_add : row_add
        remove: root.taking_search ? search_remove : root.remove
        displaced: root.taking_search ? search_displaced : row_displaced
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

    Transition {
        id: row_add
        enabled: root.enable_ani
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.ani_duration }
    }
    Transition {
        id: row_displaced
        enabled: root.enable_ani
        ParallelAnimation {
            NumberAnimation { properties: "x,y"; duration: root.ani_duration }
            NumberAnimation { property: "opacity"; to: 1; duration: root.ani_duration }
            NumberAnimation { property: "shown"; to: 1; duration: root.ani_duration }
        }
    }
    // A row's height goes through its share of the list's row height ("shown").
    // The rows a search shows again take their places at once; each starts below
    // the rows above it that grow in too, as if they began with no height.
    Transition {
        id: search_add
        enabled: root.on_screen
        ParallelAnimation {
            NumberAnimation { property: "shown"; from: 0; to: 1; duration: root.search_resize_duration }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.search_fade_duration }
            NumberAnimation {
                property: "y"
                from: search_add.ViewTransition.destination.y
                      - shown_rows.insertedAbove(search_add.ViewTransition.index) * root.item_height
                duration: root.search_resize_duration
            }
        }
    }
    Transition {
        id: search_remove
        enabled: root.on_screen
        ParallelAnimation {
            NumberAnimation { property: "shown"; to: 0; duration: root.search_resize_duration }
            NumberAnimation { property: "opacity"; to: 0; duration: root.search_fade_duration }
        }
    }
    Transition {
        id: search_displaced
        enabled: root.on_screen
        ParallelAnimation {
            NumberAnimation { properties: "x,y"; duration: root.search_resize_duration }
            NumberAnimation { property: "shown"; to: 1; duration: root.search_resize_duration }
            NumberAnimation { property: "opacity"; to: 1; duration: root.search_fade_duration }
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
