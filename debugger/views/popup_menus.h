// The expression pop-ups of the source, disassembly, memory and list
// windows: the menus of a clicked C word, assembler symbol, label or event,
// the keys held at the click that pick an item without the menu, the items'
// commands and boxes, and the update dialogs WINCVARUPDATE and
// WINAVARUPDATE. What a word offers is worked out by word_popup.h.
#pragma once
#include <windows.h>

#include <string>

#include "debugger/views/word_popup.h"

namespace vy {

struct Event;

// The keys held at a click (W, A, R, Shift, Control), read from the
// keyboard; tests put their own in.
extern HeldKeys (*heldkeys)();
// Tracks a pop-up menu at a screen point and returns the item chosen (0:
// none); tests put their own in, which read the menu and choose.
extern UINT (*trackpopup)(HMENU menu, HWND owner, POINT screen);

// The clicked window's selection: the expression text and the bare word.
void SetPopupSelection(const std::string& expression, const std::string& word);

// The pop-up of a C word at a client point of the window (the selection
// set before), and of a word of assembler text (an assembler source file's
// window: `asmfile`).
void CWordPopup(HWND window, int x, int y);
void AsmWordPopup(HWND window, int x, int y, const std::string& word, bool asmfile);
// The label pop-up on the selection's expression.
void OpenLabelPopup(HWND window, int x, int y, const std::string& label);
// The pop-up of an event under a click: BKPTPOPUP, or CLINEPOPUP on a
// source line's number (`line`: that line of the window's file).
void EventPopup(HWND window, int x, int y, Event* event, bool sourceline, uint32_t line = 0, const char* file = nullptr);
// The same with the keys given (a click's own, as the events window has them).
void EventPopupKeys(HWND window, int x, int y, Event* event, bool sourceline, const HeldKeys& keys, uint32_t line = 0,
                    const char* file = nullptr);

// The items' commands: 901 to 915 of the variable and function menus,
// 920 to 933 of the symbol menu (view_calls.h), 960 to 983 of the label
// menu, 801 to 808 and 820 of the event menus. PopupItemCommand hands any
// of them to its handler: false for an id of none.
void PopupCommand(HWND window, int id);
void LabelCommand(HWND window, int id);
void BreakpointCommand(HWND window, int id);
bool PopupItemCommand(HWND window, int id);

// The frame's "monitor the selection" (703).
void MonitorSelection();

// The dialog WINCVARUPDATE on an expression (also the monitors window's).
void UpdateExpressionDialog(HWND owner, const std::string& expression);

}  // namespace vy
