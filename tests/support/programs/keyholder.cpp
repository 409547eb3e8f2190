// Another X client that holds a global key combination: registers the
// combination given as its argument, prints "held" or "refused", and keeps it
// until its standard input closes.
//
// With --probe first it only asks whether the combination is free: it holds the
// X server for the moment it takes the combination and lets it go, so a program
// grabbing the combination just then waits for it and is never refused because
// of the question.

#include "platform/qxtglobalshortcut.h"
#include "platform/x11/cx11connection.h"

#include "quitoninputclose.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {

bool FreeNow(const QKeySequence& keys)
{
    Display* display = X11().display();
    if (display == nullptr)
        return false;
    XGrabServer(display);
    bool held = false;
    {
        QxtGlobalShortcut shortcut;
        held = shortcut.setShortcut(keys);
    }
    XUngrabServer(display);
    XSync(display, False);
    return held;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--probe") == 0) {
        std::puts(FreeNow(QKeySequence(QString::fromLocal8Bit(argv[2]))) ? "held" : "refused");
        return 0;
    }
    QxtGlobalShortcut shortcut;
    const bool held = argc > 1 && shortcut.setShortcut(QKeySequence(QString::fromLocal8Bit(argv[1])));
    std::puts(held ? "held" : "refused");
    std::fflush(stdout);

    QuitOnInputClose();
    return QGuiApplication::exec();
}
