// The platform's side of the runner: the capture file, the process's
// standard error, one child process at a time and the message step.
#pragma once

#include <string>

namespace vesk::runner {

// The capture file made anew (an existing one truncated), inheritable.
bool capture_create(const std::string& path);
void capture_close();
// The capture file as this process's standard error, and back.
bool stderr_redirect();
bool stderr_restore();
// Starts the command line; with `redirect` its standard error is the
// capture file.
bool process_start(const std::string& command, int show, int redirect);
// Waits up to `milliseconds` (forever when negative): true with the exit
// code once the child has ended.
bool process_wait(int milliseconds, int& code);
// Ends the child with a nonzero exit code.
void process_terminate();
// Takes one message from the queue: the progress box's are dispatched,
// painting is done, every other is dropped.
void pump();

}  // namespace vesk::runner
