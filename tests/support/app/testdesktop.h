#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// A window manager (openbox) and a tray host (trayer) on this process's X
// server, for as long as the object lives: the desktop a user runs the program on.
class TestDesktop
{
public:
    // How long a window may take to show the first time: its first frame draws
    // with software OpenGL, which a machine under the whole suite's load (and
    // the sanitizers) can take seconds over.
    static constexpr int kFirstShowTimeoutMs = 20000;

    TestDesktop() = default;
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // Both; false when either did not come up within a few seconds.
    bool Start();
    // One at a time: a desktop without a tray host, or a tray host that comes
    // and goes while a program runs.
    bool StartWindowManager();
    bool StartTrayHost();
    void EndTrayHost();

    // True while a window of that class sits inside the tray host's panel.
    static bool IsEmbeddedInTray(const QString& window_class = "Varnekit");
    // The shown windows of a process, as xdotool finds them.
    static QStringList VisibleWindowsOf(qint64 pid);
    // A shown window of the process of that window type (NORMAL: a main window,
    // DIALOG, TOOLTIP, ...: _NET_WM_WINDOW_TYPE_<type>), or "".
    static QString VisibleWindowOfType(qint64 pid, const QString& type = "NORMAL");
    // A shown window of the process of that size, or "".
    static QString VisibleWindowOfSize(qint64 pid, const QSize& size);
    // A window's property as xprop prints it ("" when unset).
    static QString WindowProperty(const QString& window, const QString& property);

private:
    QProcess m_window_manager;
    QProcess m_tray_host;
};

// Runs a tool to its end and gives its standard output; empty when it failed.
QByteArray ToolOutput(const QString& program, const QStringList& args, int timeout_ms = 10000);
