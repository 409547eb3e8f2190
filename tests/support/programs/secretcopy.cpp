// A password manager's copy: owns the clipboard with a text marked secret the way
// password managers mark a copied password (the target x-kde-passwordManagerHint
// holding "secret"). Prints "ready" once it owns the clipboard; ends when its
// standard input closes.
//
//   secretcopy <text>

#include "quitoninputclose.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto* mime = new QMimeData;
    mime->setText(QString::fromLocal8Bit(argv[1]));
    mime->setData("x-kde-passwordManagerHint", "secret");
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    QuitOnInputClose();
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
