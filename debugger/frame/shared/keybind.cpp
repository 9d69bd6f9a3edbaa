/*
 * Keeps the key bindings as a table of keys by modifier columns, where column bit 1 is Shift and
 * bit 2 is Ctrl. It reads and writes a row as comma-separated numbers and names the key that runs
 * a command. It also builds the menu texts and the menu changes that follow from comparing two
 * tables.
 */
#include "debugger/frame/shared/keybind.h"

#include <cstdio>

namespace vy {

KeyTable defaultkeytable(int32_t help) {
    KeyTable table{};
    // Only key 0, "<F1>" with no modifier, is bound by default, to `help`.
    table[0][0] = help;
    return table;
}

KeyTable keybindings = defaultkeytable();
KeyTable previousbindings = defaultkeytable();

const char* keyname(int key) {
    static const char* const names[KEYCOUNT] = {"<F1>", "<F2>", "<F3>", "<F4>",  "<F5>",  "<F6>",
                                                "<F7>", "<F8>", "<F9>", "<F10>", "<F11>", "<F12>"};
    // A key out of range has an empty name, so cellname then returns only the modifiers.
    return key >= 0 && key < KEYCOUNT ? names[key] : "";
}

std::string cellname(int key, int column) {
    std::string name;
    // cellname(4, 3) gives "<Shift><Ctrl><F5>".
    if (column & 1) name += "<Shift>";
    if (column & 2) name += "<Ctrl>";
    return name + keyname(key);
}

void readkeyrow(std::string_view value, KeyRow& row) {
    std::size_t at = 0;
    for (int column = 0; column < KEYCOLUMNS; ++column) {
        while (at < value.size() && value[at] == ' ') ++at;
        bool negative = at < value.size() && value[at] == '-';
        if (negative || (at < value.size() && value[at] == '+')) ++at;
        std::size_t digits = at;
        int64_t number = 0;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
            // Digits stop adding once the number reaches 0x7FFFFFFF, and the line below clamps it
            // to that value. Any negative value therefore ends no lower than -0x7FFFFFFF.
            if (number < 0x7FFFFFFF) number = number * 10 + (value[at] - '0');
            ++at;
        }
        if (at == digits) return;   // no number here: the rest stays
        if (number > 0x7FFFFFFF) number = 0x7FFFFFFF;
        row[static_cast<std::size_t>(column)] = static_cast<int32_t>(negative ? -number : number);
        while (at < value.size() && value[at] == ' ') ++at;
        // For " 12, -3,x", columns 0 and 1 get 12 and -3. The 'x' then ends the reading and leaves
        // the later columns as they were.
        if (at >= value.size() || value[at] != ',') return;
        ++at;
    }
}

std::string keyrowtext(const KeyRow& row) {
    char text[64];
    // This writes the form that readkeyrow reads back.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(row[0]), static_cast<int>(row[1]),
                  static_cast<int>(row[2]), static_cast<int>(row[3]));
    return text;
}

std::string keynameof(const KeyTable& table, int32_t command) {
    static constexpr int order[KEYCOLUMNS] = {0, 2, 1, 3};   // plain, Ctrl, Shift, Shift+Ctrl
    // Command 0 marks an unbound cell, so it never has a key name.
    if (command == 0) return {};
    for (int key = 0; key < KEYCOUNT; ++key)
        for (int column : order)
            if (table[static_cast<std::size_t>(key)][static_cast<std::size_t>(column)] == command)
                return cellname(key, column);
    return {};
}

std::string menutextwithkey(std::string_view item, std::string_view key) {
    // The key text follows '\b'. "Run\b<F5>" with "<F9>" gives "Run\b<F9>", "Run" with "<F9>"
    // gives "Run \b<F9>", and an empty key drops the old key text.
    std::size_t cut = item.find('\b');
    std::string text(item.substr(0, cut));
    if (key.empty()) return text;
    if (cut == std::string_view::npos) text += ' ';
    text += '\b';
    text += key;
    return text;
}

std::vector<MenuKeyChange> menukeychanges(const KeyTable& now, const KeyTable& before) {
    std::vector<MenuKeyChange> changes;
    for (int key = 0; key < KEYCOUNT; ++key)
        for (int column = 0; column < KEYCOLUMNS; ++column) {
            int32_t command = now[static_cast<std::size_t>(key)][static_cast<std::size_t>(column)];
            int32_t held = before[static_cast<std::size_t>(key)][static_cast<std::size_t>(column)];
            if (command == held) continue;
            // The command it held keeps the key it is still bound to, if any,
            // so no item names a key that no longer runs it.
            if (held != 0) changes.push_back({held, keynameof(now, held)});
            // The new command is named after the cell that now holds it.
            if (command != 0) changes.push_back({command, cellname(key, column)});
        }
    return changes;
}

// Returns the first row with this id, or -1 when there is none.
int bindablerow(std::span<const BindableCommand> commands, int32_t id) {
    for (std::size_t row = 0; row < commands.size(); ++row)
        if (commands[row].id == id) return static_cast<int>(row);
    return -1;
}

}  // namespace vy
