import QtQuick 2.12

// A column of toasts, newest on top; at most four at once.
ListView {
    id: root
    property int max_count: 4
    property color bg_color: "#222"
    property color text_color: "white"

    function show(text, duration) {
        toasts.insert(0, {"text": text, "duration": duration === undefined ? -1 : duration})
        if (toasts.count > max_count)
            toasts.remove(max_count)
    }

    height: 200
    interactive: false
    verticalLayoutDirection: ListView.TopToBottom
    spacing: 4
    model: ListModel {
        id: toasts
    }
    delegate: Toast {
        x: margin
        width: root.width - 2 * margin
        color: root.bg_color
        text_color: root.text_color
        Component.onCompleted: show(model.text, model.duration < 0 ? undefined : model.duration)
        onIs_finishedChanged: {
            if (is_finished && toasts.count > 0)
                toasts.remove(toasts.count - 1)
        }
    }

    displaced: Transition {
        NumberAnimation { properties: "x,y"; duration: 200; easing.type: Easing.OutCubic }
    }
}
