import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import QtGraphicalEffects 1.12
import "ctrls"
import "FontVars.js" as FV

// The About dialog: logo, name, version and the maker's links.
Dialog {
    id: root
    readonly property string social_handle: "@varnekit"
    readonly property string contributor_name: "the Varnekit community"

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 16

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 10

        Image {
            id: logo
            objectName: "about_logo"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
            source: "qrc:/logo/256.png"
            sourceSize: Qt.size(192, 192)
            mipmap: true
            smooth: true

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (turn.running)
                        return
                    turn.to = mouse.x < width / 2 ? -360 : 360
                    turn.start()
                }
            }
            RotationAnimation {
                id: turn
                target: logo
                from: 0
                duration: 1800
                easing.type: Easing.OutBounce
                direction: RotationAnimation.Numerical
                onStopped: logo.rotation = 0
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: m_const.app_name
            font.pixelSize: 24
            font.bold: true
        }
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: ver_box.width
            implicitHeight: ver_box.height

            DropShadow {
                anchors.fill: ver_box
                source: ver_box
                radius: 6
                samples: 13
                verticalOffset: 1
                color: root.Material.dropShadowColor
            }
            Rectangle {
                id: ver_box
                width: ver_label.implicitWidth + 16
                height: ver_label.implicitHeight + 6
                radius: 3
                color: root.Material.accentColor

                Label {
                    id: ver_label
                    objectName: "about_version"
                    anchors.centerIn: parent
                    text: m_const.app_ver
                    font.pixelSize: Theme.font_small
                    color: "white"
                }
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("A decent stack\nA better clipboard manager")
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.font_normal
            color: root.Material.secondaryTextColor
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            spacing: 12

            AboutBtn {
                text: m_const.isChina ? FV.Weibo : FV.Twitter
                tooltip_str: root.social_handle
                onClicked: Qt.openUrlExternally(m_const.url_twitter)
            }
            AboutBtn {
                text: FV.About_email
                tooltip_str: qsTr("Contact")
                onClicked: Qt.openUrlExternally("mailto:" + m_const.url_emial_addr)
            }
            AboutBtn {
                text: FV.About_home
                tooltip_str: qsTr("Homepage")
                onClicked: Qt.openUrlExternally(m_const.url_home)
            }
            AboutBtn {
                text: FV.Dribble
                tooltip_str: qsTr("Designer")
                onClicked: Qt.openUrlExternally(m_const.url_designer)
            }
            AboutBtn {
                text: FV.Contributor
                tooltip_str: qsTr("Contributor") + " - " + root.contributor_name
            }
        }
    }
}
