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
        return group.checkedButton ? group.checkedButton.item_height : segment_repeater.itemAt(0).item_height
    }
    function setCurIndex(height) {
        var fallback = null
        for (var i = 0; i < segment_repeater.count; ++i) {
            var segment = segment_repeater.itemAt(i)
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

        Repeater {
            id: segment_repeater
            // The texts are translated where they show.
            model: [{ "name": "height_small", "text": QT_TRANSLATE_NOOP("SettingsWnd4Stack", "Small") },
                    { "name": "height_normal", "text": QT_TRANSLATE_NOOP("SettingsWnd4Stack", "Normal") },
                    { "name": "height_medium", "text": QT_TRANSLATE_NOOP("SettingsWnd4Stack", "Medium") },
                    { "name": "height_large", "text": QT_TRANSLATE_NOOP("SettingsWnd4Stack", "Large") }]

            QuickPasteItemHeightCtrlImp {
                objectName: modelData.name
                item_height: Theme.quick_paste_row_heights[index]
                text: qsTranslate("SettingsWnd4Stack", modelData.text)
                ButtonGroup.group: group
                onClicked: root.sigClickedHeightChanged(item_height)
            }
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
