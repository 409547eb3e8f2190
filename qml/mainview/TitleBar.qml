import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import QtQuick.Layouts 1.12
import "../ctrls"
import "../FontVars.js" as FV

// The window's own menu (settings, connection, bug report, about, quit), for
// desktops where no tray icon offers them. The window manager's frame closes
// the window here, so the close button shows only on a frameless window.
RowLayout {
    id: root
    signal sigShowSettingsWnd()
    signal sigShowConnect()
    signal sigShowBugReport()
    signal sigShowAboutWnd()
    signal sigCloseWnd()

    function closeMenu() {
        menu.close()
    }

    spacing: 0

    ListViewBtn {
        id: btn_menu
        objectName: "btn_menu"
        length: 40
        text: FV.Menu
        tooltip_str: qsTranslate("MainView", "Menu")
        // The pointer stays on the button while the menu is open: its tip would lie over the menu.
        ToolTip.visible: hovered && !menu.visible
        onClicked: menu.open()

        Menu {
            id: menu
            objectName: "title_menu"
            x: btn_menu.width - width
            y: btn_menu.height
            width: 200
            font.pixelSize: Theme.font_large
            background: PopupBackground {
                implicitWidth: 200
                implicitHeight: menu.Material.menuItemHeight
                radius: 3
                elevation: menu.Material.elevation
            }

            MenuItem {
                objectName: "menu_settings"
                height: 48
                text: qsTranslate("MainView", "Settings")
                onTriggered: root.sigShowSettingsWnd()
            }
            MenuItem {
                objectName: "menu_connection"
                height: 48
                text: qsTranslate("MainView", "Connection")
                onTriggered: root.sigShowConnect()
            }
            MenuItem {
                objectName: "menu_report"
                height: 48
                text: qsTranslate("MainView", "Report a bug")
                onTriggered: root.sigShowBugReport()
            }
            MenuItem {
                objectName: "menu_about"
                height: 48
                text: qsTranslate("MainView", "About")
                onTriggered: root.sigShowAboutWnd()
            }
            MenuItem {
                id: item_quit
                objectName: "menu_quit"
                height: visible ? 48 : 0
                text: qsTranslate("MainView", "Quit")
                onTriggered: Qt.quit()
            }

            // Without the tray's menu this is the only way to quit. The icon may be
            // switched off and the tray host may come and go while running, so
            // each opening asks again.
            onAboutToShow: item_quit.visible = !m_tray.isReachable()
        }
    }
    ListViewBtn {
        objectName: "btn_close"
        length: 40
        visible: m_const.isWin
        text: FV.Close
        tooltip_str: qsTranslate("MainView", "Close")
        onClicked: root.sigCloseWnd()
    }
}
