import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import CTypes 1.0
import "../ctrls"
import "../FontVars.js" as FV
import QtQml 2.15

// A list of the main window: one line per item, with copy, pin and favourite
// buttons that show while the pointer is over the row.
CommonList {
    id: root
    property bool is_item_leftborder_visible: false
    signal sigCopyBtnClicked(var index)
    signal sigClearDetails()

    delegate: FilteredRow {
        id: row_loader
        list: root

        sourceComponent: RowDelegate {
            id: control
            // A host's list goes with its model: its rows outlive it for a moment.
            readonly property bool is_local: root.model ? root.model.isLocal() : false
            readonly property bool is_pin_list: root.model ? root.model.isPin() : false
            // A row leaving the view reads its roles as undefined.
            readonly property bool is_favourite: model.fav_num !== undefined && model.fav_num !== -1
            readonly property bool is_pinned_row: model.pin_status === true
            readonly property int btn_length: root.item_height - padding / 2

            function activateDrag() {
                if (typeof m_drag !== "undefined" && m_drag)
                    m_drag.startDrag(root.model, control.row, control)
            }

            list: root
            row: row_loader.row
            objectName: "ItemDelegate"
            rightPadding: padding + btn_row.width
            font.pixelSize: Theme.font_normal
            font.weight: Font.Normal
            // A picture's stored text is the fixed word "Image" (history files
            // and peers keep it so); the row says it in the user's language. A row
            // fading out of the view keeps its text (its roles read undefined).
            Binding on text {
                when: row_loader.row !== -1
                value: model.type === CTypes.Image ? qsTranslate("MainView", "Image")
                                                   : m_utilities.simplified(model.plain)
                restoreMode: Binding.RestoreNone
            }

            contentItem: Text {
                text: control.text
                font: control.font
                color: control.Material.foreground
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }

            marks: [
                Rectangle {
                    objectName: "row_left_border"
                    width: 4
                    height: parent.height
                    color: control.Material.accentColor
                    visible: control.is_current && root.is_item_leftborder_visible
                },
                // Made only where it shows, so it is drawn at its final size and colour.
                Loader {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    active: control.is_pin_list && control.is_favourite
                            && model.fav_num === root.model.last_favor_num
                    sourceComponent: DashLine {
                        objectName: "row_last_favourite_line"
                        start_y: 1
                        end_y: 1
                        // The ripple's own colour, a shade darker on a dark list.
                        draw_color: control.Material.theme === Material.Dark
                                    ? Qt.darker(control.Material.rippleColor, Theme.dark_line_darker)
                                    : control.Material.rippleColor
                    }
                }
            ]

            // The buttons are made only for a row that shows one: most rows show
            // none, and a jump through a long list makes every row on screen anew.
            Loader {
                id: btn_row
                objectName: "row_buttons"
                anchors.right: parent.right
                anchors.rightMargin: control.padding / 2
                anchors.verticalCenter: parent.verticalCenter
                active: control.hovered || (control.is_local && !control.is_pin_list && control.is_pinned_row)
                        || (control.is_pin_list && control.is_favourite)
                sourceComponent: Row {
                    spacing: 0

                    ListViewBtn {
                        objectName: "btn_copy"
                        length: control.btn_length
                        text: FV.Copy
                        tooltip_str: qsTranslate("MainView", "Copy")
                        visible: control.hovered && (control.row !== 0 || !control.is_local || control.is_pin_list)
                        onClicked: root.sigCopyBtnClicked(control.row)
                    }
                    ListViewBtn {
                        id: btn_pin
                        objectName: "btn_pin"
                        readonly property bool is_pinned: control.is_pin_list || control.is_pinned_row

                        length: control.btn_length
                        checkable: true
                        checked: is_pinned
                        text: checked ? FV.Pinned : FV.Unpin
                        tooltip_str: qsTranslate("MainView", "Pin")
                        visible: control.is_local
                                 && (control.is_pin_list ? control.hovered && !control.is_favourite
                                                         : control.hovered || control.is_pinned_row)
                        onClicked: {
                            if (is_pinned)
                                m_cb.pinRmItem(root.model, control.row)
                            else
                                m_cb.pinItem(control.row)
                            checked = Qt.binding(function() { return is_pinned })
                        }
                    }
                    ListViewBtn {
                        id: btn_favourite
                        objectName: "btn_favourite"
                        length: control.btn_length
                        checkable: true
                        checked: control.is_favourite
                        text: control.is_favourite ? model.fav_num : FV.P_Char
                        font.family: control.is_favourite ? control.font.family : FV.FontIcon
                        font.bold: control.is_favourite
                        font.pixelSize: control.is_favourite ? 15 : 17
                        tooltip_str: qsTranslate("MainView", "Favor")
                        // A favourite keeps its number in sight; the button is a pin row's on hover.
                        visible: control.is_pin_list && (control.hovered || control.is_favourite)
                        onClicked: {
                            m_cb.setIndexFavor(control.row)
                            checked = Qt.binding(function() { return control.is_favourite })
                        }
                    }
                }
            }

            onClicked: {
                if (root.currentIndex !== control.row)
                    root.currentIndex = control.row
                if (!root.activeFocus)
                    root.forceActiveFocus()
            }
            Component.onCompleted: {
                if (typeof m_drag !== "undefined" && m_drag)
                    m_drag.initDrag(control)
            }
            Component.onDestruction: {
                if (typeof m_drag !== "undefined" && m_drag)
                    m_drag.rmDrag(control)
            }
        }
    }

    onCurrentIndexChanged: m_utilities.sigUpdateDetails()
    onActiveFocusChanged: {
        is_item_leftborder_visible = activeFocus
        if (activeFocus && currentIndex === -1 && model)
            currentIndex = model.getNextVisibleRow(-1, false)
    }
}
