// The variable-usage windows (VUSEWIN), the dialog "VARUSESELECT" and the
// frame's usage commands. What they show is usage_text.h's.
#pragma once
#include <windows.h>

namespace vy {

struct LocalRec;

bool RegisterUsageClass();
void UnregisterUsageClass();
void CloseUsageWindows();

// The window of every logged variable (no file) or of a file's; of one
// variable.
HWND FullUsageWindow(const char* file);
HWND SelUsageWindow(const LocalRec* var);

// The frame's commands: 1410-1412, 8041-8043.
LRESULT UsageCommand(HWND frame, int id);

// "VARUSESELECT": 1 with the chosen variable in `usageselected`.
INT_PTR CALLBACK VarUseSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern LocalRec* usageselected;

}  // namespace vy
