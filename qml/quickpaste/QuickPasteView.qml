import QtQuick 2.12
import QtQuick.Window 2.12

// Stands in for the quick-paste window until its view is built: shows and hides
// on the controller's request.
Window {
    id: root
    objectName: "quick_paste_wnd"
    visible: false
    width: 500
    height: 600
    flags: Qt.WindowStaysOnTopHint | Qt.FramelessWindowHint

    function changeVisible(to_pin) {
        if (visible)
            hide()
        else
            show()
    }
}
