// Another X client that holds a global key combination: registers the
// combination given as its argument, prints "held" or "refused", and keeps it
// until its standard input closes.

#include "platform/qxtglobalshortcut.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QxtGlobalShortcut shortcut;
    const bool held = argc > 1 && shortcut.setShortcut(QKeySequence(QString::fromLocal8Bit(argv[1])));
    std::puts(held ? "held" : "refused");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QGuiApplication::exec();
}
