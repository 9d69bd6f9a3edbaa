// The structure and array browsers: STRUCTWIN MDI children that the
// expression printer opens on an aggregate (hooks.h's BrowseStruct and
// BrowseArray), showing struct_text.h's text. A double click on a value
// opens WINUPDATE, which writes a new value into the target. After a run a
// browser is closed (automatic removal) or crossed out and frozen (manual).
#pragma once
#include <windows.h>

namespace vy {

bool RegisterStructClass();
void UnregisterStructClass();
// Closes every browser (a program load, shut-down).
void CloseStructWindows();
INT_PTR CALLBACK UpdateValueProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
