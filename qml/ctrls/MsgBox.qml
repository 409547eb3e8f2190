import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// A short message; Escape or a click outside closes it.
Dialog {
    id: root
    property string info: ""

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Flickable {
        id: flick
        objectName: "msg_flick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: info_text.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollIndicator.vertical: ScrollIndicator {}

        TextEdit {
            id: info_text
            objectName: "msg_info"
            width: flick.width
            // Centred vertically while the text is shorter than the dialog.
            topPadding: Math.max(0, (flick.height - contentHeight) / 2)
            text: root.info
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            font.family: root.font.family
            font.pixelSize: Theme.font_large
            color: root.Material.foreground
            selectionColor: root.Material.accentColor
        }
    }
}
