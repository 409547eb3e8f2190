// A password manager's copy: owns the clipboard with a text and the target
// x-kde-passwordManagerHint holding the hint exactly as given (password managers
// mark a copied password with "secret"). Prints "ready" once it owns the clipboard;
// ends when its standard input closes.
//
//   secretcopy <text> <hint>

#include "quitoninputclose.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    auto* mime = new QMimeData;
    mime->setText(QString::fromLocal8Bit(argv[1]));
    mime->setData("x-kde-passwordManagerHint", QByteArray(argv[2]));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    QuitOnInputClose();
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
