#pragma once

#include <QString>
#include <QtGlobal>

// Sets the log file path and routes every Qt message into it from now on.
void initLogger(const QString& path);
void msgHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
// Restores Qt's own output and drains and stops the logger; the last call before exit.
void shutdownLogger();
