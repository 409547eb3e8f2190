// A stand-in for the desktop's file manager on the test's session bus
// (org.freedesktop.FileManager1): prints "show <uri>" for every item that
// ShowItems is asked to show, then "done". Prints "ready" once it owns the name.

#include "quitoninputclose.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QStringList>

#include <cstdio>

class FileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId)
        for (const QString& uri : uris)
            std::printf("show %s\n", uri.toUtf8().constData());
        std::puts("done");
        std::fflush(stdout);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FileManager manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService("org.freedesktop.FileManager1"))
        return 1;
    std::puts("ready");
    std::fflush(stdout);

    QuitOnInputClose();
    return QCoreApplication::exec();
}

#include "filemanagerstub.moc"
