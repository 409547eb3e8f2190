import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// One short message: fades in, stays, fades out, then tells its manager it is done.
Rectangle {
    id: root
    readonly property int fade_time: 300
    readonly property int default_time: 3000
    readonly property int margin: 16
    property color text_color: "white"
    property bool is_finished: false
    property alias text: label.text

    function show(text, duration) {
        label.text = text
        var time = default_time
        if (duration !== undefined && duration !== null)
            time = Math.max(duration, 2 * fade_time)
        stay.duration = time - 2 * fade_time
        life.restart()
    }

    radius: 2
    opacity: 0
    implicitHeight: label.implicitHeight + 2 * label.anchors.margins

    Label {
        id: label
        anchors.fill: parent
        anchors.margins: root.margin
        color: root.text_color
        font.pixelSize: Theme.font_normal
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    SequentialAnimation {
        id: life
        NumberAnimation {
            target: root; property: "opacity"; to: 0.95
            duration: root.fade_time; easing.type: Easing.InOutQuad
        }
        PauseAnimation { id: stay }
        NumberAnimation {
            target: root; property: "opacity"; to: 0
            duration: root.fade_time; easing.type: Easing.InOutQuad
        }
        ScriptAction { script: root.is_finished = true }
    }
}
