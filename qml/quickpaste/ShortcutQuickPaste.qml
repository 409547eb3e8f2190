import QtQuick 2.12
import QtQml 2.12

// The keys printed on the quick-paste rows: 1 .. 9 paste the first nine rows of
// the model, F1 .. F8 the rows that carry those labels.
Item {
    id: root
    signal sigQuickPasteIndex(int index)
    // F1 .. F8: number 1 .. 8.
    signal sigQuickPasteFunctionKey(int number)

    Instantiator {
        model: 9
        delegate: Shortcut {
            sequence: String(index + 1)
            onActivated: root.sigQuickPasteIndex(index)
        }
    }
    Instantiator {
        model: 8
        delegate: Shortcut {
            sequence: "F" + (index + 1)
            onActivated: root.sigQuickPasteFunctionKey(index + 1)
        }
    }
}
