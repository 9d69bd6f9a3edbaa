// The monitors window: MONWIN inside a MONHOST with the menu bar
// GENERIC_MENU2 (Save, Print), one line per monitor as monitor_text.h
// builds it. Lines are built anew only while the target is stopped; a
// repaint during a run draws the texts last built. A closed window opens by
// itself when the list of monitors changes.
#pragma once
#include <windows.h>

#include <cstdint>

namespace vy {

bool RegisterMonitorClass();
void UnregisterMonitorClass();
// Opens (1) or closes (0) the window; the work window, or null.
HWND ShowMonitorWindow(int open);
// The work window, null while closed.
HWND MonitorWindow();
// The monitor that the pop-up acts on: as a double click on its line sets
// it (false when no monitor has that number).
bool SelectMonitor(uint32_t number);
// The run's poll and its stop: a refresh asked for while the target ran is
// drawn from the texts kept; the stop evaluates every monitor again.
void MonitorsFlush();

}  // namespace vy
