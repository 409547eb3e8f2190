#include "platform/x11/cdarkmodeportal.h"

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

} // namespace

CDarkModePortal::CDarkModePortal(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kService, kPath, kInterface, "SettingChanged", this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
    read << QString(kNameSpace) << QString(kKey);
    const QDBusMessage reply = bus.call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    m_available = true;
    m_dark = IsDarkValue(reply.arguments().first());
}

void CDarkModePortal::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    if (nameSpace != kNameSpace || key != kKey)
        return;
    m_available = true;
    m_dark = IsDarkValue(value.variant());
    emit colorSchemeChanged(m_dark);
}
