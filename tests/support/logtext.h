#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A log message as qDebug writes its items: one blank between them.
inline QString LogText(const QStringList& items)
{
    return items.join(' ');
}

// A pattern for a log message that begins with those items.
inline QRegularExpression LogStartsWith(const QStringList& items)
{
    return QRegularExpression("^" + QRegularExpression::escape(LogText(items)));
}
