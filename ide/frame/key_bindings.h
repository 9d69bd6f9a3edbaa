// The environment's function keys over the shared key-binding table
// (debugger/frame/shared/keybind.h): F1-F12 by four columns (plain, Shift,
// Ctrl, Shift+Ctrl), kept in section KeyBindings of the settings file, F1
// plain bound to help on the environment (IDM_HELP_VESK) until the file says otherwise.
#pragma once

#include <string>

#include <vector>

#include "debugger/frame/shared/keybind.h"
#include "ide/project/profile.h"

namespace vesk {

inline constexpr int FUNCTION_KEYS = vy::KEYCOUNT;
enum KeyColumn : int { KEY_PLAIN = 0, KEY_SHIFT = 1, KEY_CTRL = 2, KEY_SHIFTCTRL = 3 };
using vy::keycolumn;
using KeyTable = vy::KeyTable;

// The live table, the one the binding dialog edits.
KeyTable& keytable();
// Reads and writes "<F1>" .. "<F12>" = "%d,%d,%d,%d" of the settings file.
void LoadKeyBindings(const char* file);
// The writes of the table's keys, and the table written (in one save of the
// file: false when it failed).
std::vector<ProfileWrite> KeyBindingWrites();
bool SaveKeyBindings(const char* file);
// "<Shift>", "<Ctrl>" and "<F1>" .. "<F12>" of the first key bound to the
// command; empty when none is.
std::string KeyNameForCommand(int command);

}  // namespace vesk
