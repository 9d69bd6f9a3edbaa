// The step-to and go-till dialogs of the Debug menu: "Go &Till" (202),
// "Step &Until" (206), "Go To &Function Entry" (212) and "Step To
// Fu&nction Entry" (213). OK runs the command the choices make.
#pragma once
#include <windows.h>

namespace vy {

void StepToDialog(int menuid);
INT_PTR CALLBACK StepEditProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK StepToFnProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
