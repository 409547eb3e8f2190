import QtQuick 2.12

// Nothing to preview: the program's mark.
DetailsViewAbstract {
    id: root

    Image {
        objectName: "details_blank_logo"
        anchors.centerIn: parent
        width: 72
        height: 72
        sourceSize: Qt.size(width * 2, height * 2)
        fillMode: Image.PreserveAspectFit
        source: m_const.isDark ? "qrc:/logo/def_dark.png" : "qrc:/logo/def.png"
    }
}
