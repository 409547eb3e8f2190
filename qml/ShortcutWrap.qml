import QtQuick 2.12

// The in-window keys shared by the main window and the quick-paste window;
// each window decides what a signal does.
Item {
    id: root
    signal sigDel()
    signal sigCopy()
    signal sigPin()
    signal sigFind()
    signal sigPreference()
    signal sigClose()
    signal sigConnection()
    signal sigDelAll()
    signal sigInfo()
    signal sigKeyLeftRight(var to_right)
    signal sigMoveCurItem(var is_up)
    signal sigMoveCurItemPage(var is_up)
    signal sigSwitchWndFocus()

    Shortcut {
        objectName: "sc_switch_focus"
        sequence: "Tab"
        autoRepeat: false
        onActivated: root.sigSwitchWndFocus()
    }
    Shortcut {
        objectName: "sc_close"
        sequences: ["Ctrl+W", "Ctrl+H", "Esc"]
        autoRepeat: false
        onActivated: root.sigClose()
    }
    Shortcut {
        objectName: "sc_info"
        sequence: "Ctrl+I"
        autoRepeat: false
        onActivated: root.sigInfo()
    }
    Shortcut {
        objectName: "sc_del"
        sequence: m_const.sc_del_item
        autoRepeat: false
        onActivated: root.sigDel()
    }
    Shortcut {
        objectName: "sc_del_all"
        sequence: m_const.sc_rm_model_data
        autoRepeat: false
        onActivated: root.sigDelAll()
    }
    Shortcut {
        objectName: "sc_copy"
        sequence: m_const.sc_activate_item
        autoRepeat: false
        onActivated: root.sigCopy()
    }
    Shortcut {
        objectName: "sc_connection"
        sequence: m_const.sc_connector
        onActivated: root.sigConnection()
    }
    Shortcut {
        objectName: "sc_find"
        sequence: StandardKey.Find
        onActivated: root.sigFind()
    }
    // X11 gives StandardKey.Preferences no binding, so the settings key is spelled out.
    Shortcut {
        objectName: "sc_preference"
        sequence: "Ctrl+,"
        onActivated: root.sigPreference()
    }
    Shortcut {
        objectName: "sc_pin"
        sequences: [m_const.sc_pin_item_return, m_const.sc_pin_item_enter]
        autoRepeat: false
        onActivated: root.sigPin()
    }
    Shortcut {
        objectName: "sc_move_up"
        sequences: ["W", StandardKey.MoveToPreviousLine]
        onActivated: root.sigMoveCurItem(true)
    }
    Shortcut {
        objectName: "sc_move_down"
        sequences: ["S", StandardKey.MoveToNextLine]
        onActivated: root.sigMoveCurItem(false)
    }
    Shortcut {
        objectName: "sc_page_up"
        sequence: StandardKey.MoveToPreviousPage
        onActivated: root.sigMoveCurItemPage(true)
    }
    Shortcut {
        objectName: "sc_page_down"
        sequence: StandardKey.MoveToNextPage
        onActivated: root.sigMoveCurItemPage(false)
    }
    Shortcut {
        objectName: "sc_right"
        sequences: [m_const.sc_switch2pin, "D"]
        autoRepeat: false
        onActivated: root.sigKeyLeftRight(true)
    }
    Shortcut {
        objectName: "sc_left"
        sequences: [m_const.sc_switch2cb, "A"]
        autoRepeat: false
        onActivated: root.sigKeyLeftRight(false)
    }
}
