import QtQuick 2.12
import QtQuick.Controls 2.5

// The lists side by side: this machine's lists first, then one page per connected host.
SwipeView {
    id: root

    function switch2LocalPin() {
        if (currentIndex === 0)
            lsv.switchView(true)
    }
    function switch2LocalMain() {
        if (currentIndex === 0)
            lsv.switchView(false)
    }
    function switch2Local(need2main) {
        currentIndex = 0
        if (need2main)
            lsv.switchView(false)
    }
    function switch2Ip(ip) {
        var index = m_connector.getHostsIndex(ip)
        if (index < 0)
            switch2Local(false)
        else
            currentIndex = index + 1
    }
    // Only a page the view shows is drawn. The software scene graph can draw a
    // page added while the lists are on screen past the view's clip, and the
    // page beside the one shown lies just past its edge: over the preview.
    function isInView(page) {
        var view = contentItem
        return page.x < view.contentX + view.width && page.x + page.width > view.contentX
    }
    function isConnectedIp(ip) {
        for (var j = 0; j < m_connector.getHostsCount(); ++j) {
            if (m_connector.getModel(j).getIp() === ip)
                return true
        }
        return false
    }
    function hasPageFor(ip) {
        for (var i = 1; i < count; ++i) {
            if (itemAt(i).model.getIp() === ip)
                return true
        }
        return false
    }
    function updatesHostsList() {
        if (m_connector.getHostsCount() === 0) {
            currentIndex = 0
            lsv.currentItem.forceActiveFocus()
            while (count > 1)
                removeItem(itemAt(count - 1))
            return
        }
        for (var i = count - 1; i >= 1; --i) {
            if (!isConnectedIp(itemAt(i).model.getIp()))
                removeItem(itemAt(i))
        }
        for (var j = 0; j < m_connector.getHostsCount(); ++j) {
            var host_model = m_connector.getModel(j)
            if (hasPageFor(host_model.getIp()))
                continue
            var component = Qt.createComponent("qrc:/qml/mainview/MainListLocal.qml")
            if (component.status !== Component.Ready) {
                console.trace()
                console.log("host list not created", component.errorString())
                continue
            }
            var page = component.createObject(root, {"model": host_model, "objectName": "host_list"})
            page.opacity = Qt.binding(function() { return root.isInView(page) ? 1 : 0 })
            addItem(page)
        }
    }
    function isBusy() {
        return currentIndex === 0 ? lsv.busy : false
    }
    function isLocalView() {
        return currentIndex === 0
    }
    function getLocalMainList() {
        return lsv.main_view
    }
    function getCurList() {
        return currentIndex === 0 ? lsv.currentItem : currentItem
    }
    function getCurModel() {
        return getCurList().model
    }

    interactive: false
    focusPolicy: Qt.NoFocus
    clip: true
    currentIndex: 0

    LocalListContainer {
        id: lsv
        objectName: "lsv"
        main_model: m_model
        pin_model: m_model_pin
        opacity: root.isInView(lsv) ? 1 : 0
    }
}
