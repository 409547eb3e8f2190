import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "../ctrls"

// The interface language; each language is named in its own words.
ComboBox {
    id: root

    // The stored choice: "" and "en" are English, an unknown name falls back to it.
    function storedIndex() {
        var stored = String(m_ini.getIni(m_ini.app_i18n()))
        for (var i = 0; i < languages.count; ++i) {
            if (languages.get(i).qm === stored)
                return i
        }
        return 0
    }
    function currentQm() {
        return languages.get(currentIndex).qm
    }
    function saveSettings() {
        m_ini.setIni(m_ini.app_i18n(), currentQm())
    }

    textRole: "key"
    font.pixelSize: Theme.font_normal
    model: ListModel {
        id: languages
        ListElement { key: "English"; qm: "en" }
        ListElement { key: "简体中文"; qm: "zh_CN" }
    }
    delegate: ItemDelegate {
        width: root.popup.width
        height: 48
        text: model.key
        font.pixelSize: Theme.font_large
        highlighted: root.highlightedIndex === index
        Material.foreground: root.currentIndex === index ? root.Material.accentColor : undefined
    }

    // The software scene graph cannot draw the box's shadow, a layer effect that would take the box's ripple with it.
    Material.background: GraphicsInfo.api === GraphicsInfo.Software ? "transparent" : undefined
    popup.background: PopupBackground {
    }

    Component.onCompleted: currentIndex = storedIndex()
}
