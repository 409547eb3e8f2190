#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until done() holds or ms have passed, looking again each
// time one of the signals that wake() connects to the loop's quit fires (something
// arrived, the other end went) rather than at polling steps: a test's many
// questions to a peer each take a round trip, not a step.
inline bool WaitWaking(const std::function<bool()>& done, int ms, const std::function<void(QEventLoop&)>& wake)
{
    QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    wake(loop);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        timer.start(int(qMax<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
    return true;
}
