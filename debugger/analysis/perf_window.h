// The performance and chronology windows (PERFWIN inside a PERFHOST with
// the menu bar "VYRFUNCPERF" or "VYRCHRON"), their frame commands and their
// save dialogs. What they show is perf_text.h's; this is the Win32 part.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "debugger/analysis/bar_records.h"
#include "debugger/analysis/perf_text.h"
#include "debugger/analysis/work_window.h"
#include "debugger/views/list_window.h"

namespace vy {

// A PERFWIN's record: the text view's fields, then the tool's.
struct PerfRecord {
    ViewRecord view;
    PerfFields perf;
    PerfMetrics metrics;
    uint16_t kind = PERF_KIND;
    uint16_t flags = 0;
};
PerfRecord* perfrecord(HWND work);

// Start-up and shut-down: the class, its two menus, the red brush and the
// dotted pen; unregistering closes every PERFWIN first.
bool RegisterPerfClass();
void UnregisterPerfClass();

// The host with its menu bar and the work window, in the browser font:
// the work window, or null (reported).
HWND CreatePerfWindow(const char* title, uint16_t kind, uint16_t flags);
// Destroys every PERFWIN with its host (before a program load).
void ClosePerfWindows();

// The frame's commands: 1001, 1002, 1010-1012, 8020-8024; 1014, 8010-8012.
LRESULT PerfCommand(HWND frame, int id);
LRESULT ChronCommand(HWND frame, int id);
// The frame's view mode (1010, 1011 or 1012).
extern uint16_t perfviewmode;

}  // namespace vy
