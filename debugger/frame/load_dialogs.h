// The user's side of loading a program: the open dialog behind File Load,
// the recent programs on the File menu, the Start From dialog, the reload
// of chosen segments, and the two progress boxes that the loader drives.
#pragma once
#include <windows.h>

#include <string>

namespace vy {

// 101 Load and 103 Load and Start open the dialog; 102 loads `file`.
void LoadProgramDialog(int id, const char* file);
// Ids 180-184: the recent file "1" to "5".
void LoadRecentFile(int id);
// Appends the recent items to the File menu (once, W14: the frame calls it
// while the built flag is clear); RebuildRecentMenu replaces them.
void LoadRecentFiles(HMENU file);
void RebuildRecentMenu();
extern bool recentmenubuilt;
// "Start From": true after Ok (the start text is kept for the next load).
bool StartFromDialog();
// File > Reload Segment (146).
void SegmentLoadDialog();

// A load's progress boxes are made once it has lasted this many seconds.
constexpr double LOADBOXDELAY = 0.5;
// The progress box that is shown, for tests; null when none (a box is
// made once its load has lasted LOADBOXDELAY).
HWND LoadProgressBox();

}  // namespace vy
