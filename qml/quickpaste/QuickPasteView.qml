import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import CTypes 1.0
import ".."
import "../ctrls"
import "../FontVars.js" as FV

// The quick-paste window: called up over any program by a global hot key, it
// shows the history (page 0) or the pins (page 1) and pastes the chosen row
// into the program that was in front.
Window {
    id: root
    readonly property int default_width: 500
    readonly property int default_height: 600
    readonly property int page_move_duration: 200

    function changeVisible(to_pin) {
        if (visible)
            hide()
        else
            ensureVisible(to_pin)
    }
    function ensureVisible(to_pin) {
        if (visible)
            return
        if (to_pin !== undefined && to_pin)
            switchPageAtOnce(1)
        view.currentIndex = 0
        view_pin.currentIndex = 0
        view.positionViewAtBeginning()
        view_pin.positionViewAtBeginning()
        view.forceActiveFocus()
        // The program in front now is where the paste goes.
        m_utilities.qpWndAbout2Show()
        show()
        raise()
        requestActivate()
    }
    function getCurList() {
        return swipelayout.currentIndex === 0 ? view : view_pin
    }
    function getCurFilter() {
        return search_input_pin.visible ? search_input_pin : search_input
    }
    // Only a row the search shows can be the one pasted.
    function quickPaste() {
        var list = getCurList()
        if (list.model.isVisibleQp(list.currentIndex))
            quickPasteCurViewByIndex(list.currentIndex)
    }
    function quickPasteCurViewByIndex(index) {
        var model = getCurList().model
        hide()
        m_utilities.pasteFromQuickPaste(model, index)
    }
    // Digits count the model's rows, shown or not.
    function quickPasteModelRow(index) {
        if (getCurList().model.rowCount() >= index + 1)
            quickPasteCurViewByIndex(index)
    }
    function quickPasteFunctionKey(number) {
        var row = getCurList().model.rowOfFunctionKey(number)
        if (row !== -1)
            quickPasteCurViewByIndex(row)
    }
    // Without the page animation: the window is about to show, or just hid.
    function switchPageAtOnce(index) {
        swipelayout.contentItem.highlightMoveDuration = 0
        swipelayout.currentIndex = index
        swipelayout.contentItem.highlightMoveDuration = page_move_duration
    }
    function isListFocused() {
        return view.activeFocus || view_pin.activeFocus
    }

    objectName: "quick_paste_wnd"
    visible: false
    width: default_width
    height: default_height
    minimumWidth: default_width * 2 / 3
    minimumHeight: default_height * 2 / 3
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY + (Screen.height - height) / 2
    color: "transparent"
    // A tool window stays off the task bar.
    flags: Qt.WindowStaysOnTopHint | Qt.FramelessWindowHint | Qt.Tool
    Material.theme: m_const.theme
    Material.accent: Theme.accent(m_const)
    Material.background: Theme.background(m_const)

    ShortcutWrap {
        id: key_wappers
        objectName: "key_wappers"

        onSigPin: root.quickPaste()
        onSigFind: root.getCurFilter().forceActiveFocus()
        onSigClose: root.hide()
        onSigMoveCurItem: {
            if (is_up)
                root.getCurList().move2PrevRow()
            else
                root.getCurList().move2NextRow()
        }
        onSigMoveCurItemPage: {
            if (is_up)
                root.getCurList().move2PrevPage()
            else
                root.getCurList().move2NextPage()
        }
        onSigKeyLeftRight: {
            if (!root.isListFocused())
                return
            if (swipelayout.currentIndex === 0 && to_right)
                swipelayout.currentIndex = 1
            else if (swipelayout.currentIndex === 1 && !to_right)
                swipelayout.currentIndex = 0
        }
        onSigSwitchWndFocus: {
            var list = root.getCurList()
            if (list.activeFocus)
                root.getCurFilter().forceActiveFocus()
            else
                list.forceActiveFocus()
        }
    }
    ShortcutQuickPaste {
        objectName: "shortcut_quick_paste"

        onSigQuickPasteIndex: root.quickPasteModelRow(index)
        onSigQuickPasteFunctionKey: root.quickPasteFunctionKey(number)
    }

    WndContainer {
        id: container
        objectName: "container"
        radius: m_const.wnd_radius
        // Without the window manager's frame the window needs an edge of its own.
        border.width: 1
        border.color: root.Material.dividerColor

        HalfRadiusRt {
            id: search_bar
            objectName: "search_bar"
            x: container.border.width
            y: container.border.width
            width: parent.width - 2 * container.border.width
            height: 54
            radius: container.radius
            color: container.color
            is_shadow_visible: search_icon.is_filter_active

            MouseWndMover {
                anchors.fill: parent
                wnd_offset: container.shadow_len
                wnd_anchor: container
                wnd_move_target: root
            }
            Text {
                id: search_icon
                objectName: "search_icon"
                property bool is_filter_active: search_input.activeFocus || search_input_pin.activeFocus

                anchors.left: parent.left
                anchors.leftMargin: m_const.main_list_left_padding
                anchors.verticalCenter: parent.verticalCenter
                font.family: FV.FontIcon
                font.pixelSize: 22
                text: FV.Search
                color: is_filter_active ? root.Material.accentColor : root.Material.secondaryTextColor

                Behavior on color {
                    ColorAnimation { duration: 200 }
                }
            }
            Item {
                anchors.left: search_icon.right
                anchors.leftMargin: m_const.main_list_left_padding / 2
                anchors.right: parent.right
                anchors.rightMargin: m_const.main_list_left_padding / 2
                anchors.verticalCenter: parent.verticalCenter
                height: filter_metrics.height + filter_metrics.descent

                FontMetrics {
                    id: filter_metrics
                    font: search_input.font
                }
                QuickPasteFilter {
                    id: search_input
                    objectName: "search_input"
                    anchors.fill: parent
                    filter_view: view
                    visible: root.getCurList() === view
                }
                QuickPasteFilter {
                    id: search_input_pin
                    objectName: "search_input_pin"
                    anchors.fill: parent
                    filter_view: view_pin
                    visible: root.getCurList() === view_pin
                    placeholderText: qsTranslate("Global", "Search pinned")
                }
            }
        }
        SwipeView {
            id: swipelayout
            objectName: "swipelayout"
            anchors.top: search_bar.bottom
            anchors.bottom: bottom_spacer.top
            x: container.border.width
            width: parent.width - 2 * container.border.width
            clip: true
            // Hidden by opacity, not visibility: a list that turns visible takes the
            // focus, which would take it from the search field being typed in.
            opacity: root.getCurList().all_hidden ? 0 : 1

            // The page view's highlight (an empty item) takes the width of the
            // page; grown at the view's resize speed, from nothing to the
            // window's width, it took 1.2 s of frames after the first show.
            Binding {
                target: swipelayout.contentItem
                property: "highlightResizeDuration"
                value: 0
            }

            // The keys go on to the list now shown.
            onCurrentIndexChanged: {
                if (root.isListFocused())
                    root.getCurList().forceActiveFocus()
            }

            QuickViewList {
                id: view
                objectName: "view"
                model: m_model
                onSigDbClicked: root.quickPaste()
            }
            QuickViewList {
                id: view_pin
                objectName: "view_pin"
                model: m_model_pin
                onSigDbClicked: root.quickPaste()
            }
        }
        PageIndicator {
            objectName: "page_indicator"
            anchors.bottom: swipelayout.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            count: swipelayout.count
            currentIndex: swipelayout.currentIndex
            interactive: false
        }
        Image {
            id: empty_image
            objectName: "empty_image"
            anchors.centerIn: swipelayout
            width: 72
            height: 72
            sourceSize: Qt.size(width, height)
            visible: swipelayout.opacity === 0
            // Read once it shows: most shows never need it.
            source: !visible ? "" : m_const.isDark ? "qrc:/logo/def_dark.png" : "qrc:/logo/def.png"
        }
        Item {
            id: bottom_spacer
            anchors.bottom: parent.bottom
            width: parent.width
            height: container.radius
        }
    }

    onVisibleChanged: {
        if (!visible) {
            search_input.clear()
            search_input_pin.clear()
            root.switchPageAtOnce(0)
        } else {
            getCurList().forceActiveFocus()
        }
        m_const.qp_wnd_visible = visible
        m_utilities.wndVisibleChanged(false, visible, root)
    }
    onActiveChanged: {
        if (!active && visible && Number(m_ini.getIni(m_ini.stack_qp_hide())) === CTypes.FocusLost)
            hide()
    }
}
