/*
 * Starts a window manager and a tray host as child processes and answers questions about X windows
 * by running the X command-line tools and reading what they print. ToolOutput is the one path
 * every query takes, and Lines turns its output into a list of window ids. Start brings up the
 * window manager before the tray host, and each counts as up only once a tool can see it; the
 * destructor ends them in the reverse order.
 */
#include "support/app/testdesktop.h"

#include "support/endprocess.h"

#include <QTest>

namespace {

// Empty lines are dropped, so a tool that printed nothing gives an empty list rather than one
// blank id.
QStringList Lines(const QByteArray& out)
{
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

} // namespace

QByteArray ToolOutput(const QString& program, const QStringList& args, int timeout_ms)
{
    QProcess tool;
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, args);
    // Our own event loop keeps running: this process may own a selection the tool reads.
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, timeout_ms)) {
        // A tool still running at the timeout is killed and reaped so no child is left behind, and
        // the caller gets the same empty result as for a failure.
        tool.kill();
        tool.waitForFinished();
        return QByteArray();
    }
    // A nonzero exit also gives an empty result, so a failed tool and a tool that printed nothing
    // look alike to callers.
    return tool.exitCode() == 0 ? tool.readAllStandardOutput() : QByteArray();
}

TestDesktop::~TestDesktop()
{
    EndByTerminating(m_tray_host);
    EndByTerminating(m_window_manager);
}

bool TestDesktop::Start()
{
    // The tray host is only started when the window manager came up.
    return StartWindowManager() && StartTrayHost();
}

bool TestDesktop::StartWindowManager()
{
    m_window_manager.setStandardOutputFile(QProcess::nullDevice());
    m_window_manager.setStandardErrorFile(QProcess::nullDevice());
    m_window_manager.start("openbox", QStringList());
    // waitForStarted only says the program was launched; the manager counts as ready once the root
    // window carries the EWMH supporting-window property, which xprop then prints as a window id.
    return m_window_manager.waitForStarted()
        && QTest::qWaitFor(
               [] {
                   return ToolOutput("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
               },
               10000);
}

bool TestDesktop::StartTrayHost()
{
    m_tray_host.setStandardOutputFile(QProcess::nullDevice());
    m_tray_host.setStandardErrorFile(QProcess::nullDevice());
    m_tray_host.start("trayer", {"--edge", "top", "--widthtype", "request"});
    return m_tray_host.waitForStarted()
        && QTest::qWaitFor(
               [] {
                   // The tray host counts as ready once a window of its class exists.
                   return !ToolOutput("xdotool", {"search", "--class", "trayer"}).isEmpty();
               },
               10000);
}

void TestDesktop::EndTrayHost()
{
    EndByTerminating(m_tray_host);
}

bool TestDesktop::IsEmbeddedInTray(const QString& window_class)
{
    // xwininfo -tree prints each child's instance and class as a quoted pair, so the pattern needs
    // both to equal window_class: "Foo" gives ("Foo" "Foo").
    const QString inside = QString("(\"%1\" \"%1\")").arg(window_class);
    for (const QString& tray : Lines(ToolOutput("xdotool", {"search", "--class", "trayer"}))) {
        if (QString::fromUtf8(ToolOutput("xwininfo", {"-tree", "-id", tray})).contains(inside))
            return true;
    }
    return false;
}

QStringList TestDesktop::VisibleWindowsOf(qint64 pid)
{
    return Lines(ToolOutput("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}));
}

QString TestDesktop::VisibleWindowOfType(qint64 pid, const QString& type)
{
    for (const QString& window : VisibleWindowsOf(pid)) {
        // The comparison is a prefix one on the value after '=', so only the first type listed is
        // checked: type "DIALOG" matches a value that begins with _NET_WM_WINDOW_TYPE_DIALOG.
        if (WindowProperty(window, "_NET_WM_WINDOW_TYPE").startsWith("_NET_WM_WINDOW_TYPE_" + type))
            return window;
    }
    return QString();
}

QString TestDesktop::VisibleWindowOfSize(qint64 pid, const QSize& size)
{
    // xwininfo prints a "-geometry WxH+X+Y" line; a 300 by 200 size looks for "-geometry 300x200".
    const QString geometry = QString("-geometry %1x%2").arg(size.width()).arg(size.height());
    for (const QString& window : VisibleWindowsOf(pid)) {
        if (QString::fromUtf8(ToolOutput("xwininfo", {"-id", window})).contains(geometry))
            return window;
    }
    return QString();
}

QString TestDesktop::WindowProperty(const QString& window, const QString& property)
{
    const QString line = QString::fromUtf8(ToolOutput("xprop", {"-id", window, property})).trimmed();
    // Everything after the first '=' is the value; a line without '=' (an unset property, or a
    // failed tool giving an empty line) gives "".
    return line.contains('=') ? line.section('=', 1).trimmed() : QString();
}
