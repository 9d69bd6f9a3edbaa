// The variables windows: the Variables pane (class VYRVARS, a VYRWIN with a
// procedure of its own in front) in its Brief or Full mode, and the
// variables browsers of the current function, the current file and the
// application (VYRWIN windows of the variables kind). Both show the text of
// vars_text.h and are rebuilt after every stop.
#pragma once
#include <windows.h>

#include "debugger/views/vars_text.h"

namespace vy {

bool RegisterVarsClass();
void UnregisterVarsClass();

// Opens a variables window of a scope (630, 631, 632) with the values and
// the locations as asked: the pane "Variables" with `pane`, else a browser
// titled by its scope. Null, with the failure reported, when it cannot be
// made or filled.
HWND BrowseVariables(int id, bool values, bool locations, bool pane);
// The Show menu's Brief (382) and Full (384): opens the pane in that mode,
// or moves the check mark when it is open.
void ShowVarsWindow(int mode);
// Every variables window refilled from the selected frame; one whose text
// cannot be made is reported and closed. While the target runs, the refill
// waits for the run's poll or its stop (VarsWindowsFlush).
void RebuildVarBrowsers();
void VarsWindowsFlush();
// The pane's handle (null when closed); closing it at shut-down.
HWND VarsPane();
void CloseVarsWindow();

// Save (118) and Print (121) of a variables window; false for other ids.
bool VarsWindowCommand(HWND window, int id);

// The browsers' contents of a variables window (kind 4), kept for the
// rebuild; null for any other window.
VarsContent* varscontent(HWND window);

}  // namespace vy
