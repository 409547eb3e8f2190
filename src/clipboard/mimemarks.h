#pragma once

#include <QMimeData>
#include <QString>
#include <QVariant>

// Marks the program puts on a clipboard content it writes itself: dynamic properties of
// the QMimeData, set to "true" and cleared when the change they mark is handled.
namespace MimeMarks {

// Written back by the program: the change is not recorded again.
constexpr char kFilter[] = "_internal_filter_";
// When the content is recorded, the main list goes to its first row.
constexpr char kRoll2Top4Main[] = "_internal_roll2top4main_";

inline void Set(QMimeData* mime, const char* mark)
{
    mime->setProperty(mark, QVariant(QString("true")));
}

// Whether the mark was set; it is cleared, so the change it marked is handled once.
inline bool Take(QMimeData* mime, const char* mark)
{
    if (mime->property(mark).toString().isEmpty())
        return false;
    mime->setProperty(mark, QVariant(QString("")));
    return true;
}

} // namespace MimeMarks
