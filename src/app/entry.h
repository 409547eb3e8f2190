#pragma once

#include <QString>

// Chooses Qt's X11 platform unless the user named one in QT_QPA_PLATFORM: in a
// Wayland session the program then runs through XWayland, where it can reach
// the clipboard and the keyboard. Before the application object is made.
void PreferX11Platform();
// Runs the application; stores the event loop's exit code in ret and returns
// true when a restart was requested.
bool Exec(int argc, char** argv, int& ret);
// Application-wide set-up, once, right after the application object exists and
// the operating-system services are in place.
void InitApp();
// InitApp but its last step, the log: what a test process that hosts the
// program's controller needs too (the test framework keeps its own output).
void InitAppBeforeLog();
// InitApp's last step: Qt's messages go to the log file from here on.
void StartLog();
// The running program's own file: argv[0] may be a bare name found through PATH.
QString OwnProgramPath(const char* argv0);
// Starts the restart companion, found from the program's folder as it is
// installed (../libexec/varnekit/VarnekitHelper), handing it this process's id so
// that it waits for this process to end.
bool StartCompanion(const QString& programPath);
// The program's OpenGL probe (see qmlbridge/scenegraphbackend.h), found beside
// the companion: ../libexec/varnekit/VarnekitGLProbe from the program's folder.
QString OpenGLProbePath(const QString& programPath);

// Log texts (tests look for them).
constexpr char kLogFirstStartup[] = "---------first startup------------";
// A later start found the running one but could not reach it (shown to the user, translated).
constexpr char kLogAlreadyRunning[] = "Varnekit is already running.";
// The program's last record: this text, then the event loop's exit code.
constexpr char kLogExit[] = "exit";
