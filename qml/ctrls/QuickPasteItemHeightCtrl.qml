import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// Picks the row height of the quick-paste lists: four segments whose widths are
// the heights they stand for, with a bar under the chosen one.
Item {
    id: root
    // The height the quick-paste view shows for a stored value it does not offer.
    readonly property int default_height: Theme.quick_paste_row_height_default
    signal sigClickedHeightChanged(int height)

    function getCurIndex() {
        return group.checkedButton ? group.checkedButton.item_height : segments.children[0].item_height
    }
    function setCurIndex(height) {
        var fallback = null
        for (var i = 0; i < segments.children.length; ++i) {
            var segment = segments.children[i]
            if (segment.item_height === height) {
                segment.checked = true
                return
            }
            if (segment.item_height === default_height)
                fallback = segment
        }
        fallback.checked = true
    }

    implicitWidth: segments.width
    implicitHeight: segments.height + bar.height

    ButtonGroup {
        id: group
        exclusive: true
    }
    Row {
        id: segments

        QuickPasteItemHeightCtrlImp {
            objectName: "height_small"
            item_height: 48
            text: qsTranslate("SettingsWnd4Stack", "Small")
            ButtonGroup.group: group
            onClicked: root.sigClickedHeightChanged(item_height)
        }
        QuickPasteItemHeightCtrlImp {
            objectName: "height_normal"
            item_height: 74
            text: qsTranslate("SettingsWnd4Stack", "Normal")
            ButtonGroup.group: group
            onClicked: root.sigClickedHeightChanged(item_height)
        }
        QuickPasteItemHeightCtrlImp {
            objectName: "height_medium"
            item_height: 96
            text: qsTranslate("SettingsWnd4Stack", "Medium")
            ButtonGroup.group: group
            onClicked: root.sigClickedHeightChanged(item_height)
        }
        QuickPasteItemHeightCtrlImp {
            objectName: "height_large"
            item_height: 120
            text: qsTranslate("SettingsWnd4Stack", "Large")
            ButtonGroup.group: group
            onClicked: root.sigClickedHeightChanged(item_height)
        }
    }
    Rectangle {
        id: bar
        anchors.top: segments.bottom
        x: group.checkedButton ? group.checkedButton.x : 0
        width: group.checkedButton ? group.checkedButton.width : 0
        height: 3
        color: root.Material.accentColor

        Behavior on x {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on width {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
    }
}
