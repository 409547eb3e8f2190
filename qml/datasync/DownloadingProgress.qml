import QtQuick 2.12
import QtQuick.Controls 2.5

// Stand-in until the download dialog lands: the interface the main window calls.
Dialog {
    id: dlg
    property bool is_downloaded: false
    property string saving_path: ""
    property string ip_addr: ""
    property string file_name: ""
    property int currentBytes: 0

    width: 200
    height: 80
    modal: true
    closePolicy: Popup.NoAutoClose
}
