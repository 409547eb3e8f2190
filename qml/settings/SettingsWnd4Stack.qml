import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// The Clipboard page: history size, the three global shortcuts, the quick-paste
// rows and when the quick-paste window hides, and the key map.
ScrollView {
    id: root
    readonly property int row_height: 48
    // The global shortcuts, each in a field named by its settings key.
    readonly property var shortcuts: [
        {key: m_ini.key_show_clipboard(), label: qsTr("Show clipboard")},
        {key: m_ini.key_show_quick_paste(), label: qsTr("Show quick paste")},
        {key: m_ini.key_show_quick_paste_pin(), label: qsTr("Show quick pin")}
    ]
    // Every label as wide as the widest one, and a blank more.
    readonly property real label_width: widestLabel() + blank.advanceWidth(" ")
    readonly property int stored_count: parseInt(m_ini.getIni(m_ini.stack_max_item_count()))
    signal sigShowKeysDlg()

    function widestLabel() {
        var widest = Math.max(lbl_max.implicitWidth, lbl_item.implicitWidth, lbl_hide.implicitWidth)
        for (var i = 0; i < shortcut_rows.count; ++i) {
            var row = shortcut_rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.label_width)
        }
        return widest
    }
    function shortcutFields() {
        var fields = []
        for (var i = 0; i < shortcut_rows.count; ++i)
            fields.push(shortcut_rows.itemAt(i).field)
        return fields
    }
    // Two fields may not hold the same shortcut; empty fields hold none.
    function checkDuplicate(changed) {
        if (changed.text === "")
            return
        var fields = shortcutFields()
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i] !== changed && fields[i].text === changed.text) {
                changed.clear()
                changed.showNotice(qsTr("Duplicate shortcut."))
                return
            }
        }
    }
    // The count to store, or -1 to keep the stored one: only the user's move of
    // the slider changes it, so a stored count the slider cannot show (more than
    // it reaches) is kept as it is.
    function countToStore() {
        var count = parseInt(slider.value)
        return slider.moved_by_user && count !== root.stored_count ? count : -1
    }
    // How many rows of the history saving would cut.
    function rowsCutBySave() {
        var count = countToStore()
        return count === -1 ? 0 : Math.max(0, m_model.rowCount() - count)
    }
    function saveSettings() {
        var count = countToStore()
        if (count !== -1) {
            m_ini.setIni(m_ini.stack_max_item_count(), count)
            m_utilities.sigUpdateModelMaxCount(count)
        }
        m_ini.setIni(m_ini.stack_qp_hide(), hide_style.currentIndex)
        var fields = shortcutFields()
        for (var i = 0; i < fields.length; ++i)
            m_ini.setIni(fields[i].objectName, fields[i].text)
        m_ini.setIni(m_ini.stack_quickview_item_height(), item_height.getCurIndex())
    }

    clip: true
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    Component.onCompleted: contentItem.interactive = false

    FontMetrics {
        id: blank
        font.pixelSize: Theme.font_normal
    }

    Item {
        implicitWidth: root.availableWidth
        implicitHeight: rows.implicitHeight

        // The page does not flick: the wheel and the bar move it.
        MouseArea {
            anchors.fill: parent
            z: 1
            acceptedButtons: Qt.NoButton
            onWheel: {
                var bar = root.ScrollBar.vertical
                for (var notch = 0; notch < Math.abs(wheel.angleDelta.y) / 120; ++notch) {
                    if (wheel.angleDelta.y > 0)
                        bar.decrease()
                    else
                        bar.increase()
                }
            }
        }
        ColumnLayout {
            id: rows
            width: root.availableWidth - 24
            x: 24
            spacing: 0

            RowLayout {
                Layout.preferredHeight: root.row_height
                Label {
                    id: lbl_max
                    Layout.preferredWidth: root.label_width
                    text: qsTr("Max item count") + ":"
                    font.pixelSize: Theme.font_normal
                }
                CSlider {
                    id: slider
                    objectName: "max_item_count"
                    property bool moved_by_user: false
                    Layout.fillWidth: true
                    from: 10
                    to: 300
                    stepSize: 10
                    snapMode: Slider.SnapAlways
                    value: root.stored_count
                    onMoved: moved_by_user = true
                }
                Label {
                    objectName: "max_item_count_label"
                    Layout.preferredWidth: Math.max(36, implicitWidth)
                    text: slider.moved_by_user ? parseInt(slider.value) : root.stored_count
                    font.pixelSize: Theme.font_normal
                    color: root.Material.secondaryTextColor
                }
            }
            Repeater {
                id: shortcut_rows
                model: root.shortcuts

                RowLayout {
                    readonly property alias label_width: label.implicitWidth
                    readonly property alias field: field
                    Layout.preferredHeight: root.row_height
                    Label {
                        id: label
                        Layout.preferredWidth: root.label_width
                        text: modelData.label + ":"
                        font.pixelSize: Theme.font_normal
                    }
                    KeySequenceEdit {
                        id: field
                        objectName: modelData.key
                        Layout.preferredWidth: 200
                        text: String(m_ini.getIni(modelData.key))
                        onSigKeySequenceChanged: root.checkDuplicate(field)
                    }
                }
            }
            RowLayout {
                Layout.preferredHeight: root.row_height
                Label {
                    id: lbl_item
                    Layout.preferredWidth: root.label_width
                    text: qsTr("Quick paste item") + ":"
                    font.pixelSize: Theme.font_normal
                }
                QuickPasteItemHeightCtrl {
                    id: item_height
                    objectName: "item_height"
                    onSigClickedHeightChanged: m_ini.sigQuickpasteItemHeightChanged(height)
                    Component.onCompleted: setCurIndex(parseInt(m_ini.getIni(m_ini.stack_quickview_item_height())))
                }
            }
            RowLayout {
                Layout.preferredHeight: root.row_height
                Label {
                    id: lbl_hide
                    Layout.preferredWidth: root.label_width
                    text: qsTr("Hide quick paste view:")
                    font.pixelSize: Theme.font_normal
                }
                ComboBox {
                    id: hide_style
                    objectName: "qp_hide_style"
                    Layout.preferredWidth: 190
                    font.pixelSize: Theme.font_normal
                    model: [qsTr("Item pasted"), qsTr("Focus lost")]
                    currentIndex: parseInt(m_ini.getIni(m_ini.stack_qp_hide())) === 1 ? 1 : 0
                    // As the language's box: no shadow on the software scene graph.
                    Material.background: GraphicsInfo.api === GraphicsInfo.Software ? "transparent" : undefined
                    popup.background: PopupBackground {
                    }
                }
            }
            // A glyph before the text (BtnWithIcon cannot reach the Material theme yet).
            Button {
                id: btn_keyboard
                objectName: "btn_keyboard"
                Layout.preferredHeight: root.row_height
                flat: true
                text: qsTr("Keyboard")
                font.pixelSize: Theme.font_normal
                contentItem: Row {
                    spacing: 6

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: FV.Keyboard
                        font.family: FV.FontIcon
                        font.pixelSize: Theme.font_xxlarge
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: btn_keyboard.text
                        font: btn_keyboard.font
                    }
                }
                onClicked: root.sigShowKeysDlg()
            }
        }
    }
}
