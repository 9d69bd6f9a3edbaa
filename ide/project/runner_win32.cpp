// The runner on Windows: the capture file as the process's standard error
// while CreateProcess passes it on, the wait on the process handle, and the
// message step that lets only the progress box and painting through. Each
// program runs in a job of its own, which the programs it starts join:
// Cancel ends them all (a compile driver's pass as well as the driver).
#include <windows.h>

#include <string>

#include "ide/project/runner.h"
#include "ide/project/runner_platform.h"

namespace vesk {

void* ProgressBox = nullptr;
void* ProgressCancel = nullptr;

namespace runner {
namespace {

HANDLE capture = INVALID_HANDLE_VALUE;
HANDLE saved_stderr = nullptr;
PROCESS_INFORMATION last{};
HANDLE job = nullptr;  // the job of the program started last, or null

void close_last() {
    if (last.hProcess) CloseHandle(last.hProcess);
    if (last.hThread) CloseHandle(last.hThread);
    last = {};
    if (job) CloseHandle(job);
    job = nullptr;
}

// The new program, still suspended, in a job of its own; a system that
// refuses it one (a job that allows none inside it) runs it without.
void enter_job() {
    job = CreateJobObjectA(nullptr, nullptr);
    if (job && !AssignProcessToJobObject(job, last.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
}

}  // namespace

// Shared for reading and writing: a console program that the environment
// (a program without a console) starts gets a console host, which inherits
// the program's handles, its standard error among them, and ends a moment
// after the program. An unshared capture file would keep the next step of
// a run from making it anew ("STDERR FILE creation has failed" right after
// the link) and the error window from reading it.
bool capture_create(const std::string& path) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    capture = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return capture != INVALID_HANDLE_VALUE;
}

void capture_close() {
    if (capture != INVALID_HANDLE_VALUE) CloseHandle(capture);
    capture = INVALID_HANDLE_VALUE;
}

bool stderr_redirect() {
    saved_stderr = GetStdHandle(STD_ERROR_HANDLE);
    return SetStdHandle(STD_ERROR_HANDLE, capture) != 0;
}

bool stderr_restore() { return SetStdHandle(STD_ERROR_HANDLE, saved_stderr) != 0; }

bool process_start(const std::string& command, int show, int redirect) {
    close_last();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = show ? SW_SHOW : SW_HIDE;
    if (redirect) {
        si.dwFlags |= STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = capture;
    }
    std::string line = command;  // CreateProcess may write into it
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &si, &last)) {
        last = {};
        return false;
    }
    enter_job();
    ResumeThread(last.hThread);
    return true;
}

bool process_wait(int milliseconds, int& code) {
    if (!last.hProcess) {
        code = -1;
        return true;
    }
    if (WaitForSingleObject(last.hProcess, milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds)) ==
        WAIT_TIMEOUT)
        return false;
    DWORD exit = 0;
    GetExitCodeProcess(last.hProcess, &exit);
    code = static_cast<int>(exit);
    close_last();
    return true;
}

void process_terminate() {
    if (job)
        TerminateJobObject(job, 1);
    else if (last.hProcess)
        TerminateProcess(last.hProcess, 1);
}

void pump() {
    HCURSOR cursor = GetCursor();
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    SetCursor(cursor);
    HWND box = static_cast<HWND>(ProgressBox);
    bool for_box = box && (msg.hwnd == box || msg.hwnd == static_cast<HWND>(ProgressCancel) || IsChild(box, msg.hwnd));
    if (for_box || msg.message == WM_PAINT) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace runner
}  // namespace vesk
