// Another X client that holds a global key combination: registers the
// combination given as its argument, prints "held" or "refused", and keeps it
// until its standard input closes.

#include "platform/qxtglobalshortcut.h"

#include "quitoninputclose.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QxtGlobalShortcut shortcut;
    const bool held = argc > 1 && shortcut.setShortcut(QKeySequence(QString::fromLocal8Bit(argv[1])));
    std::puts(held ? "held" : "refused");
    std::fflush(stdout);

    QuitOnInputClose();
    return QGuiApplication::exec();
}
