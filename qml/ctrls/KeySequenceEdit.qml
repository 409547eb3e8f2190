import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Controls.Material 2.5
import "."

// Records a global shortcut from the keys pressed in it: modifiers and one key,
// each in the platform's own words, joined by "+". Backspace empties it.
TextField {
    id: root
    // A notice about the field's text (a refused duplicate), shown for a while.
    property string tooltip_str: ""
    readonly property bool notice_shown: ToolTip.visible
    signal sigKeySequenceChanged()

    function isModifierKey(key) {
        return key === Qt.Key_Control || key === Qt.Key_Meta || key === Qt.Key_Shift || key === Qt.Key_Alt
                // X11 reports the logo and AltGr keys on their own.
                || key === Qt.Key_Super_L || key === Qt.Key_Super_R || key === Qt.Key_AltGr
    }
    // The modifier's own text without the "+" Qt writes after a modifier.
    function modifierText(modifier) {
        var text = m_utilities.getPortableTextFromKey(modifier)
        return text.charAt(text.length - 1) === "+" ? text.slice(0, -1) : text
    }
    function sequenceOf(event) {
        var key_text = m_utilities.getPortableTextFromKey(event.key)
        if (key_text === "")
            return ""
        var parts = []
        var modifiers = [Qt.ControlModifier, Qt.MetaModifier, Qt.ShiftModifier, Qt.AltModifier]
        for (var i = 0; i < modifiers.length; ++i) {
            if (event.modifiers & modifiers[i])
                parts.push(modifierText(modifiers[i]))
        }
        parts.push(key_text)
        return parts.join("+")
    }
    // The window's one shared tool tip: a tool tip of each field's own would be
    // made and destroyed with every Settings dialog.
    function showNotice(text) {
        tooltip_str = text
        ToolTip.show(text, 3000)
    }

    readOnly: true
    selectByMouse: false
    placeholderText: qsTr("Global shortcut")
    font.pixelSize: Theme.font_normal
    horizontalAlignment: TextInput.AlignHCenter

    Keys.onPressed: {
        event.accepted = true
        if (event.key === Qt.Key_Backspace) {
            if (text !== "") {
                clear()
                sigKeySequenceChanged()
            }
            return
        }
        var held = event.modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.ShiftModifier | Qt.AltModifier)
        if (isModifierKey(event.key))
            return
        if (!held) {
            m_utilities.sigShowToast4Main(qsTr("Modifier key required."))
            return
        }
        var sequence = sequenceOf(event)
        if (sequence === "" || sequence === text)
            return
        text = sequence
        sigKeySequenceChanged()
    }
    onSelectedTextChanged: {
        if (selectedText !== "")
            deselect()
    }
}
