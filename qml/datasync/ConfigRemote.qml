import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// Dialling another machine: the form, then the dial under way, then why it failed.
StackLayout {
    id: sv
    // The address typed, when it is one that may be dialled.
    readonly property string ip_addr: ip_field.acceptableInput ? ip_field.text : ""
    property alias connecting_ip: ip_field.text
    signal sigDoConnect(var ip, var pwd, var port)

    function doConnect() {
        var ip = ip_addr
        if (ip === "") {
            ip_field.forceActiveFocus()
            m_utilities.sigShowToast4Main(qsTranslate("Connection", "IP address required."))
            return
        }
        var why = m_connector.isConnectable(ip)
        if (why !== "") {
            m_utilities.sigShowToast4Main(why)
            return
        }
        sigDoConnect(ip, pwd_field.text, "3859")
    }
    function focusAddress() {
        ip_field.forceActiveFocus()
    }
    function connectFailed(msg) {
        fail_text.text = msg
        currentIndex = 2
    }

    currentIndex: 0

    ColumnLayout {
        spacing: 0

        CAnimatedLineEdit {
            id: ip_field
            objectName: "ip_field"
            Layout.fillWidth: true
            placeholderText: qsTranslate("Connection", "IP address")
            inputMethodHints: Qt.ImhPreferNumbers
            // A dotted IPv4 address, but not 0.0.0.0 or this machine's loopback.
            validator: RegExpValidator {
                regExp: /^(?!0.0.0.0$)(?!127.0.0.1$)(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$/
            }
            text: String(m_ini.getIni(m_ini.connect_ip()))
            Keys.onReturnPressed: {
                if (acceptableInput)
                    sv.doConnect()
            }
            Keys.onEnterPressed: {
                if (acceptableInput)
                    sv.doConnect()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            CAnimatedLineEdit {
                id: pwd_field
                objectName: "pwd_field"
                Layout.fillWidth: true
                placeholderText: qsTranslate("Connection", "Password")
                echoMode: TextInput.Password
            }
            ListViewBtn {
                objectName: "btn_connect"
                length: 36
                text: FV.Connect
                tooltip_str: qsTranslate("Connection", "Connect")
                enabled: ip_field.acceptableInput
                onClicked: sv.doConnect()
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
    Item {
        objectName: "connecting_page"

        Column {
            anchors.centerIn: parent
            spacing: 12

            Label {
                objectName: "connecting_text"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTranslate("Connection", "Connecting")
                font.pixelSize: Theme.font_large
                font.capitalization: Font.AllUppercase
                color: sv.Material.secondaryTextColor
            }
            BusyIndicator {
                objectName: "connecting_busy"
                anchors.horizontalCenter: parent.horizontalCenter
                running: sv.currentIndex === 1
            }
        }
    }
    ScrollView {
        id: fail_view
        clip: true
        contentWidth: availableWidth

        TextArea {
            id: fail_text
            width: fail_view.availableWidth
            objectName: "fail_text"
            readOnly: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.font_normal
            background: null
        }
    }
}
