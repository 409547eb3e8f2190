// Writes Qt messages through the program's logger into the file argv[1]:
//   log_probe PATH lines     a debug line, a warning line and a non-ASCII line
//   log_probe PATH fill N    N debug lines of 1000 characters
//   log_probe PATH fatal     a debug line, then a fatal message that ends the process
#include "foundation/logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    initLogger(args.value(1));
    if (args.value(2) == "fill") {
        const QString line(1000, 'x');
        const int count = args.value(3).toInt();
        for (int i = 0; i < count; ++i)
            qDebug().noquote() << line;
    } else if (args.value(2) == "fatal") {
        qDebug() << "debug line";
        qFatal("fatal line");
    } else {
        qDebug() << "debug line";
        qWarning() << "warning line";
        qDebug().noquote() << QString::fromUtf8("Gr\u00fc\u00dfe \u2013 \u65e5\u672c\u8a9e \u2713");
    }
    shutdownLogger();
    return 0;
}
