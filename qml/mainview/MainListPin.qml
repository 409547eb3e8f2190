import QtQuick 2.12

// The pin list.
MainListLocal {
    id: root
}
