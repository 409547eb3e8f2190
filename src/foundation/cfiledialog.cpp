/*
 * Wraps the Qt file dialogs so each one opens in the remembered folder, which starts as the user's
 * download folder. Each non-empty choice moves that folder to the chosen file's folder for the
 * next dialog.
 */
#include "foundation/cfiledialog.h"

#include "foundation/common.h"

#include <QDir>

namespace {

// A cancelled dialog returns an empty path, which leaves the remembered folder as it was.
QString Remember(const QString& chosen)
{
    if (!chosen.isEmpty())
        GetAbsPath(chosen);
    return chosen;
}

} // namespace

QString CFileDialog::GetExistingDirectory(QWidget* parent, const QString& caption, QFileDialog::Options options)
{
    return Remember(QFileDialog::getExistingDirectory(parent, caption, RememberedDialogDir(), options));
}

QString CFileDialog::GetOpenFilePath(QWidget* parent, const QString& caption, const QString& filter,
                                     QFileDialog::Options options)
{
    return Remember(QFileDialog::getOpenFileName(parent, caption, RememberedDialogDir(), filter, nullptr, options));
}

QString CFileDialog::GetSaveDirPath(QWidget* parent, const QString& caption, const QString& file_name,
                                    const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    // The suggested file name is put inside the remembered folder, so the save dialog opens there
    // with the name already filled in.
    const QString start = QDir(RememberedDialogDir()).absoluteFilePath(file_name);
    return Remember(QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter, options));
}
