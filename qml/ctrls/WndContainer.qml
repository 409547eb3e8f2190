import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Controls.Material.impl 2.5

// The background of a window. Only a frameless window with a drawn shadow
// (never on this desktop, where the window manager frames the window) keeps a
// margin for its shadow.
Rectangle {
    id: root
    property int shadow_len: m_const.isWin ? m_const.shadow_len : 0

    anchors.fill: parent
    anchors.margins: shadow_len
    color: Material.background
    layer.enabled: m_const.isWin
    layer.effect: ElevationEffect {
        elevation: 6
    }
}
