import QtQuick 2.12

// Stand-in until the item action buttons land: the interface the main window calls.
Item {
    id: root

    function load(model, index) {
    }
    function clear() {
    }
}
