#pragma once

#include <QProcess>
#include <QString>

// The paste target of the tests (tests/support/programs/pastetarget): a line
// edit in another process, which every paste appends to. Other targets that
// write the same lines ("ready <window id>", "text <text>") run as well: a Tk
// entry (tkpastetarget.tcl), a shell reading a line in xterm (readline.sh).
class PasteTargetProcess
{
public:
    PasteTargetProcess() = default;
    ~PasteTargetProcess();
    PasteTargetProcess(const PasteTargetProcess&) = delete;
    PasteTargetProcess& operator=(const PasteTargetProcess&) = delete;

    // Starts the program (its path) and waits until its window is shown.
    bool Start(const QString& program, const QStringList& arguments = {"paste target"});
    // Brings the target to the front as a user's click does.
    bool Activate() const;

    unsigned long Window() const { return m_window; }
    QString Text() const { return m_text; }
    // What arrived since the last call.
    QString Received();
    // Waits for exactly expected to arrive (and nothing after it for a moment).
    bool Receives(const QString& expected, int timeout_ms = 5000);
    // Waits until text appears anywhere in what the program wrote (a terminal
    // shows a typed-in line before Return ends it).
    bool Shows(const QString& text, int timeout_ms = 5000);

private:
    void Read();

    QProcess m_process;
    QByteArray m_output;
    // The part of m_output after its last complete line.
    QByteArray m_partial_line;
    unsigned long m_window = 0;
    QString m_text;
    int m_taken = 0;
};
