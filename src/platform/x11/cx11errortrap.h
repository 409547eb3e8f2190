#pragma once

struct _XDisplay;

// Catches the X errors of the requests made while it lives, so a failed
// request becomes a result instead of a log line or the end of the process.
class CX11ErrorTrap
{
public:
    explicit CX11ErrorTrap(_XDisplay* display);
    ~CX11ErrorTrap();
    CX11ErrorTrap(const CX11ErrorTrap&) = delete;
    CX11ErrorTrap& operator=(const CX11ErrorTrap&) = delete;

    // Waits until the server has handled every request; the first error code, 0 when none.
    int finish();

private:
    _XDisplay* m_display;
    void* m_previous = nullptr;
    bool m_active = false;
    int m_error = 0;
};
