#pragma once

// The helper programs end when the test closes their standard input, the way
// a user would close them, so a test never has to kill them.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <memory>
#include <unistd.h>

// Also hands each complete input line to onLine.
template <typename OnLine> QSocketNotifier* QuitOnInputClose(OnLine onLine)
{
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(input, &QSocketNotifier::activated, [input, pending, onLine] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, int(got));
        for (int end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            onLine(pending->left(end).trimmed());
            pending->remove(0, end + 1);
        }
    });
    return input;
}

inline QSocketNotifier* QuitOnInputClose()
{
    return QuitOnInputClose([](const QByteArray&) {});
}
