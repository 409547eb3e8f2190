import QtQuick 2.12
import QtQuick.Layouts 1.12

// The pages of a dialog's tabs, one shown at a time: the page coming in slides
// from the side of its tab. The pages are declared inside it; bind currentIndex
// to the tab bar's.
Item {
    id: root
    default property alias pages: stack.data
    property alias currentIndex: stack.currentIndex
    readonly property int slide_duration: 150

    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight
    clip: true

    StackLayout {
        id: stack
        property int shown_index: 0

        anchors.fill: parent
        transform: Translate {
            id: shift
        }

        // The page shown before is hidden at once; only the one coming in moves.
        onCurrentIndexChanged: {
            slide.from = currentIndex < shown_index ? -width : width
            shown_index = currentIndex
            slide.restart()
        }
    }
    NumberAnimation {
        id: slide
        target: shift
        property: "x"
        to: 0
        duration: root.slide_duration
        easing.type: Easing.OutCubic
    }
}
