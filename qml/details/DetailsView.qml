import QtQuick 2.12

// Stand-in until the preview lands: the interface the windows call, doing nothing.
Item {
    id: root
    property bool can_select: true

    function load(m, index) {
    }
    function clear() {
    }
}
