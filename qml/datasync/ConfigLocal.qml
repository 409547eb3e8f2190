import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// This machine: the address others dial, and the password they must give.
ColumnLayout {
    id: root
    property alias pwd: input_pwd.text

    // What the user sends to the other machine: the address, and the password when there is one.
    function connectionText() {
        var text = qsTranslate("Connection", "IP address:") + "  " + label_ip.text + "\n"
        if (pwd !== "")
            text += qsTranslate("Connection", "Password:") + "  " + pwd
        return text
    }

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        CAnimatedLineEdit {
            id: label_ip
            objectName: "label_ip"
            Layout.fillWidth: true
            readOnly: true
            text: m_connector.getLocalIP()
        }
        ListViewBtn {
            objectName: "btn_copy_ip"
            length: 36
            text: FV.Copy
            tooltip_str: qsTranslate("Connection", "Copy")
            onClicked: m_utilities.copyPlainText(root.connectionText())
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        CAnimatedLineEdit {
            id: input_pwd
            objectName: "input_pwd"
            Layout.fillWidth: true
            placeholderText: qsTranslate("Connection", "Password")
            echoMode: btn_eye.checked ? TextInput.Normal : TextInput.Password
            text: String(m_ini.getIni(m_ini.connect_local_pwd()))
        }
        ListViewBtn {
            id: btn_eye
            objectName: "btn_show_pwd"
            length: 36
            checkable: true
            text: FV.Eye
            tooltip_str: qsTranslate("Connection", "Visible")
        }
    }
    // The server admits nobody without a password.
    Label {
        objectName: "pwd_hint"
        Layout.fillWidth: true
        visible: input_pwd.text === ""
        text: qsTranslate("Connection", "Without a password no one can connect.")
        topPadding: 2
        font.pixelSize: Theme.font_small
        wrapMode: Text.Wrap
        color: root.Material.accentColor
    }
    Item {
        Layout.fillHeight: true
    }
}
