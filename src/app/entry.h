#pragma once

#include <QString>

// Log texts (tests look for them).
constexpr char kLogFirstStartup[] = "---------first startup------------";
// A second start finds the first running and ends (also shown to the user, translated).
constexpr char kLogAlreadyRunning[] = "Varnekit is already running.";
// The program's last record: this text, then the event loop's exit code.
constexpr char kLogExit[] = "exit";

// Runs the application; stores the event loop's exit code in ret and returns
// true when a restart was requested.
bool Exec(int argc, char** argv, int& ret);
// Application-wide set-up, once, right after the application object exists and
// the operating-system services are in place.
void InitApp();
// InitApp but its last step, the log: what a test process that hosts the
// program's controller needs too (the test framework keeps its own output).
void InitAppBeforeLog();
// The running program's own file: argv[0] may be a bare name found through PATH.
QString OwnProgramPath(const char* argv0);
// A helper program of the program's: ../PlugIns/<name> seen from the program's folder.
QString PlugInPath(const QString& programPath, const QString& name);
// Starts the restart companion (VarnekitHelper), handing it this process's id so
// that it waits for this process to end.
bool StartCompanion(const QString& programPath);
// The program's OpenGL probe, a helper program (see qmlbridge/scenegraphbackend.h).
constexpr char kOpenGLProbeProgram[] = "VarnekitGLProbe";
