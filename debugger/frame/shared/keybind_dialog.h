// The key-binding dialog KEYBIND over the live table of keybind.h: both
// programs show it, each with its own list of bindable commands and its
// own help context. The live table changes at once; Cancel puts it back.
#pragma once
#include <windows.h>

#include <span>

#include "debugger/frame/shared/keybind.h"

namespace vy {

struct KeyBindList {
    std::span<const BindableCommand> commands;
    int help;   // the help context while the dialog is open
};

// Shows the dialog over `owner`; true when it ended with OK (the caller
// then rewrites its menu's key names).
bool KeyBindDialog(HWND owner, const KeyBindList& list);
INT_PTR CALLBACK KeyBindDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Field 401 with the key's name (key 1-12, 0 none), 402 on its command's
// row, the Shift and Ctrl boxes.
void KeyBindShowKey(HWND dialog, int key, bool shift, bool ctrl);

}  // namespace vy
