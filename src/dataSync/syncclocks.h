#pragma once

#include <QtGlobal>

// How long data sync waits, in milliseconds. The program runs on these values; a test
// hands the connector shorter ones so that it need not sit out the real waits.
struct SyncClocks
{
    // Logged-in peers are pinged this often; one that sends nothing (not even the answer
    // to a ping) for silentPeerMs is dropped.
    int pingIntervalMs = 30000;
    int silentPeerMs = 90000;
    // A peer that has not logged in by then is dropped, and a dialler gives up.
    int loginTimeoutMs = 10000;
    // An address's next login waits this long after its first wrong password in a row,
    // doubling with each further one up to eight times as long. Guessing gets slow, a
    // mistyped password costs a moment, and a held login is answered before the
    // dialler gives up.
    int loginDelayStepMs = 1000;

    constexpr int LoginDelayMs(int failures) const
    {
        if (failures <= 0)
            return 0;
        const int shift = qMin(failures - 1, kMaxDelayDoublings);
        return int(qint64(loginDelayStepMs) << shift);
    }
    // Whether every held login is answered before the dialler gives up.
    constexpr bool AnswersHeldLogins() const { return LoginDelayMs(kMaxDelayDoublings + 1) < loginTimeoutMs; }

private:
    static constexpr int kMaxDelayDoublings = 3;
};

static_assert(SyncClocks().AnswersHeldLogins(), "a held login must be answered before the dialler gives up");
