/*
 * Wraps a QTimer that is created on start and deleted on stop, so changing the interval or
 * tolerance of a running timer rebuilds it and restarts its count from now.
 */
#include "platform/x11/mactimer.h"

#include <QTimer>

MacTimer::MacTimer(QObject* parent)
    : QObject(parent)
{
}

MacTimer::~MacTimer()
{
    stop();
}

void MacTimer::setInterval(int ms)
{
    if (ms == interval)
        return;
    interval = ms;
    restart();
}

void MacTimer::setTolerance(int ms)
{
    if (ms == tolerance)
        return;
    tolerance = ms;
    restart();
}

void MacTimer::restart()
{
    if (timer)
        start();
}

void MacTimer::start()
{
    stop();
    timer = new QTimer(this);
    timer->setSingleShot(single_shot);
    timer->setInterval(interval);
    // A coarse timer may fire a little late, which lets the system bundle wake-ups.
    timer->setTimerType(tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &MacTimer::timeout);
    timer->start();
}

void MacTimer::stop()
{
    // Deleting the QTimer also drops its connection, so no timeout follows a stop.
    delete timer;
    timer = nullptr;
}

bool MacTimer::isSingleShot()
{
    return single_shot;
}
