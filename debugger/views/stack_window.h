// The stack window: a STACKWIN work window in a STACKHOST titled "stack",
// with the menu bar "GENERIC_MENU2" (Save 118, Print 121); at most one. It
// draws stack_text.h's entries from its bottom up, the newest call at the
// bottom, and while it is shown hears of every frame the target model
// pushes and pops. The engine opens, closes and rebuilds it through its
// hooks (CreateStackWindow, StackWindowShown, RebuildStackWindow,
// StackWinPush, StackWinPop).
#pragma once
#include <windows.h>

#include "debugger/views/stack_text.h"

namespace vy {

bool RegisterStackClass();
void UnregisterStackClass();

// The work window (null while the window is closed) and its entries.
extern HWND hwndStack;
const StackList& stackentries();

// Repaints the window when it is shown, else opens it.
void ShowStackWindow();

// After a stop: a view that started at an outer frame shows every frame
// again once the top frame is selected.
void StackFollowsStop();

// While the target runs the list keeps pace with the frames, and the
// window is brought up to date by the run's poll and by the stop
// (FlushViews).
void StackWindowFlush();
// Before a program is loaded: the entries go (they name the functions of
// the program that the load frees), until the load rebuilds the list.
void StackWindowEmpty();

}  // namespace vy
