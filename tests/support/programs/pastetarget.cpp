// A window of another process for the paste tests: one line edit that takes
// the focus. Prints "ready <window id>" once it is the active window, then
// "text <percent-encoded text>" whenever its text changes; ends when its
// standard input closes.

#include "quitoninputclose.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void PrintLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("pastetarget"));
    edit.resize(320, 40);
    QObject::connect(&edit, &QLineEdit::textChanged,
                     [](const QString& text) { PrintLine("text " + text.toUtf8().toPercentEncoding()); });

    QuitOnInputClose();

    QTimer readyCheck;
    QObject::connect(&readyCheck, &QTimer::timeout, [&] {
        if (!edit.isActiveWindow()) {
            edit.activateWindow();
            return;
        }
        readyCheck.stop();
        PrintLine("ready " + QByteArray::number(quint64(edit.winId())));
    });
    edit.show();
    edit.activateWindow();
    readyCheck.start(20);
    return QApplication::exec();
}
