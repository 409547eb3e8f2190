#pragma once

// The real program's main window seen from another process, as a user sees it:
// found among the process's shown windows, looked at through a grab of the X
// window, clicked and typed into with xdotool.

#include "support/app/testdesktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace ProgramWindow {

// A point of the main window's pin switch glyph in its search row: lit while the
// pins are shown.
const QPoint kPinSwitch(326, 20);

// A shown window of the process of that type (NORMAL: the main window, not the
// tray icon; DIALOG: a file dialog), or "".
inline QString Find(qint64 pid, const QString& type = "NORMAL")
{
    return TestDesktop::VisibleWindowOfType(pid, type);
}

inline QString WaitShown(qint64 pid, const QString& type = "NORMAL", int timeout_ms = 15000)
{
    QString window;
    (void)QTest::qWaitFor([&] { return !(window = Find(pid, type)).isEmpty(); }, timeout_ms);
    return window;
}

inline QImage Grab(const QString& window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
}

inline bool Xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

// Brings the window to the front unless it is there: activating it again would
// move the keyboard focus inside it back to its start.
inline bool Activate(const QString& window)
{
    if (QString::fromLatin1(ToolOutput("xdotool", {"getactivewindow"}).trimmed()) == window)
        return true;
    return Xdotool({"windowactivate", "--sync", window});
}

// Keys and text go to the window in front, as the keyboard's do (chained after
// windowactivate, xdotool would send them as synthetic events, which Qt ignores).
inline bool Keys(const QString& window, const QStringList& keys)
{
    return Activate(window) && Xdotool(QStringList{"key", "--delay", "30"} + keys);
}

inline bool Type(const QString& window, const QString& text)
{
    return Activate(window) && Xdotool({"type", "--delay", "30", text});
}

inline bool MoveTo(const QString& window, const QPoint& at)
{
    return Xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
}

inline bool Click(const QString& window, const QPoint& at)
{
    return MoveTo(window, at) && Xdotool({"click", "1"});
}

// Whether a colour seen is the one drawn, give or take a few units: a loaded
// machine has been seen to leave the current row's marker one unit off.
inline bool Near(const QColor& seen, const QColor& colour)
{
    return qAbs(seen.red() - colour.red()) < 8 && qAbs(seen.green() - colour.green()) < 8
        && qAbs(seen.blue() - colour.blue()) < 8;
}

// Waits until the window shows that colour (within a small tolerance) at a point.
inline bool WaitColour(const QString& window, const QPoint& at, const QColor& colour, int timeout_ms = 10000)
{
    return QTest::qWaitFor([&] { return Near(Grab(window).pixelColor(at), colour); }, timeout_ms);
}

// Waits until the window has not changed for quiet_ms (an animation has ended;
// one the program has not started yet would show within that time).
inline bool WaitSettled(const QString& window, int quiet_ms = 400, int timeout_ms = 10000)
{
    QImage last = Grab(window);
    QElapsedTimer unchanged;
    unchanged.start();
    return QTest::qWaitFor(
        [&] {
            const QImage now = Grab(window);
            if (now != last) {
                last = now;
                unchanged.restart();
            }
            return unchanged.elapsed() >= quiet_ms;
        },
        timeout_ms);
}

// Clicks there once the window is at rest, and waits until the click has shown
// in the watched area and come to rest: a loaded machine may be quiet for a
// while before it handles a click, and a further click would go to what is
// shown before it.
inline bool ClickAndSettle(const QString& window, const QPoint& at, const QRect& watched)
{
    if (!MoveTo(window, at) || !WaitSettled(window))
        return false;
    const QImage before = Grab(window).copy(watched);
    return Xdotool({"click", "1"}) && QTest::qWaitFor([&] { return Grab(window).copy(watched) != before; }, 10000)
        && WaitSettled(window);
}

// Waits until something other than the background is drawn in the area: a
// control that shows once the program has handled what came before (a loaded
// machine may not have started redrawing when the window first looks settled).
inline bool WaitDrawn(const QString& window, const QRect& area, const QColor& background, int timeout_ms = 15000)
{
    return QTest::qWaitFor(
        [&] {
            const QImage now = Grab(window).copy(area);
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x) {
                    const QColor seen = now.pixelColor(x, y);
                    if (qAbs(seen.red() - background.red()) > 48 || qAbs(seen.green() - background.green()) > 48
                        || qAbs(seen.blue() - background.blue()) > 48)
                        return true;
                }
            return false;
        },
        timeout_ms);
}

// Where a dialog of that size sits: centred in the window, as the main window places its dialogs.
inline QPoint DialogOrigin(const QString& window, const QSize& dialog)
{
    const QSize size = Grab(window).size();
    return QPoint(qRound((size.width() - dialog.width()) / 2.0), qRound((size.height() - dialog.height()) / 2.0));
}

// The Settings dialog (550 x 380) on its General page: where its controls (and
// the tab of its Clipboard page) are from its top left corner.
namespace Settings {
const QSize kSize(550, 380);
const QPoint kDarkRadio(181, 113);
const QPoint kRunAtStart(60, 257);
const QPoint kClipboardTab(412, 70);
const QPoint kOkButton(504, 353);
const QPoint kCancelButton(429, 353);
// On the Clipboard page: a point of the history's slider, far below the
// largest history the slider reaches.
const QPoint kMaxCountSlider(200, 116);

// Opens it with its key and waits until it has come to rest; its top left
// corner in the window, or a null point when it did not show.
inline QPoint Open(const QString& window)
{
    if (!Keys(window, {"ctrl+comma"}))
        return QPoint();
    const QPoint dialog = DialogOrigin(window, kSize);
    if (!WaitColour(window, dialog + QPoint(kSize.width() / 2, 300), Qt::white) || !WaitSettled(window))
        return QPoint();
    return dialog;
}
// Clicks one of its controls and waits until the dialog shows the click, at rest.
inline bool ClickAndSettle(const QString& window, const QPoint& dialog, const QPoint& control)
{
    return ProgramWindow::ClickAndSettle(window, dialog + control, QRect(dialog, kSize));
}
} // namespace Settings

// The confirm dialog (300 x 130): where its buttons are from its top left corner.
namespace Confirm {
const QSize kSize(300, 130);
const QPoint kOkButton(254, 104);
const QPoint kCancelButton(179, 104);
} // namespace Confirm

} // namespace ProgramWindow
