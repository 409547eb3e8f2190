#pragma once

#include <QObject>

// The main window's rules for moving between its lists and deleting a row,
// apart from the views so that they can be checked without a window (QML
// singleton ListRules, module CTypes 1.0).
class CListRules : public QObject
{
    Q_OBJECT
public:
    explicit CListRules(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The lists in the order Left and Right walk them: the history, the pins,
    // then each connected host's list.
    enum List { NoList = -1, History = 0, Pins = 1, FirstHost = 2 };
    Q_ENUM(List)

    // What Ctrl+D on the current list comes to.
    enum Deletion {
        DeleteNothing, // no current row
        RefuseRemote, // a host's list is not ours to change
        DeleteRow, // a history row below the top
        DeleteTopRow, // the history's top row: the clipboard then takes the new top
        AskFavourite, // a favourite pin goes only after the user agrees
        DeletePin,
    };
    Q_ENUM(Deletion)

    // The list Right (or Left) leads to from `from` while `hosts` hosts are
    // connected; NoList where the walk ends.
    Q_INVOKABLE int nextList(int from, int hosts, bool to_right) const;

    // What deleting `row` (-1: none) of the list in view comes to; `favourite`
    // is the row's favourite number, -1 for none.
    Q_INVOKABLE int deletion(bool local_view, bool pin_list, int row, int favourite) const;
};
