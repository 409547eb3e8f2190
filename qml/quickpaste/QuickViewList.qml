import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import CTypes 1.0
import "../ctrls"
import "../details"
import "../FontVars.js" as FV

// A list of the quick-paste window: compact previews of the rows that pass the
// window's search, each labelled with the key that pastes it (1 .. 9 for the
// first nine rows of the model, F1 .. F8 for the later rows that pass the search).
CommonList {
    id: root
    property bool is_hiding: false
    // The text the list is searched with; empty shows every row.
    property string search_text: ""
    // True while the search leaves no row of the model.
    property bool all_hidden: false
    readonly property int label_width: 28
    signal sigDbClicked(int index)

    // The stored height when it is one the views offer, else the middle one.
    function heightOf(value) {
        var height = parseInt(value)
        return Theme.quick_paste_row_heights.indexOf(height) === -1 ? Theme.quick_paste_row_height_default : height
    }
    function getHeight() {
        return heightOf(m_ini.getIni(m_ini.stack_quickview_item_height()))
    }
    function number2Fn(number) {
        return number >= 0 && number <= 7 ? "F" + (number + 1) : ""
    }
    function applySearch() {
        model.filterTextQuickPaste(search_text)
    }
    // A new search starts on its first match, or on none when nothing matches.
    function search(text) {
        search_text = text
        applySearch()
        currentIndex = model.getVisibleStart(true)
    }

    is_qp_view: true
    ani_duration: 250
    search_fade_duration: 100
    item_height: getHeight()
    // The window opens at the top: rows made below the list's end would only
    // delay its first frame.
    cache_buffer: 0

    delegate: FilteredRow {
        id: row_loader
        list: root

        sourceComponent: RowDelegate {
            id: control
            readonly property bool has_label: row < 9 || (model.filter_index >= 0 && model.filter_index <= 7)
            // Pictures and file chips take the row's padding too: a chip fits even the lowest row.
            readonly property bool fills_row: model.type === CTypes.Image || model.type === CTypes.Urls

            list: root
            row: row_loader.row
            objectName: "qp_row_" + row
            focusPolicy: Qt.NoFocus
            // The row's texts (they inherit it) in the windows' text font, as in the main window.
            font.family: Theme.fontFamily(m_const)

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

            lit: is_current && !root.is_hiding
            marks: Rectangle {
                width: parent.width
                height: 1
                color: m_const.isDark ? control.Material.dividerColor : "#eee"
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
