// Real Qt file dialogs on the test's X server, answered from a timer while
// they run modally.
#include "foundation/cfiledialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Seen
{
    QString directory;
    QStringList selected;
};

// Answers the next modal file dialog: choose is empty to cancel it.
void AnswerNextDialog(const QString& choose, Seen* seen)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, choose, seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        seen->directory = dialog->directory().absolutePath();
        seen->selected = dialog->selectedFiles();
        if (choose.isEmpty()) {
            dialog->reject();
            return;
        }
        // A folder dialog answers with the folder it shows.
        if (QFileInfo(choose).isDir())
            dialog->setDirectory(choose);
        else
            dialog->selectFile(choose);
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    poll->start(20);
}

const QFileDialog::Options kOptions = QFileDialog::DontUseNativeDialog;

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void reopensWhereTheUserLastChose();
};

void TestFileDialog::reopensWhereTheUserLastChose()
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir().mkpath(root + "/a/b") && QDir().mkpath(root + "/c"));
    Seen seen;

    AnswerNextDialog(root + "/a/b/file.txt", &seen);
    QCOMPARE(CFileDialog::GetSaveDirPath(nullptr, "Save", "f.txt", QString(), nullptr, kOptions),
             root + "/a/b/file.txt");

    AnswerNextDialog(QString(), &seen);
    QCOMPARE(CFileDialog::GetOpenFilePath(nullptr, "Open", QString(), kOptions), QString());
    QCOMPARE(seen.directory, root + "/a/b");

    // A cancelled dialog changes nothing; a chosen folder remembers its parent.
    AnswerNextDialog(root + "/c", &seen);
    QCOMPARE(CFileDialog::GetExistingDirectory(nullptr, "Folder", kOptions | QFileDialog::ShowDirsOnly), root + "/c");
    QCOMPARE(seen.directory, root + "/a/b");

    AnswerNextDialog(QString(), &seen);
    CFileDialog::GetSaveDirPath(nullptr, "Save", "g.txt", QString(), nullptr, kOptions);
    QCOMPARE(seen.directory, root);
    QCOMPARE(seen.selected, QStringList{root + "/g.txt"});
}

QTEST_MAIN(TestFileDialog)
#include "tst_cfiledialog.moc"
