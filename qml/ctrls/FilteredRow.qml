import QtQuick 2.12

// A row of a CommonList, made for each row its search leaves: as wide as the
// list and as high as its rows, holding the list's own row item
// (sourceComponent), which reads the model's row from here.
Loader {
    // The CommonList the row belongs to.
    property Item list
    // The model's row (a row that leaves the view reads no role any more).
    readonly property int row: model.row === undefined ? -1 : model.row
    // How much of its height the row shows: less while it grows in or shrinks
    // away. It is drawn squeezed from the top rather than laid out lower, so the
    // view lays its rows out once for a change and does not lay out, or make
    // rows for, the room a row leaves while it grows.
    property real shown: 1

    objectName: "list_row"
    // (The list goes first when a window closes.)
    width: list ? list.width : 0
    height: list ? list.item_height : 0
    transform: Scale { yScale: shown }
}
