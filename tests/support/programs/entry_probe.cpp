// Runs the program's start-up set-up on a desktop that is dark when argv[1] is
// "dark" (light otherwise), writes "probe done" and ends.
#include "app/entry.h"
#include "foundation/logger.h"
#include "platform/cosmac.h"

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

private:
    bool m_dark;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DesktopStandIn desktop(QCoreApplication::arguments().value(1) == "dark");
    SetOSServices(&desktop);
    InitApp();
    qDebug() << "probe done";
    SetOSServices(nullptr);
    shutdownLogger();
    return 0;
}
