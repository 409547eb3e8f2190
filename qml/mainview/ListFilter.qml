import QtQuick 2.12
import QtQuick.Controls 2.5
import "../FontVars.js" as FV

// The search row: one field per list (history, pins, each connected host), of
// which only the shown list's field is visible, and the history/pin switch.
Item {
    id: root
    signal filterLocalTextChanged(var is_main, var text)
    signal filterRemoteTextChanged(var text, var ip)
    signal sigSwitchViewBtnClicked(var is_pin_btn_checked)

    function hostFields() {
        return [loader_filter_1, loader_filter_2]
    }
    function curText() {
        if (filter_pin.visible)
            return filter_pin.text
        if (filter_main.visible)
            return filter_main.text
        var fields = hostFields()
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].active && fields[i].visible)
                return fields[i].item.text
        }
        return ""
    }
    // The text of the field that belongs to a list's model; "" when none does.
    function textOf(model) {
        if (model === m_model)
            return filter_main.text
        if (model === m_model_pin)
            return filter_pin.text
        var fields = hostFields()
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].active && fields[i].ip === model.getIp())
                return fields[i].item.text
        }
        return ""
    }
    function switch2Local(is2main) {
        pin_view_btn.opacity = 1
        pin_view_btn.checked = !is2main
        filter_main.visible = is2main
        filter_pin.visible = !is2main
        loader_filter_1.visible = false
        loader_filter_2.visible = false
    }
    function switch2Ip(ip) {
        pin_view_btn.opacity = 0
        filter_main.visible = false
        filter_pin.visible = false
        loader_filter_1.visible = loader_filter_1.active && loader_filter_1.ip === ip
        loader_filter_2.visible = loader_filter_2.active && loader_filter_2.ip === ip
    }
    // Matches the host fields to the connected hosts in their current order. A
    // field belongs to a host, so a host that moves up takes its search text along.
    function updateFilter() {
        var n = m_connector.getHostsCount()
        var texts = {}
        var shown_ip = ""
        var fields = hostFields()
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].active && fields[i].ip !== "") {
                texts[fields[i].ip] = fields[i].item.text
                if (fields[i].visible)
                    shown_ip = fields[i].ip
            }
        }
        for (i = 0; i < fields.length; ++i) {
            var field = fields[i]
            if (i >= n) {
                field.active = false
                field.visible = false
                field.ip = ""
                continue
            }
            var ip = m_connector.getHostsIP(i)
            field.ip = ip
            field.active = true
            field.item.text = texts.hasOwnProperty(ip) ? texts[ip] : ""
            field.visible = ip === shown_ip
        }
    }
    function clearFilter() {
        filter_main.clear()
        filter_pin.clear()
        var fields = hostFields()
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].active)
                fields[i].item.clear()
        }
    }
    function activeFilter() {
        if (filter_main.visible) {
            filter_main.forceActiveFocus()
            return
        }
        if (filter_pin.visible) {
            filter_pin.forceActiveFocus()
            return
        }
        var fields = hostFields()
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].active && fields[i].visible) {
                fields[i].item.forceActiveFocus()
                return
            }
        }
    }

    implicitWidth: 350

    Item {
        id: fields_area
        anchors.left: parent.left
        anchors.leftMargin: m_const.main_list_left_padding - 6
        anchors.right: pin_view_btn.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        height: filter_main.implicitHeight

        Search_Input_Win {
            id: filter_main
            objectName: "filter_main"
            anchors.fill: parent
            onTextChanged: root.filterLocalTextChanged(true, text)
        }
        Search_Input_Win {
            id: filter_pin
            objectName: "filter_pin"
            anchors.fill: parent
            visible: false
            placeholderText: qsTranslate("MainView", "Search pinned")
            onTextChanged: root.filterLocalTextChanged(false, text)
        }
        Loader {
            id: loader_filter_1
            objectName: "loader_filter_1"
            property string ip: ""
            anchors.fill: parent
            active: false
            visible: false
            sourceComponent: host_field
        }
        Loader {
            id: loader_filter_2
            objectName: "loader_filter_2"
            property string ip: ""
            anchors.fill: parent
            active: false
            visible: false
            sourceComponent: host_field
        }
        Component {
            id: host_field

            Search_Input_Win {
                objectName: "filter_host"
                // The loader holding this field names the host.
                readonly property string ip: parent ? parent.ip : ""
                placeholderText: qsTranslate("MainView", "Search") + " " + ip
                onTextChanged: root.filterRemoteTextChanged(text, ip)
            }
        }
    }
    PinSwitcher {
        id: pin_view_btn
        objectName: "pin_view_btn"
        anchors.right: parent.right
        anchors.rightMargin: m_const.main_list_left_padding / 2
        anchors.verticalCenter: parent.verticalCenter
        length: 40
        visible: opacity > 0
        onToggled: root.sigSwitchViewBtnClicked(checked)

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }
}
