// The debugger's own side of the function-key bindings: the 77 commands a
// key can be bound to, in its binding dialog's order, and the key name the
// live table gives a command (the status bar's help shows it).
#pragma once
#include <array>
#include <cstdint>

#include "debugger/frame/shared/keybind.h"

namespace vy {

extern const std::array<BindableCommand, 77> bindablecommands;
// The dialog's row of a command: its first row, or -1 (360 stands twice).
inline int bindablerow(int32_t id) { return bindablerow(bindablecommands, id); }

// The key name bound to a command in the live table, or null.
const char* KeyNameForCommand(int32_t id);

}  // namespace vy
