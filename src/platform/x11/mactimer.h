#pragma once

// The names COSMac, MacPlatformClipboard and MacTimer hold this build's X11
// layer: the desktop services behind COSAbstract live in src/platform/x11/.

#include <QObject>

class QTimer;

// A repeating timer with an interval and a tolerance in milliseconds; the
// timer behind it exists only while it runs.
class MacTimer : public QObject
{
    Q_OBJECT
public:
    explicit MacTimer(QObject* parent = nullptr);
    ~MacTimer() override;

    void setInterval(int ms);
    void setTolerance(int ms);
    // Starts again from now when running; does nothing when stopped.
    void restart();

public slots:
    void start();
    void stop();
    bool isSingleShot();

signals:
    void timeout();

private:
    int interval = 0;
    int tolerance = 0;
    bool single_shot = false;
    QTimer* timer = nullptr;
};
