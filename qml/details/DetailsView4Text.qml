import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5
import QtQuick.Templates 2.5 as T
import QtQuick.Window 2.12
import "../ctrls"

// A text or rich-text item: read-only and selectable in the main window, the
// head of the text in a quick-paste row.
DetailsViewAbstract {
    id: wrapper
    property bool is_rich_text: false
    property string text: ""
    // The text area's cursor and selection, kept here so they can be saved when
    // the page goes.
    property int cursor_pos: 0
    property int selected_start: 0
    property int selected_end: 0
    // Rich text draws its links in the light theme's blue; on a dark page they need a lighter one.
    readonly property color link_color: m_const.isDark ? Material.color(Material.Blue, Material.Shade200)
                                                       : Material.color(Material.Blue, Material.Shade800)
    readonly property string link_style: "<style>a { color: " + link_color + "; }</style>"
    // A long text shows its beginning only: the pane lays out no more than it can show in a moment.
    readonly property bool is_cut: text.length > m_utilities.previewChars()
    readonly property string head: is_cut || is_rich_text ? m_utilities.getPreviewHead(text, is_rich_text) : text
    readonly property string shown_text: is_rich_text ? link_style + head : head
    // A longer head is laid out once the frame that shows the list's move is on
    // screen: a key answers at once, and a page that a repeating key replaces
    // before then lays out nothing. Until then the pane shows this item's page
    // with no text, never another item's.
    readonly property int instant_chars: 1000
    readonly property bool lays_out_later: shown_text.length > instant_chars
    property bool frame_begun: false
    property bool frame_shown: false
    readonly property bool text_waits: lays_out_later && !frame_shown

    // Saved as "start_end_cursor"; nothing when all three are 0.
    function updateSelectionData() {
        // A page that goes before its text was laid out leaves the saved state as it was.
        if (!keepsViewState() || text_waits)
            return
        var saved = ""
        if (selected_start !== 0 || selected_end !== 0 || cursor_pos !== 0)
            saved = [selected_start, selected_end, cursor_pos].join("_")
        model.updateSelection(md5, saved)
    }
    function updateSelectionUI() {
        var area = loader_text.item ? loader_text.item.area : null
        // A text laid out later restores the state then.
        if (!keepsViewState() || !area || text_waits)
            return
        var fields = model.getSelection(index).split("_")
        if (fields.length < 3)
            return
        var positions = fields.slice(0, 3).map(function(f) { return parseInt(f, 10) })
        if (positions.some(isNaN))
            return
        var low = Math.min(positions[0], positions[1], positions[2])
        var high = Math.max(positions[0], positions[1], positions[2])
        if (low === -1 || high === -1 || low < 0 || high > area.length)
            return
        area.cursorPosition = low
        area.moveCursorSelection(high, TextInput.SelectCharacters)
    }

    Loader {
        id: loader_text
        anchors.fill: parent
        sourceComponent: wrapper.is_selectable ? selectable_text : head_text
    }
    Component {
        id: head_text

        Label {
            objectName: "details_text_head"
            text: (wrapper.is_rich_text ? wrapper.link_style : "") + m_utilities.getTextHead(wrapper.text,
                                                                                            wrapper.is_rich_text)
            textFormat: wrapper.is_rich_text ? Text.RichText : Text.PlainText
            font.pixelSize: Theme.font_normal
            wrapMode: Text.WrapAnywhere
            elide: Text.ElideRight
            clip: true
            color: wrapper.Material.foreground
        }
    }
    Component {
        id: selectable_text

        Item {
            property alias area: text_area

            // Made only for a text cut short.
            Loader {
                id: cut_notice
                width: parent.width
                active: wrapper.is_cut
                height: active && item ? item.implicitHeight : 0
                sourceComponent: Label {
                    objectName: "details_text_cut_notice"
                    padding: m_const.main_list_left_padding
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.font_normal
                    color: wrapper.Material.hintTextColor
                    text: qsTr("Only the beginning is shown: the whole text has %1 characters.")
                              .arg(Number(wrapper.text.length).toLocaleString(Qt.locale(), "f", 0))
                }
            }

            Flickable {
                id: flick

                anchors.top: cut_notice.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // The style's text area as it looks here, without the placeholder
                // text and field underline a read-only preview never shows: the
                // pane makes one for every move of the current row.
                TextArea.flickable: T.TextArea {
                    id: text_area
                    objectName: "details_text"
                    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                                            implicitBackgroundWidth + leftInset + rightInset)
                    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                                             implicitBackgroundHeight + topInset + bottomInset)
                    topPadding: 8
                    bottomPadding: 16
                    color: enabled ? Material.foreground : Material.hintTextColor
                    selectedTextColor: Material.primaryHighlightedTextColor
                    cursorDelegate: CursorDelegate {
                    }
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: false
                    persistentSelection: true
                    font.pixelSize: Theme.font_large
                    padding: m_const.main_list_left_padding
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    textFormat: wrapper.is_rich_text ? TextEdit.RichText : TextEdit.PlainText
                    text: wrapper.text_waits ? "" : wrapper.shown_text
                    selectionColor: activeFocus ? Material.accentColor : Material.hintTextColor

                    ToolTip.text: hoveredLink
                    ToolTip.visible: hoveredLink !== ""
                    ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval

                    // A host's item may link to anything: only its web and mail links open.
                    onLinkActivated: {
                        if (wrapper.model && !wrapper.model.isLocal())
                            m_utilities.openPeerLink(link)
                        else
                            Qt.openUrlExternally(link)
                    }
                    onCursorPositionChanged: wrapper.cursor_pos = cursorPosition
                    onSelectionStartChanged: wrapper.selected_start = selectionStart
                    onSelectionEndChanged: wrapper.selected_end = selectionEnd
                }

                ScrollBar.vertical: VScrollBar {
                }
                ScrollBar.horizontal: HtmlTextHorScrollbar {
                    visible: wrapper.is_rich_text && flick.contentWidth > flick.width
                }

                Connections {
                    target: m_utilities
                    // The convert button of the title row: the same text in the other format.
                    function onSigDetailsTextPlain2Html(is_plain_to_html) {
                        text_area.deselect()
                        text_area.cursorPosition = 0
                        wrapper.cursor_pos = 0
                        wrapper.selected_start = 0
                        wrapper.selected_end = 0
                        wrapper.is_rich_text = is_plain_to_html
                        text_area.text = ""
                        text_area.text = Qt.binding(function() { return wrapper.text_waits ? "" : wrapper.shown_text })
                    }
                }
            }
        }
    }

    // Where the scene is drawn on a thread of its own, the swap of a frame begun
    // before this page was made may still be on its way: only a swap after a
    // frame has begun with the page counts.
    Connections {
        target: wrapper.text_waits && wrapper.is_selectable ? wrapper.Window.window : null
        function onAfterAnimating() {
            wrapper.frame_begun = true
        }
        function onFrameSwapped() {
            if (wrapper.frame_begun)
                lay_out_timer.start()
        }
    }
    // Keys that came during the frame go first: they may replace this page.
    Timer {
        id: lay_out_timer
        interval: 0
        onTriggered: {
            wrapper.frame_shown = true
            wrapper.updateSelectionUI()
        }
    }

    Component.onDestruction: updateSelectionData()
}
