import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5

// The dimmed background behind a modal dialog of the main window.
Rectangle {
    id: root
    property var parent_dlg

    anchors.fill: parent
    anchors.margins: parent_dlg ? parent_dlg.shadow_len : 0
    color: Material.backgroundDimColor

    Behavior on opacity {
        NumberAnimation { duration: 150 }
    }
}
