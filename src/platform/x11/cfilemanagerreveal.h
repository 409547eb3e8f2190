#pragma once

#include <QList>
#include <QUrl>

// Shows files in the desktop's file manager: selected through the freedesktop
// FileManager1 service, else their folder opened with xdg-open.
class CFileManagerReveal
{
public:
    // False when no local file was given or no file manager could be told.
    static bool reveal(const QList<QUrl>& urls);

private:
    static bool showItems(const QStringList& uris);
    static bool openFolder(const QString& folder);
};
