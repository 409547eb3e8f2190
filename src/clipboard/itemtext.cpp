#include "clipboard/itemtext.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>

namespace {

// One channel of rgb() or rgba(); written with "%" it is a share of 255, so 50% is 128.
int Channel(QString part)
{
    part = part.trimmed();
    if (part.endsWith('%')) {
        part.chop(1);
        return qBound(0, qRound(part.trimmed().toInt() * 255 / 100.0), 255);
    }
    return part.toInt();
}

} // namespace

QColor ColorOfText(QString text)
{
    static const QRegularExpression hex("^#([A-Fa-f0-9]{6}|[A-Fa-f0-9]{3})$");
    static const QRegularExpression rgb(
        "^rgb\\(\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?"
        "\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*\\)$");
    static const QRegularExpression rgba(
        "^rgba\\(\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?"
        "\\s*,\\s*(0|[1-9]\\d?|1\\d\\d?|2[0-4]\\d|25[0-5])%?\\s*,\\s*((0.[1-9])|[01])\\s*\\)$");

    text = text.trimmed();
    QColor color;
    if (text.isEmpty())
        return color;

    if (hex.match(text).hasMatch())
        return QColor(text);

    const bool isRgb = rgb.match(text).hasMatch();
    const bool isRgba = !isRgb && rgba.match(text).hasMatch();
    if (!isRgb && !isRgba)
        return color;

    QString body = text;
    body.remove(isRgb ? "rgb(" : "rgba(", Qt::CaseInsensitive);
    body.remove(')');
    const QStringList parts = body.split(',', Qt::KeepEmptyParts);
    color.setRgb(Channel(parts.value(0)), Channel(parts.value(1)), Channel(parts.value(2)));
    if (isRgba)
        color.setAlphaF(parts.value(3).trimmed().toDouble());
    return color;
}

// toLocalFile decodes every escape once, so a name such as "100%.txt" stays as it is.
QString PathOfFileUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.toString();
    QString path = url.toLocalFile();
    if (path.size() >= 5 && path[0] == '/' && path[1].isLetter() && path[2] == ':' && path[3] == '/')
        path.remove(0, 1);
    return path;
}

QString PlainTextOfHtml(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}
