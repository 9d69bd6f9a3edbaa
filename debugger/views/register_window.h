// The register window: a REGWIN work window in a REGHOST titled "Reg", with
// the menu bar "GENERIC_MENU1" (Save 118, Refresh 119, Print 121); at most
// one. It paints register_text.h's text in colour classes, and edits a
// register, a flag or the cycle counter by a double click and typing, or a
// register through the "Update $" dialog. The engine opens, closes and
// refreshes it through its hooks (ShowRegisterWindow, RegisterWindowShown,
// RegWinRedraw, RegsChanged).
#pragma once
#include <windows.h>

#include <cstdint>

namespace vy {

bool RegisterRegClass();
void UnregisterRegClass();

// The work window, null while the window is closed.
extern HWND hwndRegister;

// Paints a text into the window: unless forced, one equal to the last
// painted text paints nothing. Changed characters are blue, the PC and SP
// lines red while their alarms hold. Nothing while the window is closed.
void PaintRegisters(const char* text, bool force);
// The run's poll and its stop: the refreshes made while the target ran
// painted, the last against the one before it.
void RegisterWindowFlush();

// The "Update $" dialog (WINREGUPDATE) of a register: 1 when it wrote a
// value, else 0.
int EditRegisterDialog(uint16_t code);

// The host's minimum tracking size: the text's 12 characters by 11 lines,
// the bar and a caption.
void RegMinTrackSize(MINMAXINFO& info);

}  // namespace vy
