import QtQuick 2.12

// Stand-in until the host switcher lands: the interface the main window calls.
Item {
    id: root
    property int hei_single_line: 38
    property int hei_max: 2 * hei_single_line
    property color btn_color: "transparent"
    signal sigSwitch2Ip(var ip)
    signal sigSwitch2Local()

    function updateHostsNav() {
    }
    function updateCurHostBtn(index) {
    }
    function updateFileTransferState(is_sending, is_start, ip, file_path) {
    }

    height: 0
    visible: height !== 0
}
