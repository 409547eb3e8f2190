// Chooses the Qt platform as the program does and writes "platform" with the
// one in use, runs the program's start-up set-up on a desktop that is dark when
// argv[1] is "dark" (light otherwise), switches the start at login on through
// the settings, writes "autostart" with what the settings then read, then
// "probe done", and ends.
#include "app/entry.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/logger.h"
#include "platform/x11/cosmac.h"

#include <QApplication>
#include <QDebug>

namespace {

class DesktopStandIn : public COSMac
{
public:
    explicit DesktopStandIn(bool dark)
        : m_dark(dark)
    {
    }
    bool isSysDarkMode() override { return m_dark; }
    void StartupSetup(bool on) override { m_autostart = on; }
    bool IsAutoStartup() override { return m_autostart; }

private:
    bool m_dark;
    bool m_autostart = false;
};

} // namespace

int main(int argc, char** argv)
{
    PreferX11Platform();
    QApplication app(argc, argv);
    DesktopStandIn desktop(QCoreApplication::arguments().value(1) == "dark");
    SetOSServices(&desktop);
    InitApp();
    qDebug() << "platform" << QGuiApplication::platformName();
    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    settings.startupSetup(true);
    qDebug() << "autostart" << settings.isAutoStartup();
    qDebug() << "probe done";
    SetOSServices(nullptr);
    shutdownLogger();
    return 0;
}
