// The button ribbon (class BTNRIBBON): owner-drawn bitmap buttons across
// the top of the frame's client area, each sending its command to the
// frame; four at the right end are drop targets. Menu 392 shows and hides
// it.
#pragma once
#include <windows.h>

namespace vy {

// The ribbon while it is shown, else null.
extern HWND hwndRibbon;
// Whether a button's Utilities command is configured (the Utilities menu
// answers it; until then no tool is).
extern bool (*RibbonToolConfigured)(int command);

bool RegisterRibbonClass();
void UnregisterRibbon();
// Shows (on) or destroys the ribbon: the ribbon, or null.
HWND CreateRibbon(bool on);
// Repaints the buttons that follow the run state, or the button of one
// command (when its Utilities command changed).
void RedrawRunButtons();
void RedrawButtonForCommand(int command);
// The button window of a command (the drop targets by 1600-1603), null
// when the ribbon is hidden or the button is not made: drag and drop finds
// its targets by these.
HWND RibbonButtonWindow(int command);
// The command of a ribbon button's window, 0 for any other window.
int RibbonCommandOf(HWND window);
LRESULT CALLBACK RibbonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
