#pragma once

class QProcess;

// Ends a helper program the way it expects: its standard input closes. One
// that has not ended within 5 s is killed.
void EndByClosingInput(QProcess& process);
// Ends a program as a session's end does (SIGTERM); one that has not ended
// within 5 s is killed.
void EndByTerminating(QProcess& process);
