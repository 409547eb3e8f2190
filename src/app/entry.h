#pragma once

// Runs the application; stores the event loop's exit code in ret and returns
// true when a restart was requested.
bool Exec(int argc, char** argv, int& ret);
// Application-wide set-up, once, right after the application object exists.
void InitApp();
// Starts the restart companion found beside the program (../PlugIns from its folder).
bool StartCompanion(const char* argv0);
// Ends the event loop on SIGTERM and SIGINT as a quit from the menu would.
void QuitOnTerminationSignals();
