import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "../ctrls"
import "../FontVars.js" as FV

// A files item: one row per file with its icon and path (open, preview or
// download it), or a flow of path chips in a quick-paste row.
DetailsViewAbstract {
    id: root
    property var urls: []
    readonly property bool is_show_tolan: m_const.tolan_path !== ""

    // Saved as "row_pos1_pos2_cursor_start" of the one row holding a selection.
    function updateSelectionData() {
        if (!keepsViewState())
            return
        var saved = ""
        for (var i = 0; i < url_model.count; ++i) {
            var e = url_model.get(i)
            if (e.is_selected_row) {
                saved = [i, e.pos_1, e.pos_2, e.cur, e.pos_start].join("_")
                break
            }
        }
        model.updateSelection(md5, saved)
    }
    function updateSelectionUI() {
        if (!keepsViewState())
            return
        var fields = model.getSelection(index).split("_").map(function(f) { return parseInt(f, 10) })
        if (fields.length < 5 || fields.some(isNaN))
            return
        var row = fields[0]
        if (row < 0 || row >= url_model.count)
            return
        markSelection(row, fields[1], fields[2], fields[3], fields[4])
        if (loader_list.item)
            loader_list.item.restoreRow(row)
    }
    // Only one row keeps a selection: this one, and the others let theirs go.
    function markSelection(row, pos_1, pos_2, cur, pos_start) {
        for (var i = 0; i < url_model.count; ++i) {
            if (i === row)
                url_model.set(i, {"is_selected_row": true, "pos_1": pos_1, "pos_2": pos_2, "cur": cur,
                                  "pos_start": pos_start})
            else if (url_model.get(i).is_selected_row)
                url_model.set(i, {"is_selected_row": false, "pos_1": -1, "pos_2": -1, "cur": -1, "pos_start": -1})
        }
    }
    // A host's row names a path of the host: it opens only the copy received from
    // that host, never what this machine holds at that path.
    function rebuild() {
        url_model.clear()
        if (!model)
            return
        var local = model.isLocal()
        var list = urls ? urls : []
        for (var i = 0; i < list.length; ++i) {
            var path = String(list[i])
            var open_url = local ? path : m_utilities.getPeerFileCopy(model.getIp(), path)
            var exist = local ? m_utilities.isUrlExists(path) : open_url !== ""
            url_model.append({"path": path, "open_url": open_url, "exist": exist, "is_selected_row": false,
                              "pos_1": -1, "pos_2": -1, "cur": -1, "pos_start": -1})
        }
    }

    ListModel {
        id: url_model
    }
    Loader {
        id: loader_list
        anchors.fill: parent
        sourceComponent: root.is_selectable ? file_list : path_chips
    }
    Component {
        id: path_chips

        FlowListView {
            objectName: "details_url_chips"
            interactive: false
            spacing: 6
            model: url_model
            delegate: Rectangle {
                objectName: "details_url_chip"
                width: Math.min(chip_text.implicitWidth + 16, root.width)
                height: chip_text.implicitHeight + 4
                // A chip shows whole or not at all (by opacity: the flow keeps its place).
                opacity: y + height <= root.height ? 1 : 0
                radius: 5
                border.width: 1
                border.color: root.Material.dividerColor
                color: "transparent"

                Label {
                    id: chip_text
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 17
                    elide: Text.ElideMiddle
                    text: m_utilities.decodeLocalFileUrl(model.path)
                }
            }
        }
    }
    Component {
        id: file_list

        ListView {
            id: list
            signal sigRestoreRow(int row)

            // Shows the row and puts its saved selection back.
            function restoreRow(row) {
                positionViewAtIndex(row, ListView.Contain)
                sigRestoreRow(row)
            }

            objectName: "details_url_list"
            clip: true
            topMargin: 10
            bottomMargin: 10
            boundsBehavior: Flickable.StopAtBounds
            model: url_model
            ScrollBar.vertical: VScrollBar {
            }
            delegate: Item {
                id: file_row
                readonly property string decoded: m_utilities.decodeLocalFileUrl(model.path)
                readonly property bool field_focused: path_field.activeFocus || btn_download.activeFocus
                                                      || btn_quicklook.activeFocus
                readonly property bool holds_selection: model.is_selected_row

                function restoreSelection() {
                    if (!model.is_selected_row || model.cur < 0 || model.pos_start < 0)
                        return
                    path_field.cursorPosition = Math.min(model.pos_start, path_field.length)
                    path_field.moveCursorSelection(Math.min(model.cur, path_field.length), TextInput.SelectCharacters)
                }

                objectName: "details_url_row"
                width: list.width
                height: 42

                Item {
                    id: icon_box
                    objectName: "details_url_icon"
                    x: 10
                    width: 32
                    height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: model.exist
                    opacity: enabled ? 1 : 0.6

                    // A missing file's icon comes greyed from the provider.
                    Image {
                        id: file_icon
                        anchors.fill: parent
                        source: "image://img/" + (model.exist ? model.open_url : model.path)
                        sourceSize: Qt.size(64, 64)
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                    }
                    MouseArea {
                        id: icon_mouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: model.exist ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: Qt.openUrlExternally(model.open_url)
                    }
                    ToolTip.text: qsTranslate("Connection", "Open")
                    ToolTip.visible: model.exist && icon_mouse.containsMouse
                    ToolTip.delay: 500
                }
                TextField {
                    id: path_field

                    // The text input tells of its cursor, selection start and end one
                    // by one: only a state where all agree is a selection.
                    function trackSelection() {
                        if (selectionStart === selectionEnd
                                || selectedText !== text.substring(selectionStart, selectionEnd)
                                || (cursorPosition !== selectionStart && cursorPosition !== selectionEnd))
                            return
                        var start = cursorPosition === selectionEnd ? selectionStart : selectionEnd
                        root.markSelection(index, selectionStart, selectionEnd, cursorPosition, start)
                    }

                    objectName: "details_url_path"
                    anchors.left: icon_box.right
                    anchors.leftMargin: 10
                    anchors.right: btn_row.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    readOnly: true
                    selectByMouse: true
                    persistentSelection: true
                    font.pixelSize: Theme.font_normal
                    // A host's file is there, on the host, even before it was received here.
                    color: model.exist || !root.model.isLocal() ? root.Material.foreground : root.Material.hintTextColor
                    selectionColor: activeFocus ? root.Material.accentColor : root.Material.hintTextColor
                    text: file_row.decoded
                    background: null

                    Connections {
                        target: list
                        function onSigRestoreRow(row) {
                            if (row === index)
                                file_row.restoreSelection()
                        }
                    }

                    onSelectedTextChanged: trackSelection()
                    onSelectionStartChanged: trackSelection()
                    onSelectionEndChanged: trackSelection()
                    onCursorPositionChanged: trackSelection()
                    Component.onCompleted: file_row.restoreSelection()
                }
                Row {
                    id: btn_row
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter

                    ListViewBtn {
                        id: btn_download
                        objectName: "details_url_download"
                        length: 36
                        text: FV.Download
                        tooltip_str: qsTranslate("Connection", "Download")
                        visible: !root.model.isLocal() && file_row.field_focused
                                 && m_utilities.getFileName(file_row.decoded) !== "history"
                        onClicked: m_utilities.sigDownloadFile(root.model.getIp(), file_row.decoded)
                    }
                    ListViewBtn {
                        id: btn_quicklook
                        objectName: "details_url_quicklook"
                        length: 36
                        text: FV.Eye
                        visible: root.is_show_tolan && root.model.isLocal() && model.exist && file_row.field_focused
                        onClicked: m_utilities.quicklook(m_const.tolan_path, file_row.decoded)
                    }
                }

                // Another row took the selection.
                onHolds_selectionChanged: {
                    if (!holds_selection)
                        path_field.deselect()
                }
            }
        }
    }

    onUrlsChanged: rebuild()
    onModelChanged: rebuild()
    Component.onCompleted: {
        if (url_model.count === 0)
            rebuild()
    }
    Component.onDestruction: updateSelectionData()
}
