#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// Records every message while it lives, and passes it on as before (so
// QTest::ignoreMessage still applies).
class CapturedLog
{
public:
    CapturedLog()
    {
        Messages().clear();
        Next() = qInstallMessageHandler(Record);
    }
    ~CapturedLog() { qInstallMessageHandler(Next()); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // How many messages hold text.
    int count(const QString& text) const
    {
        int n = 0;
        for (const QString& message : qAsConst(Messages()))
            n += message.contains(text) ? 1 : 0;
        return n;
    }

private:
    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }
    static QtMessageHandler& Next()
    {
        static QtMessageHandler next = nullptr;
        return next;
    }
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        Messages() << message;
        if (Next())
            Next()(type, context, message);
    }
};
