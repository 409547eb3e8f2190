/*
 * Works out what copied text means: the colour it names, the path a file URL shows, and bounded
 * plain or viewable forms of HTML. HTML goes through Qt's converter only when IsHtmlLight finds it
 * within the TextBounds length and nesting. Otherwise StrippedHtmlText drops the tags in one pass,
 * reading entities through AppendEntity and starting a line after block end tags. TextHead and
 * RowText cut text to a head without splitting a surrogate pair.
 */
#include "clipboard/itemtext.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>

#include <algorithm>
#include <iterator>

namespace {

// Longer trimmed text is never taken for a colour, so the patterns never run over a large copy.
constexpr int kMaxColorChars = 200;

// One channel of rgb() or rgba(); written with "%" it is a share of 255, so 50% is 128.
int Channel(QString part)
{
    part = part.trimmed();
    if (part.endsWith('%')) {
        part.chop(1);
        // The rgb patterns accept up to 255%, so 200% gives 510 and is clamped to 255.
        return qBound(0, qRound(part.trimmed().toInt() * 255 / 100.0), 255);
    }
    return part.toInt();
}

// Whether a tag's text (without "<" and ">") names one of the elements; a "/"
// before the name is part of it.
template <size_t N> bool NamesOneOf(QStringView tag, const char* const (&names)[N])
{
    // The name ends at the first character that is not a letter or digit, so "br/" and "img src=x"
    // compare as "br" and "img".
    int end = tag.startsWith('/') ? 1 : 0;
    while (end < tag.size() && tag.at(end).isLetterOrNumber())
        ++end;
    const QStringView name = tag.left(end);
    return std::any_of(std::begin(names), std::end(names), [name](const char* known) {
        return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

// Elements that have no end tag: they nest nothing.
bool IsVoidElement(QStringView tag)
{
    static const char* const names[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    return NamesOneOf(tag, names);
}

// Tags after which the stripped text goes on in a new line.
bool BreaksLine(QStringView tag)
{
    static const char* const names[] = {"br", "/p", "/div", "/li", "/tr", "/h1", "/h2", "/h3", "/h4", "/h5", "/h6"};
    return NamesOneOf(tag, names);
}

// Reads the entity at the start of text into out; the characters it took.
int AppendEntity(QStringView text, QString* out)
{
    static const struct
    {
        const char* name;
        char16_t c;
    } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", 0xa0}};
    for (const auto& entity : named) {
        if (text.startsWith(QLatin1String(entity.name))) {
            *out += QChar(entity.c);
            return int(qstrlen(entity.name));
        }
    }
    // A numeric reference ends at a ";" within 10 characters, with at least one character after
    // "&#". So "&#65;" and "&#x41;" both give "A" and take 5 and 6 characters.
    const int semicolon = text.left(10).indexOf(';');
    if (text.startsWith(QLatin1String("&#")) && semicolon > 2) {
        const QStringView number = text.mid(2, semicolon - 2);
        bool ok = false;
        const uint code = number.startsWith('x') || number.startsWith('X') ? number.mid(1).toString().toUInt(&ok, 16)
                                                                           : number.toString().toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10ffff) {
            *out += QString::fromUcs4(&code, 1);
            return semicolon + 1;
        }
    }
    *out += '&';
    return 1;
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

    QColor color;
    // A colour is a short text: a long one is not copied to be trimmed.
    const QStringView bare = QStringView(text).trimmed();
    if (bare.isEmpty() || bare.size() > kMaxColorChars)
        return color;
    text = bare.toString();

    if (hex.match(text).hasMatch())
        return QColor(text);

    const bool isRgb = rgb.match(text).hasMatch();
    const bool isRgba = !isRgb && rgba.match(text).hasMatch();
    if (!isRgb && !isRgba)
        return color;

    // For "rgba(255, 50%, 0, 0.5)" the body "255, 50%, 0, 0.5" gives channels 255, 128 and 0, and
    // alpha 0.5.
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
    // A path read as "/C:/x", with a drive letter after the first slash, loses that slash and
    // becomes "C:/x".
    if (path.size() >= 5 && path[0] == '/' && path[1].isLetter() && path[2] == ':' && path[3] == '/')
        path.remove(0, 1);
    return path;
}

QString PlainTextOfHtml(const QString& html)
{
    if (!IsHtmlLight(html))
        return StrippedHtmlText(html);
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

bool IsHtmlLight(const QString& html)
{
    // Each "<" plus a letter opens a level unless the tag ends in "/>" or names a void element.
    // Each "</" closes one, never going below zero. So "<div><br><p>x</p></div>" reaches depth 2.
    if (html.size() > TextBounds::kConvertedHtmlChars)
        return false;
    int depth = 0;
    const int n = html.size();
    for (int i = 0; i + 1 < n; ++i) {
        if (html.at(i) != '<')
            continue;
        const QChar next = html.at(i + 1);
        if (next == '/') {
            depth = qMax(0, depth - 1);
            continue;
        }
        if (!next.isLetter())
            continue;
        const int close = html.indexOf('>', i);
        // A tag that is never closed ends the scan, and the HTML still counts as light.
        if (close < 0)
            break;
        const bool self_closed = html.at(close - 1) == '/';
        if (!self_closed && !IsVoidElement(QStringView(html).mid(i + 1, close - i - 1))
            && ++depth > TextBounds::kHtmlNesting)
            return false;
        i = close;
    }
    return true;
}

QString StrippedHtmlText(const QString& html)
{
    QString text;
    text.reserve(html.size() / 2);
    const int n = html.size();
    int i = 0;
    while (i < n) {
        const QChar c = html.at(i);
        if (c == '<') {
            // A tag without ">" runs to the end, so all the text after it is dropped.
            const int close = html.indexOf('>', i);
            const int end = close < 0 ? n : close + 1;
            // Breaking tags in a row add one line break: "<p>a</p><br>b" gives "a\nb".
            if (BreaksLine(QStringView(html).mid(i + 1, end - i - 1)) && !text.endsWith('\n'))
                text += '\n';
            i = end;
        } else if (c == '&') {
            i += AppendEntity(QStringView(html).mid(i), &text);
        } else {
            if (c != '\n' && c != '\r')
                text += c;
            else if (!text.isEmpty() && !text.endsWith(' ') && !text.endsWith('\n'))
                text += ' ';
            ++i;
        }
    }
    text.squeeze();
    return text.trimmed();
}

QString TextHead(const QString& text, int chars)
{
    if (text.size() <= chars)
        return text;
    // Cutting "a" plus a surrogate pair at 2 would split the pair, so only "a" is kept.
    if (chars > 0 && text.at(chars - 1).isHighSurrogate())
        --chars;
    return text.left(chars);
}

QString RowText(const QString& plain)
{
    int start = 0;
    while (start < plain.size() && plain.at(start).isSpace())
        ++start;
    // Leading blanks are skipped by index, so only a head is copied from a long text. simplified()
    // then folds line breaks and runs of spaces into single spaces.
    return TextHead(plain.mid(start, TextBounds::kRowChars + 1), TextBounds::kRowChars).simplified();
}

QString ViewableHtml(const QString& html)
{
    if (IsHtmlLight(html))
        return html;
    // The stripped text is escaped so that "<" and "&" show literally, and each line break becomes
    // "<br>", which nests nothing.
    QString flat = StrippedHtmlText(html).toHtmlEscaped();
    flat.replace('\n', "<br>");
    return flat;
}
