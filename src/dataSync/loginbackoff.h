#pragma once

#include "dataSync/syncclocks.h"

#include <QHash>
#include <QString>

// Wrong passwords per address, and how long that address's next login waits for them.
// An address is forgotten at its next login, ten minutes after its last wrong password,
// or, when too many addresses are remembered, as the stalest of them. Times are of any
// monotonic clock in milliseconds, the same for every call.
class LoginBackoff
{
public:
    void SetClocks(const SyncClocks& clocks) { m_clocks = clocks; }
    int DelayMs(const QString& ip, qint64 nowMs);
    void Failed(const QString& ip, qint64 nowMs);
    void Succeeded(const QString& ip);
    int Remembered() const { return m_failures.size(); }

private:
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
    };
    static bool Expired(const Failures& failures, qint64 nowMs);
    // Makes room for one more address.
    void ForgetStalest(qint64 nowMs);

    QHash<QString, Failures> m_failures;
    SyncClocks m_clocks;
};
