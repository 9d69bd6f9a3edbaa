// The engine's calls into the frame (hooks.h) that no single view owns:
// the command window's opening, the title, closing the frame, the shell
// escape and the status panes. The load progress boxes are
// load_dialogs.cpp's, sessions session_files.cpp's, the application tree
// app_tree.cpp's.
#include <string>

#include "debugger/analysis/perf_window.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/shell_escape.h"
#include "debugger/target/services.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/command_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/memory_window.h"

namespace vy {

bool CmdWindowOpen() { return hwndCmdEdit != nullptr; }

void OpenCmdWindow() { SendFrameCommand(300); }

// The source window follows the PC; the code memory, stack and register
// views come later.
void GotoPCLine() { SourceGotoPCLine(); }
void RegWinRedraw(int code) {}
void SourcePathChanged() { SourceReloadAfterPath(); }

void RegsChanged(int pcchanged) {
    RegWinRedraw(0);
    if (pcchanged) GotoPCLine();
}

// The views that show events and follow the target come later: the
// source, disassembly and memory windows' event marks, the structure
// browsers, the monitors and variables windows, the stack window, and the
// plug-in, kernel and animation links.
void UpdateEventMarks(const Event* e) {
    AsmRedrawMarks();
    RedrawMemEventMarks();
}
void StaleStructWindows() {}
void AmcBkptCheck(int number) {}
void SetMonitorCount(uint32_t count) {}
bool MonitorsWindowShown() { return false; }
void RefreshMonitors(int erase) {}
void IORegRefresh() {}
void UpdateVarsWindows() {}
void KernelUpdate() {}
void RebuildStackWindow() {}

// The structure and array browsers come with the views; until then the
// engine's request for one says so.
void BrowseStruct(ResultRecord* r, const char* name, char letter) {
    dberror({"Structure browser: not built into this debugger yet\n"});
}

void BrowseArray(ResultRecord* r, const char* name, char letter) {
    dberror({"Array browser: not built into this debugger yet\n"});
}

// Run control and the program commands: the register and stack windows and
// the variables browser come with the views; until then the commands that
// need them say so.
static bool regwindow, stackwindow;
void ShowRegisterWindow() {
    regwindow = !regwindow;
    dberror({"Register window: not built into this debugger yet\n"});
}
bool StackWindowShown() { return stackwindow; }
void CreateStackWindow(int show) {
    stackwindow = false;
    if (show) dberror({"Stack window: not built into this debugger yet\n"});
}
void CloseAnalysisWindows() { ClosePerfWindows(); }
void KernelReset() {}
void ShowVariables(FrameNode* frame, FileRec* file, int pointers, int addresses) {
    dberror({"Variables browser: not built into this debugger yet\n"});
}

// The key wait of `pause`: window messages are taken off the queue, not
// dispatched, until a key goes down.
void WaitForKey() {
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_KEYDOWN) return;
    }
}

void SetFrameTitle(const char* title) { SetFrameTitleText(title); }

bool CloseFrame() {
    if (!hwndFrame) return true;
    if (RunState) {
        ErrorBeep();
        return false;
    }
    SendMessageA(hwndFrame, WM_CLOSE, 0, 0);
    return true;
}

// The command interpreter: %COMSPEC%, else cmd.exe of the system folder.
static std::string interpreter() {
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("COMSPEC", path, sizeof path);
    if (n > 0 && n < sizeof path) return path;
    n = GetSystemDirectoryA(path, sizeof path);
    if (n == 0 || n >= sizeof path) return "cmd.exe";
    return std::string(path) + "\\cmd.exe";
}

void ShellCommand(const char* line) {
    std::string command;
    if (!shellcommandline(interpreter().c_str(), line, command)) {
        dberror({command.substr(0, 80), "...  Error: command line too long"});
        return;
    }
    UINT result = WinExec(command.c_str(), SW_SHOW);
    if (result < 32)
        dberror({command, "  Error:", std::to_string(result), " ", startfailuretext(result)});
}

void LeftStatus(const char* text) { ::LeftStatus(text ? text : ""); }
void MiddleStatus(const char* text) { ::MiddleStatus(text ? text : ""); }
void RightStatus(const char* text) { ::RightStatus(text ? text : ""); }

}  // namespace vy
