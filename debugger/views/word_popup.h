// What the expression pop-ups do with a clicked word, without a window: the
// variable lookups of the source windows, the items a word's menu shows
// (their texts and which are greyed), what a key held at the click runs in
// place of the menu, and the texts the items' boxes and commands are made
// of. The menus, boxes and dialogs themselves are popup_menus.cpp's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vy {

struct FileRec;
struct FuncRec;
struct LocalRec;

// The function's own parameters, locals and statics hold the name.
bool IsLocalName(const FuncRec* function, const char* name);
// The file's file-level variables hold the name.
bool IsFileStatic(const FileRec* file, const char* name);
// The variable of a name: first in the functions of the call frames,
// innermost first (function and file given back), then among the
// file-level variables of every file in order (function null, the file
// given back); null when none has it.
LocalRec* FindVariable(const char* name, FuncRec** function, FileRec** file);

// A clicked C word: its expression and bare word, whether it names a
// function, whether the lookups found it, and what the expression's parse
// gave (error number, storage kind, type).
struct PopupWord {
    std::string expression;
    std::string word;
    bool function = false;
    bool found = false;
    int error = 0;
    uint8_t storage = 0;
    uint32_t type = 0;
    bool xref = false;   // the loaded program has cross-reference records
};

// An item of the variable or function menu as the click re-writes it.
struct PopupItem {
    int id;          // the id it is given (the address item: 909 or 910)
    std::string text;
    bool enabled;
};
// The items of VARPOPUP (a variable) or FUNCPOPUP (a function).
std::vector<PopupItem> wordpopupitems(const PopupWord& w);

// The keys held at a click.
struct HeldKeys {
    bool w = false, a = false, r = false;
    bool shift = false, control = false;
};

// What a click does in place of its menu: a command to run, an item to
// act as, or neither (the menu opens).
struct PopupAction {
    std::string command;
    int item = 0;
    bool menu() const { return command.empty() && item == 0; }
};
// A C word: 'A', 'R' or 'W' set a data event on it; Shift evaluates (a
// function: shows its source), Control monitors (whatis), both update
// (whereis).
PopupAction wordaction(const HeldKeys& keys, bool function, const std::string& expression);
// An assembler symbol: Shift its address, Control a data window, both a
// code window.
PopupAction symbolaction(const HeldKeys& keys);
// An event under the click: Shift on or off, Control deletes, both edit.
PopupAction eventaction(const HeldKeys& keys);

// The command of an event item: 801 switches the event on or off, 802
// deletes it; "" for other items.
std::string eventcommand(int id, int number, bool enabled);

// The text after the first "=" of an eval's output, without its line
// end; empty when the output holds no "=".
std::string valueafterequals(std::string_view output);

// Whereis: for a function its file; for a variable its file, or its
// function and file for a local.
std::string whereistext(const std::string& expression, const char* function, const char* file);
// Address of a register variable: "&" expression " = " and its register.
std::string registeraddresstext(const std::string& expression, uint32_t type);
// Whether a storage class keeps its variable in a register.
bool registerclass(uint8_t storage);

// The assembler symbol items' texts: its address, and a byte, word or long
// read there ('b', 'w', 'l').
std::string symboladdresstext(const std::string& name, uint16_t address);
std::string symbolvaluetext(const std::string& name, char size, uint32_t value);
// The size letter and byte count of an item of a size trio (921 to 923,
// 924 to 926, 927 to 929 and the label's), from its offset in the trio.
char sizeletter(int offset);
int sizebytes(int offset);

// What the label pop-up's data-event items report.
inline constexpr const char* LABELDATAEVENTS = "!MF MF CAS DATA EVT SUR SYMB ";

}  // namespace vy
