import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// Tells that a newer version exists and shows its release notes.
Dialog {
    id: root
    property string ver_num: ""
    property string relnote: ""
    signal sigUpdateConfirmed()

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("New verion(%1) is available!").arg(ver_num)

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: notes.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: VScrollBar {}

        TextEdit {
            id: notes
            objectName: "relnote"
            width: flick.width
            text: root.relnote
            textFormat: TextEdit.RichText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: root.font.family
            font.pixelSize: Theme.font_normal
            color: root.Material.foreground
            selectionColor: root.Material.accentColor
            onLinkActivated: Qt.openUrlExternally(link)
        }
    }

    footer: DialogButtonBox {
        font.pixelSize: Theme.font_normal
        alignment: Qt.AlignRight

        Button {
            objectName: "btn_download"
            text: qsTr("Download")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "btn_cancel"
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    onAccepted: root.sigUpdateConfirmed()
}
