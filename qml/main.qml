import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import CTypes 1.0
import "ctrls"
import "mainview"
import "details"
import "datasync"
import "settings"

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
        // A hidden window lays out nothing: it loads the preview when it shows.
        if (!root.visible)
            return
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
        var list = lists_container.getCurList()
        var model = list.model
        var index = list.currentIndex
        var deletion = ListRules.deletion(lists_container.isLocalView(), model.isPin(), index, model.getFav(index))
        switch (deletion) {
        case ListRules.RefuseRemote:
            showToast(qsTranslate("MainView", "Cannot delete remote data."))
            return
        case ListRules.DeleteNothing:
            return
        case ListRules.AskFavourite:
            loader_confirm.run(qsTranslate("MainView", "You're deleting a favor item."), function(is_confirm) {
                if (is_confirm)
                    m_cb.pinRmItem(model, index)
            })
            return
        case ListRules.DeletePin:
            m_cb.pinRmItem(model, index)
            break
        case ListRules.DeleteRow:
        case ListRules.DeleteTopRow:
            model.removeItem(index)
            if (deletion === ListRules.DeleteTopRow)
                m_cb.syncModel2Clipboard()
            break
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
    // The list in view, as ListRules counts them.
    function curListNumber() {
        var model = lists_container.getCurModel()
        if (lists_container.isLocalView())
            return model.isPin() ? ListRules.Pins : ListRules.History
        var h = m_connector.getHostsIndex(model.getIp())
        return h < 0 ? ListRules.NoList : ListRules.FirstHost + h
    }
    function showListNumber(to) {
        if (to === ListRules.History || to === ListRules.Pins)
            switchView2Local(false, to === ListRules.History)
        else if (to !== ListRules.NoList)
            switchView2Remote(m_connector.getHostsIP(to - ListRules.FirstHost))
    }
    // Left and Right walk the row history, pins, host 0, host 1.
    function cycleLists(to_right) {
        if (!lists_container.isBusy())
            showListNumber(ListRules.nextList(curListNumber(), m_connector.getHostsCount(), to_right))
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

    // The frame the dimming behind a dialog covers.
    readonly property Item dialog_frame: main_box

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
    font.family: Theme.fontFamily(m_const)
    Material.theme: m_const.theme
    Material.accent: Theme.accent(m_const)
    Material.background: Theme.background(m_const)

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

    DialogLoader {
        id: loader_about
        objectName: "loader_about"
        sourceComponent: About {
            objectName: "dlg_about"
            width: m_const.wnd_min_width - 5 * m_const.shadow_len
            height: m_const.wnd_min_height - 6 * m_const.shadow_len
        }
    }
    DialogLoader {
        id: loader_settings
        objectName: "loader_settings"
        sourceComponent: SettingsWnd {
            objectName: "dlg_settings"
            width: m_const.wnd_min_width - 5 * m_const.shadow_len
            height: m_const.wnd_min_height - 5 * m_const.shadow_len
            onSigStackShowKeymapDlg: loader_keymap_dlg.run()
            onSigConfirmCut: loader_confirm.run(text, function(is_confirm) {
                // The dialog may have gone meanwhile (the window hid).
                var settings = loader_settings.item
                if (settings && is_confirm)
                    settings.accept()
                else if (settings)
                    settings.resumeAfterAsking()
            })
        }
    }
    DialogLoader {
        id: loader_config
        objectName: "loader_config"
        sourceComponent: Config {
            objectName: "dlg_config"
            width: m_const.wnd_min_width - 15 * m_const.shadow_len
            height: m_const.wnd_min_height - 12 * m_const.shadow_len
            onClosed: saveSettings()
        }
    }
    DialogLoader {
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
        sourceComponent: DownloadingProgress {
            objectName: "dlg_download"
        }
    }
    DialogLoader {
        id: loader_update
        objectName: "loader_update"
        function run(version_num, relnote_html) {
            active = true
            item.ver_num = version_num
            item.relnote = relnote_html
            item.open()
        }
        sourceComponent: UpdatesFoundDlg {
            objectName: "dlg_update"
            width: m_const.wnd_min_width - 7 * m_const.shadow_len
            height: m_const.wnd_min_height - 5 * m_const.shadow_len
            onSigUpdateConfirmed: m_updater.downloadNewVersion()
        }
    }
    DialogLoader {
        id: loader_confirm
        objectName: "loader_confirm"
        property string msg: ""
        property var func: null
        property bool confirmed: false
        function run(text, callback) {
            msg = text
            func = callback
            confirmed = false
            active = true
            item.open()
        }
        sourceComponent: Dialog {
            id: dlg_confirm
            objectName: "dlg_confirm"
            width: m_const.wnd_min_width - 15 * m_const.shadow_len
            height: m_const.wnd_min_height - 15 * m_const.shadow_len
            modal: true
            focus: true
            closePolicy: Popup.CloseOnEscape

            Label {
                objectName: "confirm_text"
                anchors.fill: parent
                text: loader_confirm.msg
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.font_large
            }

            footer: DialogButtonBox {
                height: 52
                font.pixelSize: Theme.font_normal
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

            onAccepted: loader_confirm.confirmed = true
        }
        onDialogClosed: {
            var callback = func
            func = null
            if (callback)
                callback(confirmed)
        }
    }
    DialogLoader {
        id: loader_msg
        objectName: "loader_msg"
        function run(msg, title, height) {
            active = true
            item.title = title
            item.info = msg
            item.height = height
            item.open()
        }
        sourceComponent: MsgBox {
            objectName: "dlg_msg"
            width: m_const.wnd_min_width - 15 * m_const.shadow_len
        }
    }
    DialogLoader {
        id: loader_keymap_dlg
        objectName: "loader_keymap_dlg"
        return_focus: false
        sourceComponent: KeymapDlg {
            objectName: "dlg_keymap"
        }
    }
    // The toasts show over the dialogs and their dimming: one raised while a
    // dialog is open is read in full. An item of the overlay, not a popup,
    // they leave clicks and hover to the rows under them.
    Item {
        id: toast_layer
        objectName: "toast_layer"
        parent: loader_toast.active ? root.overlay : root.contentItem
        x: main_box.x + lists_container.x
        y: main_box.y + title_bar.y + title_bar.height + 8
        z: 10
        width: lists_container.width
        height: loader_toast.item ? Math.min(loader_toast.item.contentHeight, loader_toast.item.height) : 0
        visible: loader_toast.active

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
            updateCurDetails()
            update()
        }
        m_utilities.wndVisibleChanged(true, visible, root)
    }
}
