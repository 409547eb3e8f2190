import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5
import CTypes 1.0
import "../ctrls"
import "../details"
import "../FontVars.js" as FV

// A list of the quick-paste window: compact previews of the rows that pass the
// window's search, each labelled with the key that pastes it (1 .. 9 for the
// first nine rows of the model, F1 .. F8 for the later rows that pass the search).
CommonList {
    id: root
    // "F1" .. "F8" -> the row that carries that label now.
    property var filter_index_map: ({})
    property bool is_hiding: false
    // The text the list is searched with; empty shows every row.
    property string search_text: ""
    // True while the search leaves no row of the model.
    property bool all_hidden: false
    readonly property int label_width: 28
    // The model's "filter_index" role: the F-key number a row's label shows.
    readonly property int filter_index_role: 266
    signal sigDbClicked(int index)

    // The stored height when it is one the views offer, else the middle one.
    function heightOf(value) {
        var height = parseInt(value)
        return [48, 74, 96, 120].indexOf(height) === -1 ? 74 : height
    }
    function getHeight() {
        return heightOf(m_ini.getIni(m_ini.stack_quickview_item_height()))
    }
    function number2Fn(number) {
        return number >= 0 && number <= 7 ? "F" + (number + 1) : ""
    }
    // Labels follow the model, not what happens to be drawn: rows scrolled out
    // of sight carry labels too, and a label that moved leaves no stale entry.
    // The labelled rows are among the first rows shown from row 9 on.
    function updateFilterIndexMap() {
        var map = {}
        var found = 0
        var shown = view_model.rowCount()
        for (var at = 0; at < shown && found < 8; ++at) {
            var row = view_model.sourceRow(at)
            if (row < 9)
                continue
            var key = number2Fn(model.data(model.index(row, 0), root.filter_index_role))
            if (key !== "" && map[key] === undefined) {
                map[key] = row
                ++found
            }
        }
        filter_index_map = map
    }
    function applySearch() {
        model.filterTextQuickPaste(search_text)
        updateFilterIndexMap()
    }
    // A new search starts on its first match, or on none when nothing matches.
    function search(text) {
        search_text = text
        applySearch()
        currentIndex = model.getVisibleStart(true)
    }

    is_qp_view: true
    ani_duration: 250
    item_height: getHeight()

    delegate: Loader {
        id: row_loader
        // The model's row (a row that leaves the view reads no role any more).
        readonly property int row: model.row === undefined ? -1 : model.row

        width: root.width
        height: root.item_height
        sourceComponent: row_component

        Component {
            id: row_component

            ItemDelegate {
                id: control
                readonly property int row: row_loader.row
                readonly property bool is_current: row === root.currentIndex
                readonly property bool has_label: row < 9 || (model.filter_index >= 0 && model.filter_index <= 7)
                // Pictures and file chips take the row's padding too: a chip fits even the lowest row.
                readonly property bool fills_row: model.type === CTypes.Image || model.type === CTypes.Urls

                objectName: "qp_row_" + row
                padding: m_const.main_list_left_padding
                spacing: m_const.main_list_left_padding
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                // The row's texts (they inherit it) in the windows' text font, as in the main window.
                font.family: m_const.isChina ? FV.FontChina : FV.FontRoboto

                contentItem: Item {
                    DetailsView {
                        id: details
                        objectName: "qp_row_details"
                        can_select: false
                        y: control.fills_row ? -control.padding / 2 : 0
                        width: control.has_label ? parent.width - label_loader.width - 2 * control.rightPadding
                                                 : parent.width
                        height: control.fills_row ? parent.height + control.padding : parent.height
                        clip: true
                        Component.onCompleted: load(root.model, control.row)
                    }
                }

                background: Rectangle {
                    color: control.is_current && !root.is_hiding ? control.Material.listHighlightColor : "transparent"

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: m_const.isDark ? control.Material.dividerColor : "#eee"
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

                Loader {
                    id: label_loader
                    objectName: "qp_row_label"
                    anchors.right: parent.right
                    anchors.rightMargin: control.rightPadding
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.label_width
                    active: control.has_label
                    sourceComponent: Text {
                        readonly property bool is_digit: control.row < 9

                        objectName: "qp_row_label_text"
                        horizontalAlignment: Text.AlignHCenter
                        font.family: FV.FontIcon
                        font.pixelSize: is_digit ? 18 : 13
                        text: is_digit ? FV.getFontCode(control.row) : root.number2Fn(model.filter_index)
                        visible: text !== ""
                        color: !visible ? "transparent"
                                        : root.activeFocus && control.is_current ? control.Material.accentColor
                                                                                 : control.Material.secondaryTextColor

                        Behavior on color {
                            ColorAnimation { duration: 200; easing.type: Easing.OutCubic }
                        }
                    }
                }

                onClicked: {
                    if (root.currentIndex !== row)
                        root.currentIndex = row
                    if (!root.activeFocus)
                        root.forceActiveFocus()
                    root.sigDbClicked(row)
                }
            }
        }
    }

    remove: Transition {
        enabled: root.enable_ani && !root.taking_search
        SequentialAnimation {
            PropertyAction { target: root; property: "is_hiding"; value: true }
            PropertyAction { target: root; property: "currentIndex"; value: -1 }
            SmoothedAnimation { property: "opacity"; from: 1; to: 0; duration: root.ani_duration }
            PropertyAction { target: root; property: "is_hiding"; value: false }
        }
    }

    Connections {
        target: root.model
        function onSigQPFilterNoItemVisible(all_hidden) {
            root.all_hidden = all_hidden
        }
        // Row numbers shift with every insert and removal: the labels are
        // given again, whatever the search.
        function onModelReset() {
            Qt.callLater(root.applySearch)
        }
    }
    Connections {
        target: m_ini
        function onSigQuickpasteItemHeightChanged(height) {
            var valid = root.heightOf(height)
            if (valid !== root.item_height)
                root.item_height = valid
        }
    }

    onSigRowCountChanged: Qt.callLater(root.applySearch)
    // The labels' keys work from the first show on, before any search or new row.
    Component.onCompleted: applySearch()
}
