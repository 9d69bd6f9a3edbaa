// The error window "ERRWIN" (error_lines_window.cpp): the lines of VESK.ERR
// with the diagnostics marked, docked along the bottom of the frame or as
// an MDI child, and the document windows in which its errors are shown.
// The project layer drives it through its frame.
#pragma once
#include <windows.h>

namespace vesk {

// The class, registered at start-up and unregistered at the end.
bool RegisterErrorClass();
void UnregisterErrorClass();
// The error window: created (or scrolled to the current error and
// repainted) or destroyed.
void ErrorWindowHook(bool show);
// The error window, docked or not (null when there is none).
HWND ErrorWindow();
// The error window when it is docked, else null.
HWND DockedErrorWindow();
// The documents in which errors are shown: the document windows.
void UseDocumentWindowsForErrors();

}  // namespace vesk
