// The frame's tables: the toolbar's buttons, the help line's texts for the
// menu items and pop-ups, the default file types, the commands a function
// key can be bound to, the texts of a failed program start; and the rules
// that read them (which buttons are available, what a menu item says once a
// key is bound to it, which command interpreter starts).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "debugger/frame/shared/keybind.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

struct ProjectRecord;

// A toolbar button: flags, command, x in the toolbar, bitmap resource and
// tip. Every button is 26 wide and 24 high at y 2; its window's child id is
// BUTTON_FIRST_ID + its row.
enum ButtonFlags : int { BUTTON_AVAILABILITY = 1, BUTTON_ERRORS = 2, BUTTON_PROJECT = 4 };
struct ToolbarRow {
    int flags;
    int command;
    int x;
    const char* bitmap;
    const char* tip;
};
inline constexpr int TOOLBAR_ROWS = 26;
inline constexpr int TOOLBAR_HEIGHT = 28;
inline constexpr int BUTTON_WIDTH = 26, BUTTON_HEIGHT = 24, BUTTON_Y = 2, BUTTON_FIRST_ID = IDC_TOOLBAR_FIRST_BUTTON;
extern const ToolbarRow toolbarrows[TOOLBAR_ROWS];

// Whether a button with availability flag 1 is enabled for the project.
bool IsCommandAvailable(const ProjectRecord* project, int command);

// The help line's texts, searched from the top; null for a command without
// a row.
struct MenuHelpRow {
    int id;
    const char* text;
};
std::span<const MenuHelpRow> menuhelprows();
const char* menuhelptext(int id);

// The help identifiers of the main menu's pop-ups ("&Help" has none).
enum PopupHelp : int {
    HELP_FILE = IDH_FILE_MENU,     HELP_FILETYPE = IDH_FILETYPE_MENU, HELP_EDIT = IDH_EDIT_MENU,
    HELP_OPTIONS = IDH_OPTIONS_MENU, HELP_PROJECT = IDH_PROJECT_MENU,   HELP_SETUP = IDH_SETUP_MENU,
    HELP_COLORS = IDH_COLORS_MENU, HELP_ERRORS = IDH_ERRORS_MENU,     HELP_WINDOW = IDH_WINDOW_MENU,
};

// The default file types (IDM_FILETYPE_C to IDM_FILETYPE_ANY) and the title
// the "&File" menu's pop-up takes for each ("&Default File Type (.c)"); null
// for any other command.
const char* filetypetitle(int command);

// The commands of the key-binding dialog's list, in its order.
using BindableCommand = vy::BindableCommand;
std::span<const BindableCommand> bindablecommands();

// A menu item's text with a bound key: cut at its first '<' (an earlier key
// name), a tab when it has none, "<Shift>", "<Ctrl>" and the key's name
// ("<F1>" .. "<F12>"); at most 60 characters.
std::string boundmenutext(const std::string& text, bool shift, bool ctrl, int key);
// The text with no key: cut at its first '<'.
std::string unboundmenutext(const std::string& text);
// "<F1>" .. "<F12>" for the keys 0-11.
std::string functionkeyname(int key);

// The text of a program start that failed with a code below 32 ("" for a
// code without a text).
const char* execerrortext(int code);

// The command interpreter: %COMSPEC% when it is set, else the Windows
// folder's system32\cmd.exe.
std::string commandinterpreter(const char* comspec, const std::string& windowsfolder);

}  // namespace vesk
