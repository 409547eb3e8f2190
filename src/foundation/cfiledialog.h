#pragma once

#include <QFileDialog>

// File dialogs that open where the user last chose a file.
class CFileDialog
{
public:
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, QFileDialog::Options options);
    static QString GetOpenFilePath(QWidget* parent, const QString& caption, const QString& filter,
                                   QFileDialog::Options options);
    static QString GetSaveDirPath(QWidget* parent, const QString& caption, const QString& file_name,
                                  const QString& filter, QString* selectedFilter, QFileDialog::Options options);
};
