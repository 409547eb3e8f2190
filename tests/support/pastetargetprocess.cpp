/*
 * Runs a paste target program and parses its standard output line by line. A "ready" line gives
 * the window id that Start waits for, and each "text" line replaces the whole known text. Received
 * and Receives hand out only the text past a taken mark, so each call sees what is new. Shows
 * searches all output instead, complete lines or not. The destructor closes the program's input
 * and kills it after 5 s.
 */
#include "support/pastetargetprocess.h"

#include "support/endprocess.h"

#include <QTest>

PasteTargetProcess::~PasteTargetProcess()
{
    EndByClosingInput(m_process);
}

bool PasteTargetProcess::Start(const QString& program, const QStringList& arguments)
{
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { Read(); });
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    // Start succeeds only once a ready line has set a non-zero window id, within 15 s.
    return m_process.waitForStarted() && QTest::qWaitFor([this] { return m_window != 0; }, 15000);
}

bool PasteTargetProcess::Activate() const
{
    return QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(m_window)}) == 0;
}

QString PasteTargetProcess::Received()
{
    // m_text is the target's whole text, so what is new lies past m_taken. With "ab" taken and
    // "abcd" shown, "cd" is returned.
    const QString received = m_text.mid(m_taken);
    m_taken = m_text.size();
    return received;
}

bool PasteTargetProcess::Receives(const QString& expected, int timeout_ms)
{
    const int from = m_taken;
    // It waits until at least as many new characters as expected have arrived, and only then
    // compares them.
    if (!QTest::qWaitFor([&] { return m_text.size() - from >= expected.size(); }, timeout_ms))
        return false;
    // Proves that no more text follows what was expected.
    QTest::qWait(50);
    return Received() == expected;
}

bool PasteTargetProcess::Shows(const QString& text, int timeout_ms)
{
    // The line edit's texts come percent-encoded.
    return QTest::qWaitFor([&] { return QString::fromUtf8(QByteArray::fromPercentEncoding(m_output)).contains(text); },
                           timeout_ms);
}

void PasteTargetProcess::Read()
{
    const QByteArray output = m_process.readAllStandardOutput();
    m_output += output;
    m_partial_line += output;
    // Only complete lines are handled. A trailing part stays in m_partial_line until its newline
    // arrives.
    for (int end = m_partial_line.indexOf('\n'); end >= 0; end = m_partial_line.indexOf('\n')) {
        const QByteArray line = m_partial_line.left(end).trimmed();
        m_partial_line.remove(0, end + 1);
        // The id starts at offset 6, after "ready ". The text starts at offset 5, after "text ",
        // and is percent-decoded. A bare "text" line means the text is now empty.
        if (line.startsWith("ready "))
            m_window = line.mid(6).toULong();
        else if (line.startsWith("text "))
            m_text = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
        else if (line == "text")
            m_text.clear();
    }
}
