import QtQuick 2.12

// The base of every preview page: which item of which list it shows.
Item {
    id: root
    property bool is_selectable: true
    property var model: null
    property int index: -1
    property string md5: ""

    // A page keeps its view state (selection, rotation) only for the user's own
    // lists, and only where the user can change it.
    function keepsViewState() {
        return is_selectable && model !== null && model !== undefined && model.isLocal()
    }
}
