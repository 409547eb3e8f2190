import QtQuick 2.12
import QtQuick.Controls 2.5
import "../ctrls"

// The search field of one quick-paste list: every keystroke searches the list again.
TextField {
    id: ctrl
    // The QuickViewList the field searches.
    property var filter_view

    placeholderText: qsTranslate("Global", "Search")
    font.family: Theme.fontFamily(m_const)
    font.pixelSize: Theme.font_normal
    selectByMouse: true
    persistentSelection: true
    topPadding: 0
    bottomPadding: 0
    leftPadding: 6
    rightPadding: 6 + clear_btn.width
    background: Item {
    }

    TextFieldClearBtn {
        id: clear_btn
        objectName: "clear_btn"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }

    onTextChanged: filter_view.search(text)
}
