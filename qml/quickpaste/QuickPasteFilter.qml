import QtQuick 2.12
import QtQuick.Controls 2.5
import "../ctrls"
import "../FontVars.js" as FV

// The search field of one quick-paste list: every keystroke searches the list again.
TextField {
    id: ctrl
    // The QuickViewList the field searches.
    property var filter_view

    placeholderText: qsTranslate("Global", "Search")
    font.family: m_const.isChina ? FV.FontChina : FV.FontRoboto
    font.pixelSize: 14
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
