// The function keys of the debugger's windows: the bindings read from and
// written to the settings file, a pressed key turned into its bound
// command for the frame, the key names in the frame menu, and the binding
// dialog KEYBIND (menu 1310).
#pragma once
#include <windows.h>

namespace vy {

void LoadKeyBindings();
void SaveKeyBindings();
// F1-F12 from a WM_KEYDOWN, with the modifiers held now: the bound command
// is sent to the frame. True when one was.
bool DispatchFunctionKey(WPARAM key);
// F10, which arrives as WM_SYSKEYDOWN: true when it was bound (the system
// then does not get the key).
bool DispatchF10Key();
// The frame menu's key column for the cells changed since the dialog
// opened (at start-up: since the built-in table).
void UpdateMenuKeyNames();
// The dialog with the debugger's commands (keybind_dialog.h); the menu's
// key names follow after OK.
void KeyBindDialog();

}  // namespace vy
