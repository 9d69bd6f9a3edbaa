#!/usr/bin/env bash
# A stand-in for cmake/wine-run.sh that runs the program at once and says,
# as that runner does after a start it had to try again, that the first
# try failed: the runner's note on standard error is not the program's.
echo "wine-run: $1 ended with 1 and no output (try 1)" >&2
exec "$@"
