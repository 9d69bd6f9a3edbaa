// Function-key bindings: the table of twelve keys by four modifier columns,
// the texts the settings file keeps them in, the key names the menus show,
// and a command's row in a program's list of the commands a key can be
// bound to. Portable and free of the debugger: the environment binds its
// own commands with the same module (each program keeps its own list).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vy {

inline constexpr int KEYCOUNT = 12;   // F1 .. F12
// Columns: plain, Shift, Ctrl, Shift+Ctrl (Shift + 2 x Ctrl).
inline constexpr int KEYCOLUMNS = 4;
using KeyRow = std::array<int32_t, KEYCOLUMNS>;
using KeyTable = std::array<KeyRow, KEYCOUNT>;

// The settings section that keeps the table, one key per function key.
inline constexpr const char* KEYSECTION = "KeyBindings";

// The table with nothing but F1 bound, to help (the debugger's 13001 unless
// the program names its own).
KeyTable defaultkeytable(int32_t help = 13001);
// The live table, and the copy taken when the binding dialog opened.
extern KeyTable keybindings;
extern KeyTable previousbindings;

inline int keycolumn(bool shift, bool ctrl) { return (shift ? 1 : 0) + (ctrl ? 2 : 0); }
// "<F1>" .. "<F12>" for keys 0 .. 11: the settings key and the menu name.
const char* keyname(int key);
// The name of one cell: "<Shift>", then "<Ctrl>", then the key's name.
std::string cellname(int key, int column);

// A settings value read into a row: up to four decimal numbers separated
// by commas; the cells the text gives are set, the others stay as they are
// (an empty value changes nothing).
void readkeyrow(std::string_view value, KeyRow& row);
// The value written for a row: "%d,%d,%d,%d".
std::string keyrowtext(const KeyRow& row);

// The name of the first key bound to a command (rows F1 to F12, each tried
// plain, Ctrl, Shift, Shift+Ctrl), or "" when none is.
std::string keynameof(const KeyTable& table, int32_t command);

// A menu item's text with its key column (what follows the backspace) set
// to `key`; an empty `key` cuts the text at the backspace. A text without
// a backspace gains a blank and one before a key.
std::string menutextwithkey(std::string_view item, std::string_view key);

// What the menu shows after the table changed from `before` to `now`: for
// each changed cell, the command it now holds gets that cell's name, and
// the command it held gets its first remaining key name (or none).
struct MenuKeyChange {
    int32_t command;
    std::string key;   // "" to empty the item's key column
};
std::vector<MenuKeyChange> menukeychanges(const KeyTable& now, const KeyTable& before);

// A command a key can be bound to, as a program's binding dialog lists it
// (each program has its own list).
struct BindableCommand {
    int32_t id;
    const char* text;
};
// The dialog's row of a command in a program's list: its first row, or -1.
int bindablerow(std::span<const BindableCommand> commands, int32_t id);

}  // namespace vy
