import QtQuick 2.12
import "../ctrls"
import "../FontVars.js" as FV

// Switches between the history and the pin list.
ListViewBtn {
    id: ctrl

    checkable: true
    text: FV.View_2_pin
    tooltip_str: checked ? qsTranslate("MainView", "Clipboard View") : qsTranslate("MainView", "Pin View")
}
