// The code-coverage windows (COVERWIN under their fixed header), the
// frame's coverage commands with the "Add Source" flag, and the source
// window's line pop-up. What they show is cover_text.h's.
#pragma once
#include <windows.h>

#include <cstdint>

namespace vy {

struct DebugEntry;

bool RegisterCoverClass();
void UnregisterCoverClass();
// Every coverage window with its host (before a program load).
void CloseCoverWindows();

// The window of a kind (cover_text.h) for a file or function name (none
// for every file); null when none was made.
HWND CoverWindow(uint16_t kind, const char* name);

// The frame's commands: 1400-1405, 8000-8005, 8050.
LRESULT CoverCommand(HWND frame, int id);
// Whether saved reports carry each line's source text (8050).
extern bool coveraddsource;

// The counts of a source line of `file` in the coloured message box.
void LineCoverPopup(HWND owner, const char* file, const DebugEntry* line);

}  // namespace vy
