#pragma once

#include <QSet>
#include <QString>

// A history or pin file that cannot be read is put aside for the user rather than
// saved over. Its items may name pictures, so the pictures that existed when it was
// put aside are listed beside it and spared; every other picture nobody uses goes.

// Renames file to <file>.unreadable-<time> and lists the pictures of that moment beside
// it; the name it now has, or "" when it could not be renamed.
QString PutAsideUnreadableHistory(const QString& file);
// The names of the pictures spared for the files put aside in the history and pin folders.
QSet<QString> PicturesOfPutAsideHistories();
