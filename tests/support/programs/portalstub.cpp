// A stand-in for the desktop's settings portal on the test's session bus:
// answers Read of "org.freedesktop.appearance" "color-scheme" with the value
// given as argument, and on each input line "set <n>" takes n as the new value
// and sends SettingChanged. Prints "ready" once it owns the name.

#include "quitoninputclose.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>

#include <cstdio>

class PortalSettings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit PortalSettings(uint value)
        : m_value(value)
    {
    }

    void set(uint value)
    {
        m_value = value;
        emit SettingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(m_value));
    }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (nameSpace != "org.freedesktop.appearance" || key != "color-scheme") {
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "no such setting");
            return QDBusVariant();
        }
        // The real portal wraps the value in one variant more.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_value)));
    }

signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    uint m_value;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PortalSettings settings(argc > 1 ? QByteArray(argv[1]).toUInt() : 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/portal/desktop", &settings,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService("org.freedesktop.portal.Desktop"))
        return 1;
    std::puts("ready");
    std::fflush(stdout);

    QuitOnInputClose([&settings](const QByteArray& line) {
        if (line.startsWith("set "))
            settings.set(line.mid(4).toUInt());
    });
    return QCoreApplication::exec();
}

#include "portalstub.moc"
