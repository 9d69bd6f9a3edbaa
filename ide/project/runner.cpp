/*
 * Runs build tools as child processes and returns their exit codes. RunCaptured points this
 * process's standard error at a fresh capture file while the child starts, then restores it and
 * waits in 100 ms steps, pumping messages and ending the child once BuildAborted is set.
 * RunAndWait blocks with no pump or capture.
 */
#include "ide/project/runner.h"

#include "ide/project/frame_hooks.h"
#include "ide/project/runner_platform.h"

namespace vesk {

std::uint32_t BuildAborted = 0;

std::string create_process_failed(const std::string& command, bool full_stop) {
    return "Create process: " + command + " failed. Check your compiler installation" + (full_stop ? "." : "");
}

int RunCaptured(const std::string& command, int show, const std::string& capture) {
    if (!runner::capture_create(capture)) {
        frame().error(" STDERR FILE creation has failed");
        return -1;
    }
    if (!runner::stderr_redirect()) {
        runner::capture_close();
        frame().error("Redirecting STDERR failed");
        return -1;
    }
    bool started = StartProcess(command, show, 1) != 0;
    bool restored = runner::stderr_restore();
    if (!started) {
        runner::capture_close();
        frame().error(create_process_failed(command, true));
        return -1;
    }
    // The child is already running here, so it is ended and reaped before the capture file closes.
    if (!restored) {
        runner::process_terminate();
        WaitTool();
        runner::capture_close();
        frame().error("Restoring Stderr failed\n");
        return -1;
    }
    int code = WaitTool();
    runner::capture_close();
    return code;
}

int StartProcess(const std::string& command, int show, int redirect) {
    return runner::process_start(command, show, redirect) ? 1 : 0;
}

int WaitTool() {
    BuildAborted = 0;
    int code = 0;
    // Once BuildAborted is set, termination is asked again at each step until the child's exit is
    // seen.
    while (!runner::process_wait(100, code)) {
        PumpBuildMessages();
        if (BuildAborted) runner::process_terminate();
    }
    return code;
}

void PumpBuildMessages() {
    runner::pump();
    frame().pumpmessages();
}

int RunAndWait(const std::string& command, int show) {
    if (!StartProcess(command, show, 0)) {
        frame().error(create_process_failed(command, false));
        return -1;
    }
    int code = 0;
    runner::process_wait(-1, code);
    return code;
}

}  // namespace vesk
