import QtQuick 2.12
import CTypes 1.0

// The preview of one item, by its kind: the large, selectable preview of the
// main window, or the compact one of a quick-paste row (can_select false).
Item {
    id: root
    property bool can_select: true
    readonly property string blank_page: "qrc:/qml/details/DetailsView4Blank.qml"
    readonly property string loading_page: "qrc:/qml/details/DetailsViewLoading.qml"

    function load(m, index) {
        var type = m.getType(index)
        var md5 = m.getMd5(index)
        var value = m.getVal(index)
        var props = {"model": m, "index": index, "md5": md5, "is_selectable": can_select}
        var source = ""
        var download = false
        switch (type) {
        case CTypes.Urls:
            source = "qrc:/qml/details/DetailsView4UrlsLocal.qml"
            props.urls = value
            break
        case CTypes.Image:
            if (m.isLocal() || m.isImgExists(md5)) {
                source = "qrc:/qml/details/DetailsView4Img.qml"
                props.source = m.getImgUrl(md5)
            } else {
                source = loading_page
                download = true
            }
            break
        case CTypes.Color:
            source = "qrc:/qml/details/DetailsView4Color.qml"
            props.bg_color = value
            break
        case CTypes.Html:
        case CTypes.Text:
            source = "qrc:/qml/details/DetailsView4Text.qml"
            props.is_rich_text = type === CTypes.Html
            props.text = value
            break
        default:
            return
        }
        show(source, props)
        if (download)
            m_connector.downloadImg(m.getIp(), md5)
        if (loaded_details.item && loaded_details.item.updateSelectionUI)
            loaded_details.item.updateSelectionUI()
    }
    function clear() {
        show(blank_page, {"is_selectable": can_select})
    }
    // The page that goes saves its view state first, whatever replaces it.
    function show(source, props) {
        var page = loaded_details.item
        if (page && page.updateSelectionData)
            page.updateSelectionData()
        // A loader keeps a page of the same source: empty it, so the new one is built.
        if (String(loaded_details.source) === source)
            loaded_details.source = ""
        loaded_details.setSource(source, props)
    }
    // The loading page of the host picture a transfer signal is about, or null.
    function loadingPageFor(file_name, ip) {
        var page = loaded_details.item
        if (!page || String(loaded_details.source) !== loading_page || !page.model)
            return null
        return page.model.getIp() === ip && page.md5 + ".png" === file_name ? page : null
    }

    Loader {
        id: loaded_details
        objectName: "loaded_details"
        anchors.fill: parent
        asynchronous: false

        onStatusChanged: {
            if (item)
                item.is_selectable = Qt.binding(function() { return root.can_select })
        }
    }
    Loader {
        id: loader_download
        // Pictures of a host's list arrive while the main window waits for them.
        active: root.can_select
        sourceComponent: Connections {
            target: m_connector
            function onSigFileDownloadProgress(file_name, ip, rate, readSize) {
                var page = root.loadingPageFor(file_name, ip)
                if (page)
                    page.pos = rate
            }
            function onSigFileDownloadErr(file_path, ip, why) {
                var page = root.loadingPageFor(m_utilities.getFileName(file_path), ip)
                if (page)
                    page.err = why
            }
            function onSigFileDownloaded(file_path, ip) {
                var page = root.loadingPageFor(m_utilities.getFileName(file_path), ip)
                if (page)
                    root.load(page.model, page.index)
            }
        }
    }

    onVisibleChanged: {
        if (!visible && can_select)
            clear()
    }
}
