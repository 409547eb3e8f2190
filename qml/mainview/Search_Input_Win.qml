import QtQuick 2.12
import QtQuick.Controls 2.5
import "../ctrls"

// A search field of the main window.
CAnimatedLineEdit {
    id: root

    placeholderText: qsTranslate("MainView", "Search")
    leftPadding: 6
    rightPadding: 6 + clear_btn.width
    persistentSelection: true

    TextFieldClearBtn {
        id: clear_btn
        objectName: "clear_btn"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        target_field: root
    }
}
