import QtQuick 2.12

// Items laid out in wrapping rows, scrollable, with animated insertions and moves.
Flickable {
    id: root
    property alias model: repeater.model
    property alias delegate: repeater.delegate
    property alias count: repeater.count
    property alias spacing: flow.spacing
    property int currentIndex: -1

    contentWidth: width
    contentHeight: flow.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    onCountChanged: {
        if (currentIndex >= count)
            currentIndex = count - 1
    }

    Flow {
        id: flow
        width: root.width
        spacing: 8

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
        move: Transition {
            NumberAnimation { properties: "x,y"; duration: 200; easing.type: Easing.OutCubic }
        }

        Repeater {
            id: repeater
        }
    }
}
