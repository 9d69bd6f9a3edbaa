// What the environment asks of the shared key-binding module: the F1-F12
// table with its four columns (plain, Shift, Ctrl, Shift+Ctrl), kept in
// section KeyBindings of the settings file, and the names of bound keys.
// key_bindings_standin.cpp answers these calls until the shared module is
// linked in its place.
#pragma once

#include <cstdint>
#include <string>

namespace vesk {

inline constexpr int FUNCTION_KEYS = 12;
enum KeyColumn : int { KEY_PLAIN = 0, KEY_SHIFT = 1, KEY_CTRL = 2, KEY_SHIFTCTRL = 3 };
inline int keycolumn(bool shift, bool ctrl) { return (shift ? 1 : 0) + (ctrl ? 2 : 0); }

struct KeyTable {
    std::int32_t command[FUNCTION_KEYS][4];
};

// The table in use; F1 plain is 200 (help on the environment) until the
// settings file says otherwise.
KeyTable& keytable();
// Reads and writes "<F1>" .. "<F12>" = "%d,%d,%d,%d" of the settings file.
void LoadKeyBindings(const char* file);
void SaveKeyBindings(const char* file);
// "<Shift>", "<Ctrl>" and "<F1>" .. "<F12>" of the first key bound to the
// command; empty when none is.
std::string KeyNameForCommand(int command);

}  // namespace vesk
