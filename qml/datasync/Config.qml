import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"

// The Connection dialog: this machine's address and password, and dialling
// another machine. While a dial is under way its one button cancels it; Escape
// closes it, cancelling a dial as that button does.
Dialog {
    id: root
    readonly property string btn_ok_text: qsTranslate("Global", "OK")

    function saveSettings() {
        m_ini.setIni(m_ini.connect_ip(), cr.ip_addr)
        savePassword()
    }
    function savePassword() {
        m_ini.setIni(m_ini.connect_local_pwd(), cl.pwd)
    }
    function isConnecting() {
        return cr.currentIndex !== 0
    }
    function switch2Connecting() {
        tab_bar.visible = false
        cr.currentIndex = 1
        btn.text = qsTranslate("Global", "Cancel")
    }
    function switch2Config() {
        m_connector.sigCancelConnect(cr.connecting_ip)
        tab_bar.visible = true
        cr.currentIndex = 0
        btn.text = btn_ok_text
    }
    function getBtn() {
        return btn
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    topPadding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tab_bar
            objectName: "config_tabs"
            Layout.fillWidth: true
            font.pixelSize: Theme.font_normal

            TabButton {
                id: tb_local
                objectName: "tab_local"
                text: qsTranslate("Connection", "Local")
            }
            TabButton {
                objectName: "tab_connect"
                text: qsTranslate("Connection", "Connect")
            }

            onCurrentIndexChanged: {
                if (currentIndex !== 1)
                    return
                root.savePassword()
                cr.focusAddress()
            }
        }
        SlidingPages {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            currentIndex: tab_bar.currentIndex

            ConfigLocal {
                id: cl
                objectName: "config_local"
            }
            ConfigRemote {
                id: cr
                objectName: "config_remote"
                onSigDoConnect: {
                    root.switch2Connecting()
                    m_connector.connect2Server(ip, pwd, port)
                }
            }
        }
    }

    footer: DialogButtonBox {
        topPadding: 0
        bottomPadding: 4
        font.pixelSize: Theme.font_normal
        alignment: Qt.AlignRight

        Button {
            id: btn
            objectName: "btn_config"
            flat: true
            text: root.btn_ok_text
            DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
            onClicked: {
                if (text !== root.btn_ok_text)
                    root.switch2Config()
                else
                    root.close()
            }
        }
    }

    onAboutToHide: {
        if (isConnecting())
            switch2Config()
    }

    Connections {
        target: m_connector
        function onSigConnectResult(is_ok, msg) {
            if (cr.currentIndex !== 1)
                return
            if (is_ok) {
                root.close()
                return
            }
            console.log("connect failed", msg)
            cr.connectFailed(msg)
        }
    }
}
