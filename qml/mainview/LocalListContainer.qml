import QtQuick 2.12
import QtQuick.Controls 2.5

// This machine's two lists: the history, with the pin list laid over it while shown.
StackView {
    id: root
    property var main_model
    property var pin_model
    property alias main_view: main_list

    function switchView(is_to_pin) {
        if (is_to_pin) {
            if (currentItem !== pin_list)
                push(pin_list)
        } else if (currentItem === pin_list) {
            pop()
        }
    }

    focusPolicy: Qt.NoFocus
    initialItem: main_list

    MainListLocal {
        id: main_list
        objectName: "main_list"
        model: root.main_model
    }
    MainListPin {
        id: pin_list
        objectName: "pin_list"
        model: root.pin_model
        visible: false
    }

    onCurrentItemChanged: m_utilities.sigUpdateDetails()
}
