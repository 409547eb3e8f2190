#pragma once

#include "clipboard/cbdata.h"

class CCilpboardListModel;

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// Text items as the program keeps them, newest first: pin marks them as rows of
// the pin list, and favourites gives a favourite number to its first rows.
QVector<CBData> TextRows(const QStringList& texts, bool pin = false, int favourites = 0);
// A picture item as the recorder keeps it: its PNG in the history folder, named by its identity.
CBData PictureRow(const QImage& image);
// A files item of local paths, as copying them in a file manager makes it.
CBData FilesRow(const QStringList& paths);

// The plain texts of a list's rows, the ones a search hides included.
QStringList Plains(const CCilpboardListModel& model);
// The plain texts of a history file the program wrote, newest first.
QStringList HistoryTexts(const QString& file);
// A pin list file the program wrote, first row first: each row's text, followed by
// " #n" when it is favourite n.
QStringList PinTexts(const QString& file);
// Writes a history (pin false) or pin list file with the program's own writer.
void WriteListFile(const QString& file, const QVector<CBData>& rows, bool pin = false);
