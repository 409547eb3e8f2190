import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "../FontVars.js" as FV

// The host switcher under the lists: this machine on top, the connected hosts
// (at most two) side by side below; shown only while a host is connected.
Item {
    id: root
    property int hei_single_line: 38
    property int hei_max: 2 * hei_single_line
    property alias btn_color: local_host.bg_color
    // Address -> the glyph of a file transfer running with that host.
    property var transfer_glyphs: ({})
    // Set while the switcher follows the main window, which switches its lists itself
    // (and while it is made: the lists come after it).
    property bool following: true
    property int host_count: 0
    signal sigSwitch2Ip(var ip)
    signal sigSwitch2Local()

    function hostButtons() {
        return [btn_1, btn_2]
    }
    function setupBtn(btn, index) {
        var ip = m_connector.getHostsIP(index)
        btn.text = m_connector.getHostsName(index)
        btn.enabled = m_connector.isInit(index)
        btn.tooltip_str = ip
        btn.icon_text = glyphOf(ip, m_connector.getHostsOs(index))
    }
    function glyphOf(ip, os) {
        return transfer_glyphs[ip] !== undefined ? transfer_glyphs[ip] : FV.getOSIcon(os)
    }
    function clearBtn(btn) {
        btn.text = ""
        btn.tooltip_str = ""
        btn.icon_text = ""
        btn.enabled = false
    }
    // The button that shows the host at ip, or null.
    function btnOf(ip) {
        var buttons = hostButtons()
        for (var i = 0; i < buttons.length; ++i) {
            if (ip !== "" && buttons[i].tooltip_str === ip)
                return buttons[i]
        }
        return null
    }
    function updateHostsNav() {
        var count = m_connector.getHostsCount()
        var shown = group.checkedButton === local_host ? "" : group.checkedButton.tooltip_str
        host_count = Math.min(count, 2)
        if (count === 0) {
            transfer_glyphs = {}
            clearBtn(btn_1)
            clearBtn(btn_2)
            local_host.checked = true
            return
        }
        if (count > 2)
            console.warn("updateHostsNav: more hosts than buttons", count)
        setupBtn(btn_1, 0)
        if (count === 1)
            clearBtn(btn_2)
        else
            setupBtn(btn_2, 1)
        // The host shown keeps its button checked wherever that now is; a host
        // that left gives the view back to this machine.
        if (shown !== "") {
            var btn = btnOf(shown)
            if (btn) {
                following = true
                btn.checked = true
                following = false
            } else {
                local_host.checked = true
            }
        }
    }
    function updateCurHostBtn(index) {
        var btn = [local_host, btn_1, btn_2][index]
        if (!btn)
            return
        following = true
        btn.checked = true
        following = false
    }
    function updateFileTransferState(is_sending, is_start, ip, file_path) {
        if (m_utilities.getFileName(file_path) === "history" || m_connector.getHostsCount() === 0)
            return
        var glyphs = transfer_glyphs
        if (is_start)
            glyphs[ip] = is_sending ? FV.Cloud_Sending : FV.Cloud_Download
        else
            delete glyphs[ip]
        transfer_glyphs = glyphs
        var btn = btnOf(ip)
        if (btn)
            btn.icon_text = glyphOf(ip, m_connector.getHostsOs(m_connector.getHostsIndex(ip)))
    }

    height: host_count === 0 ? 0 : hei_max
    visible: height !== 0
    clip: true

    ButtonGroup {
        id: group
        exclusive: true
        onCheckedButtonChanged: {
            if (root.following || !checkedButton)
                return
            if (checkedButton === local_host)
                root.sigSwitch2Local()
            else
                root.sigSwitch2Ip(checkedButton.tooltip_str)
        }
    }
    Column {
        anchors.fill: parent

        HostBtn {
            id: local_host
            objectName: "local_host"
            width: root.width
            height: root.hei_single_line
            is_local: true
            checked: true
            text: m_connector.getLocalName()
            ButtonGroup.group: group
        }
        Rectangle {
            width: root.width
            height: 1
            color: root.Material.dividerColor
        }
        Row {
            id: hosts_row
            width: root.width
            height: root.hei_single_line

            HostBtn {
                id: btn_1
                objectName: "btn_1"
                width: hosts_row.width - mid_line.width - btn_2.width
                height: parent.height
                bg_color: local_host.bg_color
                enabled: false
                ButtonGroup.group: group
                onSigDisconnect: m_connector.sigCloseConnection(tooltip_str)
            }
            Rectangle {
                id: mid_line
                objectName: "mid_line"
                width: root.host_count === 2 ? 1 : 0
                height: parent.height
                color: root.Material.dividerColor
            }
            HostBtn {
                id: btn_2
                objectName: "btn_2"
                width: root.host_count === 2 ? (hosts_row.width - 1) / 2 : 0
                height: parent.height
                bg_color: local_host.bg_color
                enabled: false
                ButtonGroup.group: group
                onSigDisconnect: m_connector.sigCloseConnection(tooltip_str)

                Behavior on width {
                    NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    Component.onCompleted: following = false
    onVisibleChanged: {
        if (visible) {
            local_host.checked = true
        } else {
            btn_1.icon_text = ""
            btn_2.icon_text = ""
        }
    }
}
