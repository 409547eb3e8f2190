#pragma once

#include <QProcess>
#include <QString>

// The paste target of the tests (tests/support/programs/pastetarget): a line
// edit in another process, which every paste appends to.
class PasteTargetProcess
{
public:
    PasteTargetProcess() = default;
    ~PasteTargetProcess();
    PasteTargetProcess(const PasteTargetProcess&) = delete;
    PasteTargetProcess& operator=(const PasteTargetProcess&) = delete;

    // Starts the program (its path) and waits until its window is the active one.
    bool Start(const QString& program);
    // Brings the target to the front as a user's click does.
    bool Activate() const;

    unsigned long Window() const { return m_window; }
    QString Text() const { return m_text; }
    // What arrived since the last call.
    QString Received();
    // Waits for exactly expected to arrive (and nothing after it for a moment).
    bool Receives(const QString& expected, int timeout_ms = 5000);

private:
    void Read();

    QProcess m_process;
    unsigned long m_window = 0;
    QString m_text;
    int m_taken = 0;
};
