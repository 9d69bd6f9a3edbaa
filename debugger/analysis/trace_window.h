// The source-trace control of the frame: the commands 1020 to 1033 (begin,
// stop, view, the replay's moves, reset, configure, quit and the replay's
// information toggles), the replay's own frame menu "CTRACEMNU" with its
// check marks and status line, and the dialog "TRACEEDIT". What they show
// and check is trace_config.h's; the replay itself is the engine's
// (source_trace.h).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vy {

struct TraceEntry;

// The frame's commands 1020-1033; other ids do nothing.
LRESULT TraceCommand(int id);

// The replay as the frame sees it.
struct TraceReplay {
    bool on = false;
    TraceEntry* current = nullptr;
    uint32_t number = 0;          // 1: the first entry
    HMENU savedmenu = nullptr;    // the frame's menu before View
    bool regwindow = false;       // "&Registers Info...": the register window wanted
    bool savedregwindow = false;  // the register window before View
    bool stackshown = false;      // the stack window before View
    bool monitorsshown = false;   // the monitors window before View
    bool sent300 = false;         // the command window was switched by 300
    std::string commandtext;      // and its text meanwhile
    std::vector<HWND> commandabove;   // the windows above it, nearest first
};
const TraceReplay& tracereplay();

// "TRACEEDIT" (caption "Trace Configure"): 1 after OK.
INT_PTR CALLBACK TraceEditDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
