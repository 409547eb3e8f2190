import QtQuick 2.12

// A dashed (or solid) line between two points.
Canvas {
    id: root
    property real start_x: 0
    property real start_y: 0
    property real end_x: width
    property real end_y: 0
    property bool is_dash: true
    property real line_width: 2
    property real dash_space: 8
    property color draw_color: "black"

    onAvailableChanged: requestPaint()
    onVisibleChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onStart_xChanged: requestPaint()
    onStart_yChanged: requestPaint()
    onEnd_xChanged: requestPaint()
    onEnd_yChanged: requestPaint()
    onIs_dashChanged: requestPaint()
    onDraw_colorChanged: requestPaint()
    onLine_widthChanged: requestPaint()
    onDash_spaceChanged: requestPaint()
    onPaint: {
        var ctx = getContext("2d")
        ctx.reset()
        ctx.lineWidth = line_width
        ctx.strokeStyle = draw_color
        if (is_dash)
            ctx.setLineDash([dash_space / line_width, dash_space / line_width])
        ctx.beginPath()
        ctx.moveTo(start_x, start_y)
        ctx.lineTo(end_x, end_y)
        ctx.stroke()
    }
}
