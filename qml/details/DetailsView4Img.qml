import QtQuick 2.12

// A picture item, which the title row's rotate button turns by quarter turns.
DetailsViewAbstract {
    id: root
    property url source
    // The title row's rotate button while this page shows.
    property var rotate_btn: null

    function isRotated() {
        return Math.round(img.rotation) % 360 !== 0
    }
    // The rotation as it is saved: a quarter turn multiple within 0 .. 270.
    function rotationDegrees() {
        return ((Math.round(img.rotation / 90) * 90) % 360 + 360) % 360
    }
    function updateSelectionData() {
        if (keepsViewState())
            model.updateSelection(md5, String(rotationDegrees()))
    }
    function updateSelectionUI() {
        if (!keepsViewState())
            return
        var degrees = parseInt(model.getSelection(index), 10)
        if (!isNaN(degrees))
            setRotation(((Math.round(degrees / 90) * 90) % 360 + 360) % 360)
    }
    // Turns the picture at once, without the animation.
    function setRotation(degrees) {
        if (rotation_ani.running)
            rotation_ani.complete()
        img.rotation = degrees
    }
    function rotateStep() {
        if (!rotation_ani.running) {
            rotation_ani.from = img.rotation
            rotation_ani.to = img.rotation + 90
            rotation_ani.start()
        }
        syncRotateBtn()
    }
    function syncRotateBtn() {
        if (rotate_btn)
            rotate_btn.checked = isRotated()
    }
    function takeRotateBtn(btn) {
        if (rotate_btn)
            rotate_btn.clicked.disconnect(rotateStep)
        rotate_btn = btn
        if (rotate_btn) {
            rotate_btn.clicked.connect(rotateStep)
            syncRotateBtn()
        }
    }

    Image {
        id: img
        objectName: "details_img"
        // A quarter-turned picture fits the page the other way round.
        readonly property bool sideways: Math.round(rotation / 90) % 2 !== 0
        readonly property int margin: root.is_selectable ? m_const.main_list_left_padding : 0

        anchors.centerIn: parent
        width: (sideways ? root.height : root.width) - 2 * margin
        height: (sideways ? root.width : root.height) - 2 * margin
        source: root.source
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: root.is_selectable ? Image.AlignHCenter : Image.AlignLeft
        asynchronous: !root.is_selectable
        smooth: true
        // Mipmaps only where the picture is drawn at half its size or less: making
        // them costs a first frame dearly on software OpenGL, and smooth scaling
        // draws milder reductions as well.
        mipmap: paintedWidth > 0 && paintedWidth * 2 <= sourceSize.width

        onSourceChanged: root.setRotation(0)
        onRotationChanged: root.syncRotateBtn()
    }
    RotationAnimation {
        id: rotation_ani
        target: img
        direction: RotationAnimation.Clockwise
        duration: 250
        easing.type: Easing.OutCubic
        alwaysRunToEnd: true
        onStopped: img.rotation = root.rotationDegrees()
    }
    Connections {
        target: m_utilities
        // Only the main window's preview turns; quick-paste rows share the hub.
        enabled: root.is_selectable
        function onSigDetailsPicRotate(btn) {
            root.takeRotateBtn(btn)
        }
    }

    Component.onDestruction: {
        updateSelectionData()
        if (rotate_btn)
            rotate_btn.clicked.disconnect(rotateStep)
    }
}
