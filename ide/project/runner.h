// The child-process runner: every tool of a build runs through RunCaptured,
// with its standard error in a capture file, while the environment waits in
// 100 ms steps and lets only the progress box's messages (its Cancel) and
// painting through. "analyzer" runs through RunAndWait, without capture.
#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Set by the Cancel button of the progress box; cleared as a wait starts.
extern std::uint32_t BuildAborted;

// The exit code of the program (0 success, positive for reported errors),
// or -1 when it could not be run (the message was shown). `show` is the
// Show_SubProcs setting: 1 shows the child's window, 0 hides it.
int RunCaptured(const std::string& command, int show, const std::string& capture);
// Starts a program from its command line alone (searched for on the path),
// with standard error in the capture file when `redirect`; nonzero when it
// was created.
int StartProcess(const std::string& command, int show, int redirect);
// Waits for the program started last: its exit code. Cancel ends it.
int WaitTool();
// One message step of the wait.
void PumpBuildMessages();
// Starts a program and waits for it without a message pump: its exit code,
// or -1 when it could not be started.
int RunAndWait(const std::string& command, int show);

// The runner's messages.
std::string create_process_failed(const std::string& command, bool full_stop);

#ifdef _WIN32
// The open progress or status box and its Cancel button, whose messages
// the wait lets through (null when none is open).
extern void* ProgressBox;
extern void* ProgressCancel;
#endif

}  // namespace vesk
