/*
 * Counts wrong passwords per address and turns the count into the wait before that address's next
 * login. A count older than the failure memory is dropped the next time it is looked at. When the
 * table is full, the stalest address makes room for a new one.
 */
#include "dataSync/loginbackoff.h"

#include "dataSync/transferlimits.h"

bool LoginBackoff::Expired(const Failures& failures, qint64 nowMs)
{
    return nowMs - failures.lastMs >= TransferLimits::kLoginFailureMemoryMs;
}

int LoginBackoff::DelayMs(const QString& ip, qint64 nowMs)
{
    const auto it = m_failures.find(ip);
    if (it == m_failures.end())
        return 0;
    if (Expired(*it, nowMs)) {
        m_failures.erase(it);
        return 0;
    }
    // With the default step of 1000 ms, 1, 2, 3, and 4 or more failures wait 1000, 2000, 4000 and
    // 8000 ms.
    return m_clocks.LoginDelayMs(it->count);
}

void LoginBackoff::Failed(const QString& ip, qint64 nowMs)
{
    auto it = m_failures.find(ip);
    if (it == m_failures.end()) {
        if (m_failures.size() >= TransferLimits::kMaxRememberedAddresses)
            ForgetStalest(nowMs);
        it = m_failures.insert(ip, Failures());
    } else if (Expired(*it, nowMs)) {
        // An expired count starts over, so the failure below counts as the first.
        it->count = 0;
    }
    ++it->count;
    it->lastMs = nowMs;
}

void LoginBackoff::Succeeded(const QString& ip)
{
    m_failures.remove(ip);
}

void LoginBackoff::ForgetStalest(qint64 nowMs)
{
    auto stalest = m_failures.end();
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        if (Expired(*it, nowMs)) {
            it = m_failures.erase(it);
            continue;
        }
        if (stalest == m_failures.end() || it->lastMs < stalest->lastMs)
            stalest = it;
        ++it;
    }
    // The stalest is erased only if dropping the expired entries did not already make room.
    if (m_failures.size() >= TransferLimits::kMaxRememberedAddresses && stalest != m_failures.end())
        m_failures.erase(stalest);
}
