#pragma once

#include "platform/cosabstract.h"

// Puts services in place for as long as it lives, then the ones before again.
class ScopedOSServices
{
public:
    explicit ScopedOSServices(COSAbstract* services)
        : m_before(SetOSServices(services))
    {
    }
    ~ScopedOSServices() { SetOSServices(m_before); }
    ScopedOSServices(const ScopedOSServices&) = delete;
    ScopedOSServices& operator=(const ScopedOSServices&) = delete;

private:
    COSAbstract* m_before;
};
