// Stands in for a program of the bundle. With the argument "--wait" it runs
// until it is terminated; otherwise it writes its arguments, one a line, to the
// file named by $VARNEKIT_TEST_RECORD (whole or not at all) and ends.
#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{"--wait"}) {
        for (;;)
            ::pause();
    }
    QSaveFile record(qEnvironmentVariable("VARNEKIT_TEST_RECORD"));
    if (!record.open(QIODevice::WriteOnly))
        return 1;
    record.write(("started\n" + args.join('\n')).toUtf8());
    return record.commit() ? 0 : 1;
}
