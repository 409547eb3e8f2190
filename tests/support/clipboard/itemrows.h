#pragma once

// Items as the program keeps them, for tests, their helper programs and the
// benchmarks: rows of the history and pin lists, and the list files the program writes.

#include "clipboard/cbdata.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class CCilpboardListModel;

// An item of a kind (a DisplayType, or any number a damaged file may hold) with its
// value and plain text; its identity is the MD5 of the value, as the recorder gives it.
CBData ItemRow(int type, const QVariant& val, const QString& plain);
CBData TextRow(const QString& text);
// Text items, newest first: pin marks them as rows of the pin list, and favourites gives
// a favourite number to its first rows.
QVector<CBData> TextRows(const QStringList& texts, bool pin = false, int favourites = 0);
CBData HtmlRow(const QString& html, const QString& plain);
CBData ColorRow(const QColor& colour);
// Files, named in the plain text by their paths as the recorder joins them.
CBData FileRow(const QStringList& paths);
// A picture item as the recorder keeps it: its PNG in the history folder, named by its identity.
CBData PictureRow(const QImage& image);
// The item of a picture by its identity, its PNG stored elsewhere (a peer's folder) or nowhere.
CBData PictureRow(const QString& md5);

// The plain texts of a list's rows, the ones a search hides included.
QStringList Plains(const CCilpboardListModel& model);
// The plain texts of a history file the program wrote, newest first.
QStringList HistoryTexts(const QString& file);
// A pin list file the program wrote, first row first: each row's text, followed by
// " #n" when it is favourite n.
QStringList PinTexts(const QString& file);
// Writes a history (pin false) or pin list file with the program's own writer.
void WriteListFile(const QString& file, const QVector<CBData>& rows, bool pin = false);
