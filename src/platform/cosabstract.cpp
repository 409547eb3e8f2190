#include "platform/cosabstract.h"

#include "foundation/csingleton.h"
#include "platform/cosmac.h"

namespace {
COSAbstract* g_override = nullptr;
}

COSAbstract::COSAbstract(QObject* parent)
    : QObject(parent)
{
}

COSAbstract* OSServices()
{
    if (g_override)
        return g_override;
    return &CSingleton<COSMac>::Instance();
}

void SetOSServices(COSAbstract* services)
{
    g_override = services;
}
