import QtQuick 2.12
import QtQuick.Controls 2.5
import CTypes 1.0
import "../ctrls"
import "../FontVars.js" as FV

// The title row's action buttons for the item that the preview shows: which
// buttons there are depends on the kind of item.
Item {
    id: root
    property var model: null
    property int index: -1
    property var value
    // The item as text: the plain rendering of rich text, else the text itself.
    property string plain: ""
    property bool is_html: false
    // What the e-mail and browser buttons open: the plain text without the
    // blanks around it, which the address tests look past too.
    readonly property string address: plain.trim()
    readonly property int btn_length: height

    function load(m, i) {
        clear()
        if (m.isPin())
            return
        model = m
        index = i
        value = m.getVal(i)
        var type = m.getType(i)
        var buttons = null
        switch (type) {
        case CTypes.Urls:
            buttons = urls_btns
            break
        case CTypes.Image:
            buttons = img_btns
            break
        case CTypes.Html:
        case CTypes.Text:
            is_html = type === CTypes.Html
            plain = is_html ? m_utilities.convertHtml2Plain(value) : value
            buttons = text_btns
            break
        default:
            return
        }
        loader_btns.sourceComponent = buttons
        loader_btns.active = true
    }
    function clear() {
        loader_btns.active = false
        loader_btns.sourceComponent = undefined
        model = null
        index = -1
        value = undefined
        plain = ""
        is_html = false
    }

    Loader {
        id: loader_btns
        objectName: "loader_btns"
        height: parent.height
        active: false
    }
    Component {
        id: urls_btns

        Row {
            ListViewBtn {
                objectName: "btn_reveal"
                length: root.btn_length
                tooltip_beside: true
                text: FV.Folder_open
                tooltip_str: m_const.isWin ? qsTr("Show in Explorer") : qsTr("Show in Finder")
                onClicked: m_utilities.revealInExplorer(root.model.getVal(root.index))
            }
            ListViewBtn {
                objectName: "btn_copy_img"
                length: root.btn_length
                tooltip_beside: true
                text: FV.Image
                tooltip_str: qsTr("Copy image")
                visible: m_utilities.isSinglePixUrl(root.value)
                onClicked: m_utilities.copyImgFromUrl(root.model, root.index)
            }
        }
    }
    Component {
        id: img_btns

        Row {
            ListViewBtn {
                id: btn_rotate
                objectName: "btn_rotate"
                length: root.btn_length
                tooltip_beside: true
                checkable: true
                text: FV.Rotate
                tooltip_str: qsTr("Rotate")
                // The picture page takes it from here.
                Component.onCompleted: m_utilities.sigDetailsPicRotate(btn_rotate)
            }
            ListViewBtn {
                objectName: "btn_quicklook"
                length: root.btn_length
                tooltip_beside: true
                text: FV.Eye
                tooltip_str: m_const.isWin ? qsTr("Open with tolan") : qsTr("Open with Quicklook")
                visible: m_const.tolan_path !== ""
                onClicked: m_utilities.quicklook(m_const.tolan_path, m_utilities.decodeLocalFileUrl(
                                                     root.model.getImgUrl(root.model.getMd5(root.index))))
            }
        }
    }
    Component {
        id: text_btns

        Row {
            ListViewBtn {
                objectName: "btn_copy_plain"
                length: root.btn_length
                tooltip_beside: true
                text: FV.PlainText
                tooltip_str: qsTr("Copy as plain text")
                visible: root.is_html
                onClicked: m_utilities.copyPlainText(m_utilities.convertHtml2Plain(root.value))
            }
            ListViewBtn {
                objectName: "btn_convert"
                length: root.btn_length
                tooltip_beside: true
                checkable: true
                text: FV.Convert2RichText
                tooltip_str: checked ? qsTr("Restore to plain text") : qsTr("Convert to rich text")
                visible: !root.is_html && m_utilities.isRichText(root.value)
                onClicked: m_utilities.sigDetailsTextPlain2Html(checked)
            }
            ListViewBtn {
                objectName: "btn_email"
                length: root.btn_length
                tooltip_beside: true
                text: FV.Email
                // Not made for a long text that is no address.
                tooltip_str: visible ? qsTr("Send emial to ") + root.address : ""
                visible: m_utilities.isEmailUrl(root.plain)
                onClicked: Qt.openUrlExternally("mailto:" + root.address)
            }
            ListViewBtn {
                objectName: "btn_browser"
                length: root.btn_length
                tooltip_beside: true
                text: FV.Browser
                tooltip_str: qsTr("Open with browser")
                visible: m_utilities.isWebUrl(root.plain)
                onClicked: Qt.openUrlExternally(root.address)
            }
        }
    }
}
