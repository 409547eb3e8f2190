#include "platform/x11/cdarkmodeportal.h"

#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const char kService[] = "org.freedesktop.portal.Desktop";
const char kPath[] = "/org/freedesktop/portal/desktop";
const char kInterface[] = "org.freedesktop.portal.Settings";
const char kNameSpace[] = "org.freedesktop.appearance";
const char kKey[] = "color-scheme";
// A missing portal answers at once; a hanging one must not hold up the start.
constexpr int kReadTimeoutMs = 1000;

// Read wraps the value in one variant more than the signal does; accept both.
bool IsDarkValue(QVariant value)
{
    for (int depth = 0; depth < 3 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    return value.toUInt(&ok) == 1 && ok;
}

// The portal's settings interface: its D-Bus signal arrives as a signal of this
// class, so it is connected like any other, checked by the compiler.
class PortalSettings : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    PortalSettings(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(kService, kPath, kInterface, bus, parent)
    {
    }

signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

} // namespace

CDarkModePortal::CDarkModePortal(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The interface holds on to the session bus, which has to be let go before Qt's
    // D-Bus connections end with the application; this object may outlive it (the
    // system services are process-wide), so the interface goes with whichever ends first.
    auto* settings = new PortalSettings(bus, QCoreApplication::instance());
    m_settings = settings;
    connect(settings, &PortalSettings::SettingChanged, this, &CDarkModePortal::onSettingChanged);
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
    read << QString(kNameSpace) << QString(kKey);
    const QDBusMessage reply = bus.call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    m_available = true;
    m_dark = IsDarkValue(reply.arguments().first());
}

CDarkModePortal::~CDarkModePortal()
{
    delete m_settings;
}

void CDarkModePortal::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    if (nameSpace != kNameSpace || key != kKey)
        return;
    m_available = true;
    m_dark = IsDarkValue(value.variant());
    emit colorSchemeChanged(m_dark);
}

#include "cdarkmodeportal.moc"
