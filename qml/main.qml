import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "ctrls"
import "mainview"
import "details"
import "datasync"
import "settings"
import "FontVars.js" as FV

// The main window: search row and item actions on top, the lists with the host
// switcher on the left, the preview of the current item on the right; it also
// hosts every dialog and the toasts.
ApplicationWindow {
    id: root

    function ensureVisible() {
        if (!visible) {
            switchView2Local(false, true)
            m_utilities.sigGotoFirstIndex4Main()
            visible = true
            showNormal()
        }
        update()
        raise()
        requestActivate()
    }
    function switchWndVisibility() {
        if (!visible) {
            ensureVisible()
        } else if (!active) {
            showNormal()
            raise()
            requestActivate()
        } else {
            visible = false
        }
    }
    function clearDetailsViewContents() {
        details_wnd.clear()
        ctrl_btns.clear()
    }
    function updateCurDetails() {
        clearDetailsViewContents()
        var list = lists_container.getCurList()
        if (!list || list.currentIndex === -1 || !list.model || list.currentIndex >= list.model.rowCount())
            return
        details_wnd.visible = true
        details_wnd.load(list.model, list.currentIndex)
        if (list.model.isLocal())
            ctrl_btns.load(list.model, list.currentIndex)
        else
            ctrl_btns.clear()
    }
    function focusCurList() {
        var list = lists_container.getCurList()
        if (list)
            list.forceActiveFocus()
    }
    function switchView2Local(reserve, is2main) {
        if (hosts_container.visible)
            hosts_container.updateCurHostBtn(0)
        // From a host's list the way back leads through this machine's page first.
        if (reserve || !lists_container.isLocalView())
            lists_container.switch2Local(false)
        if (!reserve && is2main)
            lists_container.switch2LocalMain()
        else if (!reserve)
            lists_container.switch2LocalPin()
        filter_box.switch2Local(!lists_container.getCurModel().isPin())
        focusCurList()
        updateCurDetails()
    }
    function switchView2Remote(ip) {
        hosts_container.updateCurHostBtn(m_connector.getHostsIndex(ip) + 1)
        lists_container.switch2Ip(ip)
        filter_box.switch2Ip(ip)
        focusCurList()
        updateCurDetails()
    }
    // The list a search field belongs to: the history, the pins, or a host's list.
    function filterList(model, text) {
        if (!model)
            return
        var list = lists_container.getCurList()
        if (list && list.model === model)
            list.currentIndex = -1
        model.filterText(text)
    }
    function hostModel(ip) {
        var index = m_connector.getHostsIndex(ip)
        return index < 0 ? null : m_connector.getModel(index)
    }
    function showToast(text, duration) {
        loader_toast.show(text, duration)
    }
    function showCounts() {
        var m = lists_container.getCurModel()
        var lines = [qsTranslate("MainView", "Count:") + " " + m.rowCount(),
                     qsTranslate("MainView", "Text:") + " " + m.getTextCount(),
                     qsTranslate("MainView", "Image:") + " " + m.getImgCount(),
                     qsTranslate("MainView", "Others:") + " " + m.getOthersCount()]
        loader_msg.run(lines.join("\n"), "", 150)
    }
    function deleteCurItem() {
        if (!lists_container.isLocalView()) {
            showToast(qsTranslate("MainView", "Cannot delete remote data."))
            return
        }
        var list = lists_container.getCurList()
        if (list.currentIndex === -1)
            return
        var model = list.model
        var index = list.currentIndex
        if (!model.isPin()) {
            var was_top = index === 0
            model.removeItem(index)
            if (was_top)
                m_cb.syncModel2Clipboard()
        } else if (model.getFav(index) !== -1) {
            loader_confirm.run(qsTranslate("MainView", "You're deleting a favor item."), function(is_confirm) {
                if (is_confirm)
                    m_cb.pinRmItem(model, index)
            })
            return
        } else {
            m_cb.pinRmItem(model, index)
        }
        clearDetailsViewContents()
    }
    function deleteAllItems() {
        if (!lists_container.isLocalView()) {
            showToast(qsTranslate("MainView", "Cannot delete remote data."))
            return
        }
        var model = lists_container.getCurModel()
        if (model.rowCount() === 0) {
            showToast(qsTranslate("MainView", "This list is empty."))
            return
        }
        loader_confirm.run(qsTranslate("MainView", "You're deleting all items."), function(is_confirm) {
            if (!is_confirm)
                return
            model.resetModelData()
            clearDetailsViewContents()
        })
    }
    // Left and Right walk the row history, pins, host 0, host 1.
    function cycleLists(to_right) {
        if (lists_container.isBusy())
            return
        var n = m_connector.getHostsCount()
        var model = lists_container.getCurModel()
        var local = lists_container.isLocalView()
        var h = local ? -1 : m_connector.getHostsIndex(model.getIp())
        if (to_right) {
            if (local && !model.isPin())
                switchView2Local(false, false)
            else if (local && n > 0)
                switchView2Remote(m_connector.getHostsIP(0))
            else if (h === 0 && n === 2)
                switchView2Remote(m_connector.getHostsIP(1))
        } else {
            if (local && model.isPin())
                switchView2Local(false, true)
            else if (h === 0)
                switchView2Local(false, false)
            else if (h === 1)
                switchView2Remote(m_connector.getHostsIP(0))
        }
    }
    function activateItem(m, index) {
        if (m.isLocal() && m.isPin()) {
            m_cb.copyPinItem2Main(index)
        } else if (m.isLocal()) {
            m.moveRow2Top(index)
        } else {
            m_cb.copyRemoteItem2Main(m, index)
            switchView2Local(false, true)
        }
    }
    function startDownload(ip, file_path) {
        var saving_path = m_utilities.getSavingPath(m_utilities.getFileName(file_path))
        if (saving_path !== "")
            loader_dl.run(ip, file_path, saving_path)
    }
    function closeDialog(loader) {
        if (loader.active && loader.item)
            loader.item.close()
    }

    // Material draws a dialog's shadow as a layer effect, which the software scene
    // graph cannot draw: the dialog's background would go with it. There the
    // dimmed window behind parts the dialog from it.
    readonly property int dialog_elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24

    objectName: "main_wnd"
    visible: false
    // The window manager draws the title bar here, so the window carries the program's name.
    title: m_const.app_name
    width: 820
    height: 580
    minimumWidth: m_const.wnd_min_width
    minimumHeight: m_const.wnd_min_height
    flags: m_const.isWin ? Qt.FramelessWindowHint | Qt.Window | Qt.WindowMinimizeButtonHint : Qt.Window
    color: m_const.isWin ? "transparent" : Material.background
    font.family: m_const.isChina ? FV.FontChina : FV.FontRoboto
    Material.theme: m_const.theme
    Material.accent: m_const.isDark ? m_const.color_accent_dark : Material.Pink
    Material.background: m_const.isDark ? m_const.color_background_dark : undefined

    Timer {
        id: timer_hidden
        interval: 1000
        repeat: false
        onTriggered: m_const.main_wnd_visible = root.visible
    }
    Fonts {
    }
    ShortcutWrap {
        id: key_wappers
        objectName: "key_wappers"

        onSigClose: root.switchWndVisibility()
        onSigPreference: loader_settings.run()
        onSigFind: filter_box.activeFilter()
        onSigConnection: loader_config.run()
        onSigSwitchWndFocus: {
            var list = lists_container.getCurList()
            if (list.activeFocus)
                filter_box.activeFilter()
            else
                list.forceActiveFocus()
        }
        onSigMoveCurItem: {
            var list = lists_container.getCurList()
            if (is_up)
                list.move2PrevRow()
            else
                list.move2NextRow()
        }
        onSigMoveCurItemPage: {
            var list = lists_container.getCurList()
            if (is_up)
                list.move2PrevPage()
            else
                list.move2NextPage()
        }
        onSigCopy: {
            var list = lists_container.getCurList()
            if (list.currentIndex !== -1)
                m_utilities.sigActivateItem(list.model, list.currentIndex)
        }
        onSigPin: {
            var list = lists_container.getCurList()
            if (list.model.isLocal() && !list.model.isPin() && list.currentIndex !== -1)
                m_cb.pinItem(list.currentIndex)
        }
        onSigInfo: root.showCounts()
        onSigDel: root.deleteCurItem()
        onSigDelAll: root.deleteAllItems()
        onSigKeyLeftRight: root.cycleLists(to_right)
    }

    WndContainer {
        id: main_box
        objectName: "main_box"

        MouseWndMover {
            anchors.fill: parent
            wnd_offset: main_box.shadow_len
            wnd_anchor: main_box
            wnd_move_target: root
        }
        Loader {
            id: loader_titlebar_mac
            // Room for the system's window buttons of a frameless title bar; the
            // window manager's frame has its own.
            active: false
            width: parent.width
            height: active ? 12 : 0
            sourceComponent: Rectangle {
                color: title_bar.color
            }
        }
        HalfRadiusRt {
            id: title_bar
            objectName: "title_bar"
            anchors.top: loader_titlebar_mac.bottom
            width: parent.width
            height: m_const.title_height
            radius: m_const.wnd_radius
            color: Qt.darker(root.Material.background, 1.05)

            ListFilter {
                id: filter_box
                objectName: "filter_box"
                width: implicitWidth
                height: parent.height

                onFilterLocalTextChanged: root.filterList(is_main ? m_model : m_model_pin, text)
                onFilterRemoteTextChanged: root.filterList(root.hostModel(ip), text)
                onSigSwitchViewBtnClicked: root.switchView2Local(false, !is_pin_btn_checked)
            }
            ControlsContainer {
                id: ctrl_btns
                objectName: "ctrl_btns"
                anchors.left: filter_box.right
                anchors.leftMargin: m_const.main_list_left_padding / 2
                anchors.right: loader_titlebar.left
                height: parent.height
            }
            Loader {
                id: loader_titlebar
                objectName: "loader_titlebar"
                // Loaded here too: a desktop without a tray host would otherwise
                // have no way to settings, connection, about and quit.
                active: true
                anchors.right: parent.right
                anchors.rightMargin: m_const.main_list_left_padding / 2
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: TitleBar {
                    onSigShowSettingsWnd: loader_settings.run()
                    onSigShowConnect: loader_config.run()
                    onSigShowBugReport: Qt.openUrlExternally(m_const.url_report_bug)
                    onSigShowAboutWnd: loader_about.run()
                    onSigCloseWnd: root.switchWndVisibility()
                }
            }
        }
        ListContainer {
            id: lists_container
            objectName: "lists_container"
            anchors.top: title_bar.bottom
            width: filter_box.width
            height: main_box.height - title_bar.y - title_bar.height - hosts_container.height

            onCurrentIndexChanged: root.updateCurDetails()
        }
        HostsContainer {
            id: hosts_container
            objectName: "hosts_container"
            anchors.top: lists_container.bottom
            width: lists_container.width
            btn_color: title_bar.color

            onSigSwitch2Local: root.switchView2Local(true)
            onSigSwitch2Ip: root.switchView2Remote(ip)
        }
        Rectangle {
            // Parts the lists from the preview.
            anchors.top: title_bar.bottom
            anchors.bottom: parent.bottom
            anchors.left: lists_container.right
            width: 1
            color: root.Material.dividerColor
        }
        DetailsView {
            id: details_wnd
            objectName: "details_wnd"
            anchors.top: title_bar.bottom
            anchors.bottom: parent.bottom
            anchors.left: lists_container.right
            anchors.leftMargin: 1
            anchors.right: parent.right
        }
    }

    Loader {
        id: loader_about
        objectName: "loader_about"
        function run() {
            active = true
            item.open()
        }
        active: false
        sourceComponent: About {
            objectName: "dlg_about"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            width: m_const.wnd_min_width - 5 * m_const.shadow_len
            height: m_const.wnd_min_height - 6 * m_const.shadow_len
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onClosed: {
                loader_about.active = false
                root.focusCurList()
            }
        }
    }
    Loader {
        id: loader_settings
        objectName: "loader_settings"
        function run() {
            active = true
            item.open()
        }
        active: false
        sourceComponent: SettingsWnd {
            objectName: "dlg_settings"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            width: m_const.wnd_min_width - 5 * m_const.shadow_len
            height: m_const.wnd_min_height - 5 * m_const.shadow_len
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onSigStackShowKeymapDlg: loader_keymap_dlg.run()
            onClosed: {
                loader_settings.active = false
                root.focusCurList()
            }
        }
    }
    Loader {
        id: loader_config
        objectName: "loader_config"
        function run() {
            active = true
            item.open()
        }
        active: false
        sourceComponent: Config {
            objectName: "dlg_config"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            width: m_const.wnd_min_width - 15 * m_const.shadow_len
            height: m_const.wnd_min_height - 12 * m_const.shadow_len
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onClosed: {
                saveSettings()
                loader_config.active = false
                root.focusCurList()
            }
        }
    }
    Loader {
        id: loader_dl
        objectName: "loader_dl"
        function run(ip, file_path, saving_path) {
            active = true
            item.saving_path = saving_path
            item.ip_addr = ip
            item.file_name = m_utilities.getFileName(file_path)
            item.remote_path = file_path
            item.open()
            m_connector.downloadFile(ip, file_path, saving_path)
        }
        active: false
        sourceComponent: DownloadingProgress {
            objectName: "dlg_download"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onClosed: {
                loader_dl.active = false
                root.focusCurList()
            }
        }
    }
    Loader {
        id: loader_update
        objectName: "loader_update"
        function run(version_num, relnote_html) {
            active = true
            item.ver_num = version_num
            item.relnote = relnote_html
            item.open()
        }
        active: false
        sourceComponent: UpdatesFoundDlg {
            objectName: "dlg_update"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            width: m_const.wnd_min_width - 7 * m_const.shadow_len
            height: m_const.wnd_min_height - 5 * m_const.shadow_len
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onSigUpdateConfirmed: m_updater.downloadNewVersion()
            onClosed: {
                loader_update.active = false
                root.focusCurList()
            }
        }
    }
    Loader {
        id: loader_confirm
        objectName: "loader_confirm"
        property string msg: ""
        property var func: null
        function run(text, callback) {
            msg = text
            func = callback
            active = true
            item.open()
        }
        active: false
        sourceComponent: Dialog {
            id: dlg_confirm
            objectName: "dlg_confirm"
            property bool is_confirm: false
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            width: m_const.wnd_min_width - 15 * m_const.shadow_len
            height: m_const.wnd_min_height - 15 * m_const.shadow_len
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            modal: true
            focus: true
            closePolicy: Popup.CloseOnEscape
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }

            Label {
                objectName: "confirm_text"
                anchors.fill: parent
                text: loader_confirm.msg
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
            }

            footer: DialogButtonBox {
                height: 52
                font.pixelSize: 14
                buttonLayout: m_const.isWin ? DialogButtonBox.WinLayout : DialogButtonBox.MacLayout

                Button {
                    objectName: "btn_ok"
                    text: qsTranslate("Global", "OK")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
                Button {
                    objectName: "btn_cancel"
                    text: qsTranslate("Global", "Cancel")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
            }

            onAccepted: is_confirm = true
            onClosed: {
                var callback = loader_confirm.func
                var confirmed = is_confirm
                loader_confirm.func = null
                loader_confirm.active = false
                root.focusCurList()
                if (callback)
                    callback(confirmed)
            }
        }
    }
    Loader {
        id: loader_msg
        objectName: "loader_msg"
        function run(msg, title, height) {
            active = true
            item.title = title
            item.info = msg
            item.height = height
            item.open()
        }
        active: false
        sourceComponent: MsgBox {
            objectName: "dlg_msg"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            width: m_const.wnd_min_width - 15 * m_const.shadow_len
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onClosed: {
                loader_msg.active = false
                root.focusCurList()
            }
        }
    }
    Loader {
        id: loader_keymap_dlg
        objectName: "loader_keymap_dlg"
        function run() {
            active = true
            item.open()
        }
        active: false
        sourceComponent: KeymapDlg {
            objectName: "dlg_keymap"
            parent: Overlay.overlay
            Material.elevation: root.dialog_elevation
            x: Math.round((root.width - width) / 2)
            y: Math.round((root.height - height) / 2)
            Overlay.modal: OverlayCom {
                parent_dlg: main_box
            }
            onClosed: loader_keymap_dlg.active = false
        }
    }
    // The toasts pop up over the dialogs and their dimming: one raised while a
    // dialog is open is read in full. Only as high as the toasts shown, it
    // takes no clicks from the list beside them.
    Popup {
        id: toast_popup
        objectName: "toast_popup"
        x: main_box.x + lists_container.x
        y: main_box.y + title_bar.y + title_bar.height + 8
        z: 10
        width: lists_container.width
        height: loader_toast.item ? Math.min(loader_toast.item.contentHeight, loader_toast.item.height) : 0
        padding: 0
        focus: false
        closePolicy: Popup.NoAutoClose
        visible: loader_toast.active
        enter: null
        exit: null
        background: null

        Loader {
            id: loader_toast
            objectName: "loader_toast"
            function show(text, duration) {
                active = true
                item.show(text, duration)
            }
            active: false
            width: parent.width
            sourceComponent: ToastManager {
                objectName: "toasts"
                bg_color: m_const.isDark ? "black" : "#cccccc"
                text_color: m_const.isDark ? "white" : "black"
                onCountChanged: {
                    if (count === 0)
                        loader_toast.active = false
                }
            }
        }
    }

    Connections {
        target: m_utilities
        function onSigUpdateDetails() {
            root.updateCurDetails()
        }
        function onSigClearDetails() {
            root.clearDetailsViewContents()
        }
        function onSigGotoFirstIndex4Main() {
            Qt.callLater(function() {
                var list = lists_container.getLocalMainList()
                if (list && list.count > 0) {
                    list.currentIndex = 0
                    list.move2StartRow()
                }
            })
        }
        function onSigActivateItem(m, index) {
            root.activateItem(m, index)
        }
        function onSigModelRowCountChanged(m) {
            if (filter_box.textOf(m) === "")
                return
            // The field may be emptied before the call runs (the window hides): its text then.
            Qt.callLater(function() {
                var text = filter_box.textOf(m)
                if (text !== "")
                    m.filterText(text)
            })
        }
        function onSigShowMainWnd() {
            root.switchWndVisibility()
        }
        function onSigMacMenuConnect() {
            root.ensureVisible()
            loader_config.run()
        }
        function onSigMacMenuPreference() {
            root.ensureVisible()
            loader_settings.run()
        }
        function onSigMacMenuAbout() {
            root.ensureVisible()
            loader_about.run()
        }
        function onSigMacMenuReport() {
            Qt.openUrlExternally(m_const.url_report_bug)
        }
        function onSigShowToast4Main(msg) {
            root.showToast(msg)
        }
        function onSigDownloadFile(ip, file_path) {
            root.startDownload(ip, file_path)
        }
    }
    Connections {
        target: m_updater
        function onSigFoundUpdates(version_num, relnote_html) {
            loader_update.run(version_num, relnote_html)
        }
        // The automatic check is the silent one: a machine without a network
        // would otherwise hear of it at every start.
        function onSigCheckFailed() {
            if (m_updater.is_user_required)
                root.showToast(qsTranslate("UpdatesFoundDlg", "Check for updates failed"))
        }
        function onSigNoUpdates() {
            if (m_updater.is_user_required)
                root.showToast(qsTranslate("UpdatesFoundDlg", "Latest version is installed"))
        }
    }
    Connections {
        target: m_connector
        function onSigUpdateConnection() {
            lists_container.updatesHostsList()
            hosts_container.updateHostsNav()
            filter_box.updateFilter()
        }
        function onSigStartServerFailed(why) {
            root.ensureVisible()
            loader_msg.run(qsTranslate("Connection", "Failed to accept remote connection.") + "\n" + why, "", 150)
        }
        function onSigConnectionErr(ip, why, is_server) {
            loader_msg.run(ip + "\n" + why, "", 150)
            if (loader_dl.active && (is_server || loader_dl.item.ip_addr === ip))
                loader_dl.item.close()
        }
        function onSigFileSendingStarted(file_path, ip) {
            hosts_container.updateFileTransferState(true, true, ip, file_path)
        }
        function onSigFileSent(file_path, ip) {
            hosts_container.updateFileTransferState(true, false, ip, file_path)
        }
        function onSigFileDownloadStarted(file_path, ip) {
            hosts_container.updateFileTransferState(false, true, ip, file_path)
        }
        function onSigFileDownloaded(file_path, ip) {
            hosts_container.updateFileTransferState(false, false, ip, file_path)
        }
        function onSigFileDownloadErr(file_path, ip, why) {
            hosts_container.updateFileTransferState(false, false, ip, file_path)
        }
    }

    Component.onCompleted: m_cb.restoreFromFile()
    // Shown from the tray menu, the window can come back active with the keyboard
    // nowhere: it goes to the current list then.
    onActiveChanged: {
        if (active && !activeFocusItem)
            focusCurList()
    }
    onVisibleChanged: {
        if (!visible) {
            filter_box.clearFilter()
            m_const.main_wnd_visible = false
            // Each dialog leaves through its own close path, which saves or restores what it must.
            if (loader_config.active && !loader_config.item.isConnecting())
                closeDialog(loader_config)
            closeDialog(loader_settings)
            closeDialog(loader_about)
            if (loader_titlebar.active && loader_titlebar.item)
                loader_titlebar.item.closeMenu()
        } else {
            timer_hidden.restart()
            update()
        }
        m_utilities.wndVisibleChanged(true, visible, root)
    }
}
