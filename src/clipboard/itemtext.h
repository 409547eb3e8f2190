#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

// How a copied text or file URL reads when it becomes an item; the views reach
// the same readings through m_utilities.

// The colour a copied text names (hex, rgb(), rgba()), or an invalid colour.
QColor ColorOfText(QString text);
// The path a list row shows for a file URL; other URLs as their text.
QString PathOfFileUrl(const QUrl& url);
// The plain text of an HTML fragment, as a rich-text copy offers it beside the HTML.
// Qt's conversion takes seconds to minutes on long or deeply nested HTML: such HTML
// only has its tags stripped, which takes no longer than reading it.
QString PlainTextOfHtml(const QString& html);

// Content is unbounded, what a view shows is not: the views lay out no more than these heads.
namespace TextBounds {
// A list row shows one line of a text.
constexpr int kRowChars = 500;
// The selectable preview: many panes full, laid out in a moment.
constexpr int kPreviewChars = 8000;
// HTML that Qt converts or lays out at once: longer or deeper HTML is stripped of its tags.
constexpr int kConvertedHtmlChars = 200000;
constexpr int kHtmlNesting = 500;
} // namespace TextBounds

// Whether Qt's HTML reader gets through this HTML at once (length and nesting within bounds).
bool IsHtmlLight(const QString& html);
// The text of HTML with its tags stripped and common entities read, in one pass.
QString StrippedHtmlText(const QString& html);
// At most the first chars characters, never ending in half a character.
QString TextHead(const QString& text, int chars);
// The first characters of a text that are not blank, as one line for a list row.
QString RowText(const QString& plain);
// HTML a view may lay out as rich text: light HTML as it is, else its stripped
// text written as HTML without nesting.
QString ViewableHtml(const QString& html);
