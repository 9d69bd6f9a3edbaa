// The engine's calls into the frame (hooks.h) that no single view owns:
// the command window's opening, the title, closing the frame, the shell
// escape and the status panes. The load progress boxes are
// load_dialogs.cpp's, sessions session_files.cpp's, the application tree
// app_tree.cpp's.
#include <string>

#include "debugger/analysis/cover_window.h"
#include "debugger/analysis/perf_window.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/plugin_host.h"
#include "debugger/frame/shell_escape.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/registers.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/services.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/command_window.h"
#include "debugger/views/event_dialogs.h"
#include "debugger/views/source_window.h"
#include "debugger/views/stack_window.h"
#include "debugger/views/struct_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/register_window.h"
#include "debugger/views/vars_window.h"

namespace vy {

bool CmdWindowOpen() { return hwndCmdEdit != nullptr; }

void OpenCmdWindow() { SendFrameCommand(300); }

// The source window follows the PC, and the stack window its frames; the
// disassembly pane shows the start of the PC's source line, or the PC
// outside C.
void GotoPCLine() {
    StackFollowsStop();
    SourceGotoPCLine();
    if (!AsmPaneShown()) return;
    DebugEntry* line = !runpos.asmmode && curframe ? lineat(getpc()) : nullptr;
    AsmShowPC(static_cast<uint16_t>(line ? line->addr : getpc()));
}
void SourcePathChanged() { SourceReloadAfterPath(); }

// The status pane and the title follow a run (and a command file) as the
// views do: the last text asked for meanwhile is shown by the paints at
// the display period and by the stop.
class RunText {
public:
    explicit RunText(void (*show)(const char*)) : show(show) {}
    void set(const char* text) {
        change.take();   // the last text asked for is the one shown
        if (change.keep()) kept = text ? text : "";
        else show(text ? text : "");
    }
    void flush() {
        if (change.take()) show(kept.c_str());
    }

private:
    void (*show)(const char*);
    std::string kept;
    ViewChange change;
};
static RunText runstatus([](const char* text) { ::LeftStatus(text); });
static RunText runtitle(SetFrameTitleText);

void FlushViews() {
    StackWindowFlush();
    RegisterWindowFlush();
    MemWindowsFlush();
    VarsWindowsFlush();
    MonitorsFlush();
    IORegFlush();
    runstatus.flush();
    runtitle.flush();
    CmdWindowFlush(false);
    InvalidateKeptViews();   // the views' flushes above keep theirs too
}

// The source, disassembly and memory windows' event marks and the events
// browsers; the plug-in, kernel and animation links are plugin_host.cpp's.
void UpdateEventMarks(const Event* e) {
    SourceEventMarks(e);
    AsmRedrawMarks();
    RedrawMemEventMarks();
    RefreshEventsBrowsers();
}

void CloseProgramWindows() {
    TilingHold hold;
    FreeCurSourceText();
    CloseSourceWindows(false);
    ClosePerfWindows();
    CloseStructWindows();   // they keep records of the program's types
    CloseCoverWindows();
    StackWindowEmpty();     // its entries name the program's functions
}

// The key wait of `pause`: window messages are taken off the queue, not
// dispatched, until a key goes down.
void WaitForKey() {
    // What the commands printed is shown before the wait (and in a command
    // file all the views).
    UserWait wait;
    CmdWindowFlush();
    if (hwndCmdEdit) UpdateWindow(hwndCmdEdit);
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

void SetFrameTitle(const char* title) { runtitle.set(title); }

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
std::string ShellInterpreter() {
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("COMSPEC", path, sizeof path);
    if (n > 0 && n < sizeof path) return path;
    n = GetSystemDirectoryA(path, sizeof path);
    if (n == 0 || n >= sizeof path) return "cmd.exe";
    return std::string(path) + "\\cmd.exe";
}

void ShellCommand(const char* line) {
    std::string command;
    if (!shellcommandline(ShellInterpreter().c_str(), line, command)) {
        dberror({command.substr(0, 80), "...  Error: command line too long"});
        return;
    }
    UINT result = WinExec(command.c_str(), SW_SHOW);
    if (result < 32)
        dberror({command, "  Error:", std::to_string(result), " ", startfailuretext(result)});
}

void LeftStatus(const char* text) { runstatus.set(text); }
void MiddleStatus(const char* text) { ::MiddleStatus(text ? text : ""); }
void RightStatus(const char* text) { ::RightStatus(text ? text : ""); }

}  // namespace vy
