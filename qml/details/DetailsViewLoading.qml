import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "../ctrls"

// A host's picture on its way here: progress, or why it did not come.
DetailsViewAbstract {
    id: root
    // Percent received; below 0 while nothing is known yet.
    property int pos: -1
    property string err: ""

    ProgressBar {
        objectName: "details_loading_bar"
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.6, 320)
        from: 0
        to: 100
        value: Math.max(root.pos, 0)
        indeterminate: root.pos < 0
        visible: root.err === ""
    }
    Label {
        objectName: "details_loading_err"
        anchors.centerIn: parent
        width: parent.width - 2 * m_const.main_list_left_padding
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.font_xlarge
        color: root.Material.secondaryTextColor
        text: root.err
        visible: root.err !== ""
    }
}
