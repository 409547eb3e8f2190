import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"

// The progress of one file asked of a host. It closes itself when the file is
// in place; it can always be closed with Escape, and after a failure (or a host
// that never answers) also with a click outside. Closing it before the file is
// in place stops the download: the file goes to a temporary name beside the
// saving path until it is complete, and that goes with it.
Dialog {
    id: dlg
    property bool is_downloaded: false
    property string saving_path: ""
    property string ip_addr: ""
    property string file_name: ""
    // The host's path of the file.
    property string remote_path: ""
    property int currentBytes: 0
    // How long the host may take to start sending before the download counts as failed.
    property int answer_timeout: 30000

    // The transfer's reports name the file by where it is saved, which the save dialog may have renamed.
    function isMine(ip, name) {
        return ip === ip_addr && name === m_utilities.getFileName(saving_path)
    }
    function fail(why) {
        phase.state = "failed"
        tt.text = why
    }

    width: 200
    // A reason for a failure may need more lines than progress does.
    height: Math.max(80, implicitHeight)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 12

    onClosed: {
        if (!is_downloaded)
            m_connector.cancelDownload(ip_addr, remote_path, saving_path)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Label {
            id: tt
            objectName: "download_text"
            Layout.fillWidth: true
            font.pixelSize: Theme.font_normal
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        ProgressBar {
            id: pb
            objectName: "download_bar"
            Layout.fillWidth: true
            from: 0
            to: 100

            HoverHandler {
                id: bar_hover
            }
            ToolTip.text: Math.round(pb.value) + "%"
            ToolTip.visible: bar_hover.hovered && !pb.indeterminate
        }
    }

    Timer {
        id: rateTimer
        interval: 1000
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            var rate = dlg.currentBytes < 1024 * 1024 ? (dlg.currentBytes / 1024).toFixed(2) + "K/s"
                                                      : (dlg.currentBytes / 1024 / 1024).toFixed(2) + "M/s"
            tt.text = qsTranslate("Connection", "Downloading") + " - " + rate
            dlg.currentBytes = 0
        }
    }
    Timer {
        id: answerTimer
        objectName: "answer_timer"
        interval: dlg.answer_timeout
        running: dlg.visible && phase.state === "prep"
        onTriggered: dlg.fail(qsTranslate("Connection", "Download failed."))
    }

    Connections {
        target: m_connector
        function onSigFileDownloadProgress(file_name, ip, rate, readSize) {
            if (!dlg.isMine(ip, file_name) || phase.state === "failed")
                return
            phase.state = "dl"
            pb.value = rate
            dlg.currentBytes += readSize
        }
        function onSigFileDownloaded(file_path, ip) {
            if (!dlg.isMine(ip, m_utilities.getFileName(file_path)))
                return
            dlg.is_downloaded = true
            dlg.close()
        }
        function onSigFileDownloadErr(file_path, ip, why) {
            if (dlg.isMine(ip, m_utilities.getFileName(file_path)))
                dlg.fail(why)
        }
        function onSigCancelDownloadingFile(ip) {
            if (ip === dlg.ip_addr)
                dlg.fail(qsTranslate("Connection", "Download failed."))
        }
    }

    StateGroup {
        id: phase
        objectName: "download_phase"
        state: "prep"

        states: [
            State {
                name: "prep"
                PropertyChanges { target: tt; text: qsTranslate("Connection", "Preparing") }
                PropertyChanges { target: pb; indeterminate: true }
                PropertyChanges { target: rateTimer; running: false }
            },
            State {
                name: "dl"
                PropertyChanges { target: pb; indeterminate: false }
                PropertyChanges { target: rateTimer; running: true }
            },
            State {
                name: "failed"
                PropertyChanges { target: pb; visible: false }
                PropertyChanges { target: rateTimer; running: false }
                PropertyChanges { target: dlg; closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside }
            }
        ]
    }
}
