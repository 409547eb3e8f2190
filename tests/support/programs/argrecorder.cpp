// Records how it was started: writes its program path and each argument, one
// per line (percent-encoded), to the file named by VARNEKIT_ARGS_FILE. Stands
// in for programs the tests must see called exactly (xdg-open, an autostarted
// program).

#include <QByteArray>
#include <QFile>

int main(int argc, char** argv)
{
    QFile out(QString::fromLocal8Bit(qgetenv("VARNEKIT_ARGS_FILE")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return 1;
    for (int i = 0; i < argc; ++i)
        out.write(QByteArray(argv[i]).toPercentEncoding() + '\n');
    return 0;
}
