#!/usr/bin/env bash
# A shell reading a line in a terminal, for the paste tests: run in xterm, whose
# log (xterm -l -lf -) hands the test everything the terminal shows. Writes
# "ready <window id>", reads one line as a user's shell does, then writes
# "text <the line>".
set -eu
printf 'ready %s\n' "$WINDOWID"
read -r line
printf 'text %s\n' "$line"
