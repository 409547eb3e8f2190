import QtQuick 2.12
import QtQuick.Controls 2.5

// A slider that shows its whole-number value while it is dragged.
Slider {
    id: root

    ToolTip {
        parent: root.handle
        visible: root.pressed
        text: parseInt(root.value)
    }
}
