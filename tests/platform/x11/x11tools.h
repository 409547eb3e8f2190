#pragma once

// Small helpers for tests that drive the real X server with the desktop's own
// tools, each in a process of its own.

#include "support/endprocess.h"
#include "support/xclip.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// Runs a tool to its end while our event loop keeps running, so this process
// can answer the tool when it owns the selection; true when it exited with 0.
inline bool RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// What another program reads from a selection.
inline QString ReadSelection(const QString& selection = "clipboard")
{
    QByteArray out;
    RunTool("xclip", {"-selection", selection, "-o"}, &out);
    return QString::fromUtf8(out);
}

inline void StopProcess(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->kill();
    process->waitForFinished(5000);
}

// The paste target window (tests/support/programs/pastetarget) in a process of its own.
class PasteTarget
{
public:
    explicit PasteTarget(const QString& title)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString(TEST_PROGRAM_DIR) + "/pastetarget", {title});
    }
    ~PasteTarget() { close(); }

    // Waits until the window is shown and active; its window id, 0 on failure.
    unsigned long waitReady()
    {
        (void)QTest::qWaitFor(
            [this] {
                read();
                return m_window != 0 || m_process.state() == QProcess::NotRunning;
            },
            10000);
        return m_window;
    }
    // Every text the line edit has shown, in order.
    QStringList texts()
    {
        read();
        return m_texts;
    }
    // Ends the program the way its user would: it closes its window and exits.
    void close() { EndByClosingInput(m_process); }

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("ready "))
                m_window = line.mid(6).toULong();
            else if (line.startsWith("text "))
                m_texts.append(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5))));
        }
    }

    QProcess m_process;
    unsigned long m_window = 0;
    QStringList m_texts;
};

// Another X client holding a global key combination (tests/support/programs/keyholder).
class KeyHolder
{
public:
    explicit KeyHolder(const QString& combination)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString(TEST_PROGRAM_DIR) + "/keyholder", {combination});
    }
    ~KeyHolder() { EndByClosingInput(m_process); }
    // "held" or "refused"; empty when the program did not answer.
    QString answer()
    {
        (void)QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                              10000);
        return QString::fromUtf8(m_process.readLine().trimmed());
    }

private:
    QProcess m_process;
};
