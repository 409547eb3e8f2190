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
QString PlainTextOfHtml(const QString& html);
