import QtQuick 2.12

// The keys printed on the quick-paste rows: 1 .. 9 paste the first nine rows of
// the model, F1 .. F8 the rows that carry those labels.
Item {
    id: root
    signal sigQuickPasteIndex(int index)
    signal sigQuickPasteIndexFunctionKey(string str)

    Shortcut {
        sequence: "1"
        onActivated: root.sigQuickPasteIndex(0)
    }
    Shortcut {
        sequence: "2"
        onActivated: root.sigQuickPasteIndex(1)
    }
    Shortcut {
        sequence: "3"
        onActivated: root.sigQuickPasteIndex(2)
    }
    Shortcut {
        sequence: "4"
        onActivated: root.sigQuickPasteIndex(3)
    }
    Shortcut {
        sequence: "5"
        onActivated: root.sigQuickPasteIndex(4)
    }
    Shortcut {
        sequence: "6"
        onActivated: root.sigQuickPasteIndex(5)
    }
    Shortcut {
        sequence: "7"
        onActivated: root.sigQuickPasteIndex(6)
    }
    Shortcut {
        sequence: "8"
        onActivated: root.sigQuickPasteIndex(7)
    }
    Shortcut {
        sequence: "9"
        onActivated: root.sigQuickPasteIndex(8)
    }
    Shortcut {
        sequence: "F1"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F2"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F3"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F4"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F5"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F6"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F7"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
    Shortcut {
        sequence: "F8"
        onActivated: root.sigQuickPasteIndexFunctionKey(sequence)
    }
}
