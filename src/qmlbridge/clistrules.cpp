/*
 * Answers from its arguments alone, storing nothing: the list Left or Right reaches, and what
 * deleting a row comes to.
 */
#include "qmlbridge/clistrules.h"

int CListRules::nextList(int from, int hosts, bool to_right) const
{
    // With two hosts, last is 3, so Right from 3 and Left from History both give NoList.
    const int last = FirstHost + hosts - 1;
    if (from < History || from > last)
        return NoList;
    if (to_right)
        return from < last ? from + 1 : NoList;
    return from > History ? from - 1 : NoList;
}

int CListRules::deletion(bool local_view, bool pin_list, int row, int favourite) const
{
    if (!local_view)
        return RefuseRemote;
    if (row < 0)
        return DeleteNothing;
    if (pin_list)
        return favourite != -1 ? AskFavourite : DeletePin;
    return row == 0 ? DeleteTopRow : DeleteRow;
}
