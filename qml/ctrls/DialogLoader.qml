import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5

// One dialog of the main window, made when it opens and gone once it closes:
// centred over the window with the window dimmed behind it, and the keyboard
// back on the window's current list afterwards. The window that holds it gives
// `dialog_frame` (the frame the dimming covers) and `focusCurList()`.
Loader {
    id: root

    // A dialog opened from another one leaves the keyboard to that one.
    property bool return_focus: true

    // After the dialog is gone and the keyboard is back.
    signal dialogClosed()

    function run() {
        active = true
        item.open()
    }

    active: false

    Component {
        id: dimming
        OverlayCom {
            parent_dlg: root.ApplicationWindow.window.dialog_frame
        }
    }

    onLoaded: {
        var wnd = ApplicationWindow.window
        var dlg = item
        dlg.parent = Overlay.overlay
        // Material draws a dialog's shadow as a layer effect, which the software
        // scene graph cannot draw: the dialog's background would go with it.
        // There the dimmed window behind parts the dialog from it.
        dlg.Material.elevation = Qt.binding(function() {
            return wnd.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
        })
        dlg.Overlay.modal = dimming
        dlg.x = Qt.binding(function() { return Math.round((wnd.width - dlg.width) / 2) })
        dlg.y = Qt.binding(function() { return Math.round((wnd.height - dlg.height) / 2) })
    }
    // After the dialog's own handlers (the dialog connects them as it is made).
    Connections {
        target: root.item
        function onClosed() {
            root.active = false
            if (root.return_focus)
                root.ApplicationWindow.window.focusCurList()
            root.dialogClosed()
        }
    }
}
