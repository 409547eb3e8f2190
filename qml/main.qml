import QtQuick 2.12
import QtQuick.Controls 2.5

// The main window stays hidden until the main view is built; its completion
// restores both lists, which the program needs from its first moment.
ApplicationWindow {
    id: root
    objectName: "main_wnd"
    visible: false
    title: m_const.app_name

    Component.onCompleted: {
        m_cb.restoreFromFile()
    }
}
