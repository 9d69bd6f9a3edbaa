// The hooks of hooks.h for a debugger without windows.
#include "debugger/engine/headless.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/events.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decl_text.h"
#include "debugger/target/frames.h"
#include "debugger/target/services.h"
#include "debugger/target/memory.h"
#include "debugger/target/tools/sim_run.h"
#include "support/save_interrupt.h"

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <io.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace vy {

using namespace debugcode;

// The one record every hook below writes to and the tests read back; nothing in this file keeps
// any other state of its own besides the swap name below.
Headless headless;

// Assigning a fresh Headless brings back every default at once: the command window open, every
// echo pointer null, every counter zero and every kept list and text empty.
void resetheadless() { headless = Headless{}; }

namespace {

// The swap file's name, copied where a handler of signals can read it.
char swapatstop[4096];

// Given to install_save_interrupt and run at a stop, so it reads only the fixed array filled
// beforehand instead of calling swappath or building a string.
bool removeswapatstop(int) {
    // Still empty until meminitcleanly has copied the name, so a stop before then removes nothing.
    if (swapatstop[0]) {
#ifdef _WIN32
        _unlink(swapatstop);
#else
        unlink(swapatstop);
#endif
    }
    return false;
}

}  // namespace

void meminitcleanly() {
#ifndef _WIN32
    // A stop while the swap file is made waits until its name is known.
    sigset_t held, before;
    // On POSIX the stop signals are blocked from before meminit until the handler is installed; a
    // stop in between stays pending, and the old mask is kept in `before`.
    sigemptyset(&held);
    add_stop_signals(held);
    sigprocmask(SIG_BLOCK, &held, &before);
#endif
    meminit();
    // Copied into the static array so that the handler needs no heap memory; snprintf always
    // NUL-ends it within its 4096 bytes.
    std::snprintf(swapatstop, sizeof swapatstop, "%s", swappath());
    // memclose covers a normal exit; the handler installed next covers a stop.
    std::atexit(memclose);
    install_save_interrupt(removeswapatstop);
#ifndef _WIN32
    // Putting back the saved mask delivers any stop that was held, now with the handler in place
    // to remove the file.
    sigprocmask(SIG_SETMASK, &before, nullptr);
#endif
}

// A call added to a list that keeps the latest ones.
static void keep(std::vector<std::string>& list, std::string call) {
    // The list is trimmed only on reaching 2 * KEPTCALLS entries, 8192, and then cut to its last
    // 4096, so one erase serves 4096 pushes; after this push it holds 4097.
    if (list.size() >= 2 * KEPTCALLS) list.erase(list.begin(), list.end() - KEPTCALLS);
    list.push_back(std::move(call));
}

void PollMessages() {
    ++headless.polls;
    // With stopafter 3 the third poll and every later one set StopRequest.
    if (headless.stopafter && headless.polls >= headless.stopafter) StopRequest = true;
    // sincestop does not advance while a stop is already requested, and boundstopped marks that
    // this stop came from the bound; with runbound 5 the fifth counted poll sets it.
    if (headless.runbound && !StopRequest && ++headless.sincestop >= headless.runbound) {
        StopRequest = true;
        headless.boundstopped = true;
    }
    // A line that has spent the bound runs no more lines of the command
    // files it runs (files that run each other many times over would
    // otherwise go on for ages).
    if (headless.boundstopped) abandoninput();
}

void endofline() {
    // Only the bound's own request is taken back; a stop set by stopafter or the console stays set
    // for the next line.
    if (headless.boundstopped) StopRequest = false;
    headless.boundstopped = false;
    // Clearing linerunstarted lets the next line's first ShowRunState(true) restart the count from
    // its own start.
    headless.linerunstarted = false;
    headless.sincestop = 0;
}

// A command file dispatches the window messages after each of its lines; a
// nested file's line is part of the line that ran `input`.
void DispatchMessages() {
    ++headless.dispatches;
    // Levels deeper than 1 are nested command files, whose lines still belong to the line that ran
    // them, so their bound keeps counting.
    if (inputlevel() <= 1) endofline();
}

void ErrorBox(std::string_view text) {
    // Every box is kept even when boxecho also shows it.
    keep(headless.boxes, std::string(text));
    if (headless.boxecho) headless.boxecho(text);
}

void ErrorBeep() { ++headless.beeps; }

bool CmdWindowOpen() { return headless.cmdwindowopen; }

void OpenCmdWindow() {
    ++headless.cmdwindowopened;
    headless.cmdwindowopen = true;
}

void CmdWindowOutput(const char* text) {
    // While echo is set nothing is stored in cmdwindow.
    if (headless.echo) headless.echo(text);
    else {
        std::string& shown = headless.cmdwindow;
        shown += text;
        // Same halving as keep: the text may grow to 2 * KEPTTEXT, 32 MiB, and is then cut to its
        // last 16 MiB.
        if (shown.size() > 2 * KEPTTEXT) shown.erase(0, shown.size() - KEPTTEXT);
    }
}

void GotoPCLine() { ++headless.gotopclines; }
void SourcePathChanged() {
    ++headless.pathchanges;
    // A path change also counts one GotoPCLine, since the PC's line is shown again.
    GotoPCLine();
}
void RegWinRedraw(int code) { ++headless.regwinredraws; }

void RegsChanged(int pcchanged) {
    // Every call counts a register redraw; regschanged counts only the calls with the PC changed.
    RegWinRedraw(0);
    if (pcchanged) ++headless.regschanged;
}

void UpdateMemWindows(int full) { ++headless.memupdates; }

void BrowseStruct(ResultRecord* r, const char* name, char letter) {
    // A letter of 0 is kept as '-': BrowseStruct(r, "s", 0) keeps "struct s /-".
    keep(headless.browsed, std::string("struct ") + name + " /" + (letter ? letter : '-'));
}

void BrowseArray(ResultRecord* r, const char* name, char letter) {
    keep(headless.browsed, std::string("array ") + name + " /" + (letter ? letter : '-'));
}

static void viewcall(std::string call) { keep(headless.viewcalls, std::move(call)); }

// `e` is dereferenced, so it must not be null.
void UpdateEventMarks(const Event* e) { viewcall("UpdateEventMarks " + std::to_string(e->number)); }
void StaleStructWindows() { viewcall("StaleStructWindows"); }
void AmcBkptCheck(int number) { viewcall("AmcBkptCheck " + std::to_string(number)); }
void SetMonitorCount(uint32_t count) { viewcall("SetMonitorCount " + std::to_string(count)); }
bool MonitorsWindowShown() { return headless.monitorswindow; }
void RefreshMonitors(int erase) { viewcall("RefreshMonitors " + std::to_string(erase)); }
void IORegRefresh() { viewcall("IORegRefresh"); }
void VyrDataMemUpdate(int full) { viewcall("VyrDataMemUpdate " + std::to_string(full)); }
void UpdateVarsWindows() { viewcall("UpdateVarsWindows"); }
void KernelUpdate() { viewcall("KernelUpdate"); }
// With fromcurrent 0 the call is kept without a number, unlike the other view calls.
void RebuildStackWindow(int fromcurrent) { viewcall(fromcurrent ? "RebuildStackWindow 1" : "RebuildStackWindow"); }
void StackWinPush() { viewcall("StackWinPush"); }
void StackWinPop() { viewcall("StackWinPop"); }
void ShowTraceStack(const std::vector<std::string>& lines) {
    // Showing a replayed stack opens the stack window, as the frame does when it is closed; the
    // lines replace the last stack kept.
    headless.stackwindow = true;
    headless.tracestack = lines;
}
void EndTraceReplay() {
    ++headless.replayends;
    // trcquit ends the replay itself, as the frame's Quit command would.
    trcquit();
}
void CloseMonitorsWindow() {
    headless.monitorswindow = false;
    viewcall("CloseMonitorsWindow");
}

bool CmdWindowBusy() { return headless.cmdwindowbusy; }

bool ReadUserLine(const char* prompt, std::string& line) {
    // The prompt is kept even when no answer is left, so a test can see what was asked before the
    // read failed.
    keep(headless.prompts, prompt);
    if (headless.answers.empty()) return false;
    // Answers are used front first: with {"y", "n"} the first call gets "y" and leaves {"n"}.
    line = headless.answers.front();
    headless.answers.erase(headless.answers.begin());
    return true;
}

void ShowRunState(bool running) {
    headless.running = running;
    // Only the first switch to running within a line restarts the bound; later runs of that line
    // keep counting.
    if (!running || headless.linerunstarted) return;
    headless.linerunstarted = true;
    // Once the bound stopped this line, sincestop keeps what was spent: with runbound 100, a run
    // started after 30 polls gets only the 70 left.
    if (!headless.boundstopped) headless.sincestop = 0;
}
void SetFrameTitle(const char* title) { headless.title = title; }

bool CloseFrame() {
    // Closing is never refused here.
    headless.closed = true;
    return true;
}

void ShellCommand(const char* line) { keep(headless.shelllines, line); }

void LeftStatus(const char* text) {
    // A null text shows as an empty pane; only the left pane reaches statusecho.
    headless.leftstatus = text ? text : "";
    if (headless.statusecho) headless.statusecho(headless.leftstatus);
}
void MiddleStatus(const char* text) { headless.middlestatus = text ? text : ""; }
void RightStatus(const char* text) { headless.rightstatus = text ? text : ""; }

bool AsmPaneShown() { return headless.asmpane; }
void ToggleAsmPane() { headless.asmpane = !headless.asmpane; }
// Any nonzero `show` opens the window.
void ShowRegisterWindow(int show) { headless.regwindow = show != 0; }
bool RegisterWindowShown() { return headless.regwindow; }
bool StackWindowShown() { return headless.stackwindow; }
void CreateStackWindow(int show) { headless.stackwindow = show != 0; }
void BeginWait() { ++headless.waits; }
void EndWait() {}
void WaitForKey() { ++headless.keywaits; }
void ShowViewsNow() {}
void ShowAppTree(int show) {}
void CloseProgramWindows() { ++headless.analysiscloses; }
void KernelReset() { ++headless.kernelresets; }

// Without a browser window the variables are printed: a frame's as
// "  auto int  i = 3" lines under "    vars in main():", a file's under
// "  vars in f.c:".
void ShowVariables(FrameNode* frame, FileRec* file, int pointers, int addresses) {
    if (file) {
        // The last function record in the file's list is the scope whose locals are printed as the
        // file-level variables.
        FuncRec* scope = file->funcs;
        while (scope && scope->next) scope = scope->next;
        // Nothing is printed when the file has no such record or its locals range is empty.
        if (!scope || !scope->locals || scope->locals == scope->localsend) return;
        std::string text = std::string("  vars in ") + file->name + ":\n";
        for (const LocalRec* l = scope->locals; l < scope->localsend; ++l) {
            // Typedefs, labels and globals are left out of the list.
            if (l->cls == CL_TYPEDEF || l->cls == CL_LABEL || l->cls == CL_GLOBAL) continue;
            text += "  " + descresult(l) + " = " + simrun::valuetext(l, nullptr) + "\n";
        }
        dbputs({text});
        return;
    }
    // A missing frame, function or locals range prints nothing, not even the heading.
    if (!frame || !frame->func || !frame->func->locals || frame->func->locals == frame->func->localsend) return;
    dbputs({"    vars in ", frame->func->name, "():\n", simrun::variablestext(frame)});
}

void WriteSession(const char* path, int session) {
    // The call is kept first, so it shows in `sessions` even when the console then reports that it
    // has no windows.
    keep(headless.sessions, std::string("write ") + (session ? "session " : "layout ") + path);
    if (headless.nowindows)
        dberror({"Can't save ", session ? "session " : "layout ", path, ": the console has no windows\n"});
}

void ReadSession(const char* path, int session) {
    keep(headless.sessions, std::string("read ") + (session ? "session " : "layout ") + path);
    if (headless.nowindows)
        dberror({"Can't restore ", session ? "session " : "layout ", path, ": the console has no windows\n"});
}

// The load progress boxes and the gauge have nothing to show here, so these calls record nothing
// and GaugeStep lets no messages run.
void LoadProgress(int open, uint32_t total) {}
void FileLoadBox(int open, const char* name) {}
void ResetLoadProgress() {}
void ShowLoadFile(const char* name) {}
void ShowLoadFunction(const char* name) {}
void GaugeStart(const char* title, uint32_t start, uint32_t total) {}
void GaugeStep(uint32_t n) {}
void GaugeEnd() {}

}  // namespace vy
