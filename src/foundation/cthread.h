#pragma once

#include <QThread>

// A thread that stops and joins itself when destroyed.
class CThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    ~CThread() override
    {
        quit();
        wait();
    }
};
