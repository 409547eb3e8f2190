#pragma once

#include <QString>
#include <QtGlobal>

// Sets the log file path and routes every Qt message into it from now on (to standard
// output when the path is empty: the program has no private folder for it).
void initLogger(const QString& path);
void msgHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
// Restores Qt's own output and drains and stops the logger; the last call before exit.
void shutdownLogger();

// Log texts (tests look for them). Some debug messages begin with the marker.
constexpr char kLogMarker[] = "+++++++++++++++++++++++++++++++++++++";
// The first record of a log file: this text, then the file's path in double quotes.
constexpr char kLogOpened[] = "log:";
// The record before messages go to standard output: this text, then the library's error.
constexpr char kLogInitFailed[] = "spdlog init failed:";
