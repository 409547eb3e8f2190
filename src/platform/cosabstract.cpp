#include "platform/cosabstract.h"

#include <QtGlobal>

namespace {
COSAbstract* g_services = nullptr;
}

COSAbstract::COSAbstract(QObject* parent)
    : QObject(parent)
{
}

COSAbstract::~COSAbstract()
{
    if (g_services == this)
        g_services = nullptr;
}

// The core is built against the interface alone and cannot pick an
// implementation itself: whoever starts it must.
COSAbstract* OSServices()
{
    if (!g_services)
        qFatal("No operating-system services in place: SetOSServices() must come first.");
    return g_services;
}

COSAbstract* SetOSServices(COSAbstract* services)
{
    COSAbstract* before = g_services;
    g_services = services;
    return before;
}
