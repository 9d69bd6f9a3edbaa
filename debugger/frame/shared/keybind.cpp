#include "debugger/frame/shared/keybind.h"

#include <cstdio>

namespace vy {

KeyTable defaultkeytable(int32_t help) {
    KeyTable table{};
    table[0][0] = help;
    return table;
}

KeyTable keybindings = defaultkeytable();
KeyTable previousbindings = defaultkeytable();

const char* keyname(int key) {
    static const char* const names[KEYCOUNT] = {"<F1>", "<F2>", "<F3>", "<F4>",  "<F5>",  "<F6>",
                                                "<F7>", "<F8>", "<F9>", "<F10>", "<F11>", "<F12>"};
    return key >= 0 && key < KEYCOUNT ? names[key] : "";
}

std::string cellname(int key, int column) {
    std::string name;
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
            if (number < 0x7FFFFFFF) number = number * 10 + (value[at] - '0');
            ++at;
        }
        if (at == digits) return;   // no number here: the rest stays
        if (number > 0x7FFFFFFF) number = 0x7FFFFFFF;
        row[static_cast<std::size_t>(column)] = static_cast<int32_t>(negative ? -number : number);
        while (at < value.size() && value[at] == ' ') ++at;
        if (at >= value.size() || value[at] != ',') return;
        ++at;
    }
}

std::string keyrowtext(const KeyRow& row) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(row[0]), static_cast<int>(row[1]),
                  static_cast<int>(row[2]), static_cast<int>(row[3]));
    return text;
}

std::string keynameof(const KeyTable& table, int32_t command) {
    static constexpr int order[KEYCOLUMNS] = {0, 2, 1, 3};   // plain, Ctrl, Shift, Shift+Ctrl
    if (command == 0) return {};
    for (int key = 0; key < KEYCOUNT; ++key)
        for (int column : order)
            if (table[static_cast<std::size_t>(key)][static_cast<std::size_t>(column)] == command)
                return cellname(key, column);
    return {};
}

std::string menutextwithkey(std::string_view item, std::string_view key) {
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
            if (command != 0) changes.push_back({command, cellname(key, column)});
        }
    return changes;
}

const std::array<BindableCommand, 77> bindablecommands = {{
    {621, "Browse Breakpoints"},
    {640, "Browse Files in Program"},
    {650, "Browse Functions in Program"},
    {360, "Browse Memory (Code or Data)"},
    {625, "Browse Sources"},
    {804, "Create a Complex Breakpoint"},
    {117, "Exit Vyr"},
    {101, "Load Program. Do not Start Execution"},
    {103, "Load Program and Start Execution"},
    {620, "Display Source for Seclected File"},
    {622, "Display Source for Selected Function"},
    {630, "Show Variables in Current Function"},
    {631, "Show Variables in Current File"},
    {632, "Show all Variables"},
    {633, "Show Variables with Storage Class and Type"},
    {634, "Show Variables with Storage Class, Type and Value"},
    {635, "Show Variables with Storage Class, Type, Address and Value"},
    {660, "Show Function Cross Reference"},
    {661, "Show Variable References"},
    {203, "Step one C Instruction"},
    {204, "Step one Machine Instruction"},
    {205, "Step Over a C Function Call"},
    {206, "Step Until a Condition is Met"},
    {201, "Go. Resume Execution"},
    {202, "Go Until a Condition is Met"},
    {207, "Go from Reset"},
    {209, "Reset Target"},
    {414, "Change Color for Active Breakpoints"},
    {415, "Change Color for Suspended Breakpoints"},
    {412, "Change Color for Assembler Highlight"},
    {413, "Change Color for Current Machine Instruction"},
    {416, "Change Color for Memory Highlight"},
    {411, "Change Color for Currrent C Instruction"},
    {421, "Change Color for C Comments"},
    {417, "Change Color for C Keywords"},
    {420, "Change Color for C Library Functions"},
    {422, "Change Color for Mnemonics (disassembly)"},
    {423, "Change Color for Preprocessor Directives"},
    {407, "Change all Fonts"},
    {409, "Change Font for Browser Windows"},
    {406, "Change Font for Command Window"},
    {402, "Change Font for disassembly Window"},
    {408, "Change Font for memory Windows"},
    {404, "Change Font for Monitor Window"},
    {403, "Change Font for Register Window"},
    {401, "Change Font for Source Windows"},
    {405, "Change Font for Stack Window"},
    {440, "Modify Path for Source Files"},
    {1014, "Show Chronology Function Wise"},
    {1010, "Select File Performance Anlysis"},
    {1001, "Show Performance Analysis"},
    {1002, "Zero Performance Analysis Data"},
    {1022, "Show C Trace"},
    {1020, "Start Collecting C Trace Data"},
    {1021, "Stop Collecting C Trace Data"},
    {1028, "Reset C Trace Data"},
    {1200, "Toggle Terminal Window"},
    {320, "Toggle Disassembly Window"},
    {360, "Create Memory Window"},
    {310, "Toggle Register Window"},
    {340, "Toggle Monitor Window"},
    {330, "Toggle Stack Window"},
    {390, "Toggle Status Window"},
    {392, "Toggle Button Ribbon"},
    {382, "Show Variables in Brief Format"},
    {384, "Show Variables in Expanded Format"},
    {10000, "Toggle Chroma Coding"},
    {1301, "Configure Tools"},
    {1302, "Call Editor"},
    {1303, "Call Editor for Current file"},
    {1304, "Compile Current file"},
    {1305, "Compile Current file with debug"},
    {1306, "Build Program"},
    {1307, "Start DOS Shell"},
    {13001, "Get Help on VYR Usage"},
    {13002, "Get Help on C Language"},
    {13003, "Get Help on C Library"},
}};

int bindablerow(std::span<const BindableCommand> commands, int32_t id) {
    for (std::size_t row = 0; row < commands.size(); ++row)
        if (commands[row].id == id) return static_cast<int>(row);
    return -1;
}

const char* KeyNameForCommand(int32_t id) {
    static std::string name;
    name = keynameof(keybindings, id);
    return name.empty() ? nullptr : name.c_str();
}

}  // namespace vy
