/*
 * Sets the platform, high-DPI scaling, alpha buffer and style before any application object
 * exists, then runs the program through Exec. When Exec asks for a restart it starts the
 * companion, and it logs the exit code last.
 */
#include "app/entry.h"
#include "foundation/logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char** argv)
{
    PreferX11Platform();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QQuickWindow::setDefaultAlphaBuffer(true);
    QQuickStyle::setStyle("Material");

    int ret = 0;
    if (Exec(argc, argv, ret)) {
        const bool started = StartCompanion(OwnProgramPath(argv[0]));
        qDebug() << kLogMarker << "restart" << started;
    }
    qDebug() << kLogExit << ret << "\n\n";
    // Singletons outlive main: nothing may log into a logger already torn down.
    shutdownLogger();
    return ret;
}
