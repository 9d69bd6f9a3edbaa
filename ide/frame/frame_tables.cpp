/*
 * Holds the frame's constant tables: toolbar buttons, help lines for menu items, commands that can
 * be bound to keys, default-file-type titles and error texts by numeric code. It also holds the
 * lookups over these tables, the menu text of key bindings and the choice of command interpreter.
 * The lookups scan their table in order and return the first matching row. An unknown id gives
 * null, except in execerrortext, which gives an empty string. boundmenutext builds on
 * unboundmenutext, so any earlier binding is stripped before a new one is added.
 */
#include "ide/frame/frame_tables.h"

#include <array>

#include "ide/project/project.h"

namespace vesk {

// One row per toolbar button in left-to-right order. The third column rises by 26 between
// neighbours and by 36 where a new group starts, such as 114 to 150.
const ToolbarRow toolbarrows[TOOLBAR_ROWS] = {
    {0, IDM_FILE_NEW, 10, "NEWMAP", "New File"},
    {0, IDM_FILE_OPEN, 36, "OPENMAP", "Open File"},
    {0, IDM_FILE_SAVE, 62, "SAVEMAP", "Save File"},
    {0, IDM_FILE_LOAD_READONLY, 88, "READMAP", "Load File (Read Only)"},
    {0, IDM_FILE_PRINT, 114, "PRINTMAP", "Print File"},
    {4, IDM_PROJECT_NEW, 150, "PRNEWMAP", "New Project"},
    {4, IDM_PROJECT_LOAD, 176, "PROPENMAP", "Open Project"},
    {4, IDM_PROJECT_SAVE, 202, "PRSAVEMAP", "Save Project"},
    {0, IDM_EDIT_CUT, 238, "CUTMAP", "Cut"},
    {0, IDM_EDIT_COPY, 264, "COPYMAP", "Copy"},
    {0, IDM_EDIT_PASTE, 290, "PASTEMAP", "Paste"},
    {0, IDM_EDIT_SEARCH, 326, "FINDMAP", "Search String"},
    {0, IDM_EDIT_SEARCH_NEXT, 352, "FINDFMAP", "Search String Forward"},
    {0, IDM_EDIT_SEARCH_PREVIOUS, 378, "FINDBMAP", "Search String BackWards"},
    {1, IDM_COMPILE, 414, "COMPMAP", "Compile"},
    {1, IDM_LINK, 440, "LINKMAP", "Link"},
    {0, IDM_PROJECT_MAKE, 466, "MAKERMAP", "Make Project"},
    {0, IDM_PROJECT_BUILD, 492, "BUILDMAP", "Build Project"},
    {1, IDM_DEBUGGER, 518, "VYRMAP", "Debugger"},
    {1, IDM_DEBUGGER2, 544, "NOBUGMAP", "Debugger"},
    {1, IDM_DOS_SHELL, 580, "DSHMAP", "Dos Shell"},
    {1, IDM_EXPLORER, 606, "FMNGRMAP", "Windows Explorer"},
    {2, IDM_ERROR_TOP, 642, "ERRTOPMAP", "Show First Error"},
    {2, IDM_ERROR_BOTTOM, 668, "ERRBOTMAP", "Show Last Error"},
    {2, IDM_ERROR_NEXT, 694, "ERRNEXTMAP", "Show Next Error"},
    {2, IDM_ERROR_PREV, 720, "ERRPREVMAP", "Show Previous Error"},
};

// The shell and explorer commands are available even without a project. All other ids need a
// project and must lie between IDM_COMPILE and IDM_DEBUGGER2, because that range test runs before
// the switch; any id outside it returns false.
bool IsCommandAvailable(const ProjectRecord* project, int command) {
    if (command == IDM_DOS_SHELL || command == IDM_EXPLORER) return true;
    if (!project || command < IDM_COMPILE || command > IDM_DEBUGGER2) return false;
    switch (command) {
    // Compile counts as configured when either a command or user flags are set; Assemble below
    // follows the same rule.
    case IDM_COMPILE: return !project->Compiler.Cmd.empty() || !project->Compiler.UserFlags.empty();
    case IDM_LINK: return !linksettings(*project).InCmd.empty();
    case IDM_DEBUGGER: return !project->Debug.Cmd.empty();
    case IDM_ASSEMBLE: return !project->Assembler.Cmd.empty() || !project->Assembler.UserFlags.empty();
    case IDM_DEBUGGER2: return !project->Debug1.Cmd.empty();
    default: return false;
    }
}

namespace {

// Status-bar help by menu or submenu id. Lookups take the first row with a given id, so a later
// row with the same id is never returned.
constexpr MenuHelpRow helprows[] = {
    {IDH_FILE_MENU, " File Menu "},
    {IDH_FILETYPE_MENU, " Set Default File Type "},
    {IDH_EDIT_MENU, " Edit Menu "},
    {IDH_OPTIONS_MENU, " Select Options "},
    {IDH_PROJECT_MENU, " Project Options "},
    {IDH_SETUP_MENU, " Setup Menu "},
    {IDH_COLORS_MENU, " Select Colors "},
    {IDH_ERRORS_MENU, " Errors Menu "},
    {IDM_BROWSE_TOOLS, " Tools Browser"},
    {IDH_WINDOW_MENU, " Setup Window Display "},
    {IDM_FILE_NEW, " New File "},
    {IDM_FILE_OPEN, " Open File "},
    {IDM_FILE_LOAD_READONLY, " Load File (Read only) "},
    {IDM_FILE_SAVE, " Save File "},
    {IDM_FILE_SAVE_ALL, " Save All Files .."},
    {IDM_FILE_SAVE_AS, " Save File As .."},
    {IDM_ADD_TO_PROJECT, " Add (Active Window/file) to Project .."},
    {IDM_REMOVE_FROM_PROJECT, " Remove (Active Window/file) from Project .."},
    {IDM_FILE_PRINT, " Print File "},
    {IDM_FILETYPE_C, " Set Default Type to C "},
    {IDM_FILETYPE_HEADER, " Set Default Type to Header file "},
    {IDM_FILETYPE_ASM, " Set Default Type to Assembler "},
    {IDM_FILETYPE_LINK, " Set Default Type to Link Command "},
    {IDM_FILETYPE_ANY, " Set Default Type to Undefined "},
    {IDM_EDIT_CUT, " Cut "},
    {IDM_EDIT_COPY, " Copy "},
    {IDM_EDIT_PASTE, " Paste "},
    {IDM_EDIT_DELETE, " Delete "},
    {IDM_EDIT_REPLACE, " Replace with ClipBoard "},
    {IDM_EDIT_SEARCH, " Search String "},
    {IDM_EDIT_SEARCH_NEXT, " Search String Forward "},
    {IDM_EDIT_SEARCH_PREVIOUS, " Search String Backwards "},
    {IDM_EDIT_INSERT_FILE, " Insert File "},
    {IDM_AUTO_SAVE, " Save file before Assemble/Compile"},
    {IDM_FONT, " Select Fonts "},
    {IDM_WORKING_DIRECTORY, " Set Working Directory "},
    {IDM_KEY_BINDING, " Function Keys Bindings "},
    {IDM_ABOUT, " About Vesk "},
    {IDM_EXIT, " Exit Vesk "},
    {IDM_SAVE_CONFIG, " Save Config "},
    {IDM_SAVE_CONFIG_ON_EXIT, " Save Config on Exit "},
    {IDM_SYNTAX_COLOURING, " Toggle Syntax Coloring "},
    {IDM_AUTOMATIC_ERRORS, " Automatic Errors Toggle "},
    {IDM_AUTOMATIC_ERRORS, " Automatic Errors Toggle "},
    {IDM_AUTOMATIC_ERRORS, " Automatic Errors Toggle "},
    {IDM_FORCE_ABSOLUTE_NAMES, " Force file names to Absolute Path "},
    {IDM_SHOW_SUBPROCESSES, " Show Sub Processes "},
    {IDM_SHOW_TIPS, " Show Tips "},
    {IDM_TOOLBAR, " Toggle Button Bar "},
    {IDM_STATUS_BAR, " Toggle Status Bar "},
    {IDM_PROJECT_LOAD, " Load Project "},
    {IDM_PROJECT_NEW, " New Project "},
    {IDM_PROJECT_SAVE, " Save Project "},
    {IDM_PROJECT_SAVE_AS, " Save Project As .. "},
    {IDM_PROJECT_ADD_FILE, " Add File To Project .. "},
    {IDM_PROJECT_REMOVE_FILE, " Remove File From Project .. "},
    {IDM_PROJECT_BUILD, " Build Project .. "},
    {IDM_PROJECT_CONFIGURE_BUILD, " Configure Build for Project .. "},
    {IDM_PROJECT_MAKE, " Initiate Make command for Project .. "},
    {IDM_BROWSE_PROJECT, " Browse Project .. "},
    {IDM_PROJECT_CLOSE, " Quit Project .. "},
    {IDM_CONFIGURE_TOOLS, " Configure Tools "},
    {IDM_CALL_EDITOR, " Call Editor "},
    {IDM_ASSEMBLE, " Assemble "},
    {IDM_COMPILE, " Compile "},
    {IDM_PROJECT_COMPILE_FILE, " Compile "},
    {IDM_COMPILE_DEBUG, " Compile with Debug "},
    {IDM_LINK, " Link "},
    {IDM_UTILITY1, " Run Utility 1"},
    {IDM_UTILITY2, " Run Utility 1"},
    {IDM_UTILITY3, " Run Utility 1"},
    {IDM_MAKE_COMMAND, " Run Make Command"},
    {IDM_DEBUGGER, " Call Debugger "},
    {IDM_DEBUGGER2, " Call Debugger "},
    {IDM_DOS_SHELL, " Start a DOS Shell "},
    {IDM_EXPLORER, " Start Windows Explorer "},
    {IDM_CASCADE, " Cascade Windows "},
    {IDM_TILE_HORIZONTAL, " Tile Windows Horizontaly "},
    {IDM_TILE_VERTICAL, " Tile Windows Verticaly "},
    {IDM_SHOW_ERRORS, "Toggle Error Window "},
    {IDM_ERROR_TOP, " Show First Error "},
    {IDM_ERROR_BOTTOM, " Show Last Error "},
    {IDM_ERROR_NEXT, " Show Next Error "},
    {IDM_ERROR_PREV, " Show Previous Error "},
};
// Pins the table at 84 rows, so adding or removing a row must change this count too.
static_assert(std::size(helprows) == 84);

// "Set Default File Type To Link Command" and "Delete Text" bind the
// commands of the menu items they name, IDM_FILETYPE_LINK and
// IDM_EDIT_DELETE. The texts begin with their first letter (not with a
// blank), so that the dialog's list finds a command by the letters typed.
constexpr BindableCommand bindable[] = {
    {IDM_FILE_NEW, "Open new File"},
    {IDM_FILE_OPEN, "Open File"},
    {IDM_FILE_LOAD_READONLY, "Load File (read only)"},
    {IDM_FILE_SAVE, "Save File"},
    {IDM_FILE_SAVE_AS, "Save File As..."},
    {IDM_FILE_SAVE_ALL, "Save All Files"},
    {IDM_ADD_TO_PROJECT, "Add File To Project"},
    {IDM_REMOVE_FROM_PROJECT, "Remove File From Project"},
    {IDM_FILETYPE_C, "Set Default File Type To C "},
    {IDM_FILETYPE_ASM, "Set Default File Type To Assembler "},
    {IDM_FILETYPE_HEADER, "Set Default File Type To Header (.h)"},
    {IDM_FILETYPE_LINK, "Set Default File Type To Link Command"},
    {IDM_FILETYPE_ANY, "Set Default File Type To Undefined (any)"},
    {IDM_FILE_PRINT, "Print File"},
    {IDM_EXIT, "Exit Vesk"},
    {IDM_EDIT_CUT, "Cut To Clipboard"},
    {IDM_EDIT_COPY, "Copy To Clipboard"},
    {IDM_EDIT_PASTE, "Paste From Clipboard"},
    {IDM_EDIT_DELETE, "Delete Text"},
    {IDM_EDIT_REPLACE, "Replace Text With Clipboard"},
    {IDM_EDIT_SEARCH, "Search String"},
    {IDM_EDIT_SEARCH_NEXT, "Search String Forward"},
    {IDM_EDIT_SEARCH_PREVIOUS, "Search String BackWards"},
    {IDM_EDIT_INSERT_FILE, "Insert File"},
    {IDM_SYNTAX_COLOURING, "Toggle Syntax Coloring"},
    {IDM_AUTO_SAVE, "Auto Save before C/Asm"},
    {IDM_AUTOMATIC_ERRORS, "Automatic Errors Toggle"},
    {IDM_SAVE_CONFIG, "Save Configuration"},
    {IDM_SAVE_CONFIG_ON_EXIT, "Save Configuration on Exit"},
    {IDM_PROJECT_LOAD, "Open Project"},
    {IDM_PROJECT_NEW, "New Project"},
    {IDM_PROJECT_SAVE, "Save Project"},
    {IDM_PROJECT_SAVE_AS, "Save Project As..."},
    {IDM_PROJECT_CONFIGURE_BUILD, "Configure Build For Project..."},
    {IDM_PROJECT_BUILD, "Build Project..."},
    {IDM_PROJECT_MAKE, "Make Project..."},
    {IDM_PROJECT_EDIT, "Edit Project..."},
    {IDM_PROJECT_CLOSE, "Quit Project..."},
    {IDM_PROJECT_ADD_FILE, "Add File To Project..."},
    {IDM_WORKING_DIRECTORY, "Set Working Directory "},
    {IDM_TOOLBAR, "Toggle Button Bar"},
    {IDM_STATUS_BAR, "Toggle Status Bar"},
    {IDM_CONFIGURE_TOOLS, "Configure Tools"},
    {IDM_ASSEMBLE, "Assemble File"},
    {IDM_COMPILE, "Compile File"},
    {IDM_COMPILE_DEBUG, "Compile File With Debug"},
    {IDM_LINK, "Execute Link Command"},
    {IDM_UTILITY1, "Execute Utility 1"},
    {IDM_UTILITY2, "Execute Utility 2"},
    {IDM_UTILITY3, "Execute Utility 3"},
    {IDM_MAKE_COMMAND, "Execute Make Command"},
    {IDM_DEBUGGER, "Call Debugger"},
    {IDM_DOS_SHELL, "Start Dos Shell"},
    {IDM_CASCADE, "Cascade Windows"},
    {IDM_TILE_HORIZONTAL, "Horizontal Windows Tile"},
    {IDM_TILE_VERTICAL, "Vertical Windows Tile"},
    {IDM_SHOW_ERRORS, "Show Error File"},
    {IDM_ERROR_TOP, "Move To Top Error"},
    {IDM_ERROR_BOTTOM, "Move To Bottom Error"},
    {IDM_ERROR_NEXT, "Move To Next Error"},
    {IDM_ERROR_PREV, "Move To Prev Error"},
    {IDM_HELP_C_LIBRARY, "Help on C library"},
    {IDM_HELP_C_LANGUAGE, "Help on C language"},
    {IDM_HELP_KERNEL_BINDING, "Help on Kernel"},
};

// Seven titles indexed by a command's distance from IDM_FILETYPE_C. This relies on the ids from
// IDM_FILETYPE_C to IDM_FILETYPE_ANY running consecutively in this order.
constexpr const char* filetypes[] = {"&Default File Type (.c)",   "&Default File Type (.s)",
                                     "&Default File Type (.h)",   "&Default File Type (.lkf)",
                                     "&Default File Type (.ls)",  "&Default File Type (.la)",
                                     "&Default File Type (any)"};

struct ExecError {
    int code;
    const char* text;
};
// Texts looked up by exact code; codes not listed have no text.
constexpr ExecError execerrors[] = {
    {0, "System Out of Memory or Corrupt file"},
    {2, "File not Found"},
    {3, "Path not Found"},
    {5, "Attempt to dynamically link a task or Sharing/Network Protection"},
    {6, "Library required separate data segments for each task"},
    {8, "There was insufficient memory to start the application"},
    {10, "Windows version was incorrect"},
    {11, "Executable file was invalid"},
    {12, "Application was designed for another system"},
    {13, "Application was designed for MS-DOS4.0"},
    {14, "Type of executable file was unknown"},
    {15, "Attempt was made to load a real-mode application"},
    {16, "Attempt to load a second instance with non read-only data segments"},
    {19, "Attempt was made to load a compressed exec file"},
    {20, "DLL file was invalid. One of the DLLs is corrupt"},
    {21, "Application requires Windows 32-bit extensions"},
};

// Upper bound, in characters, on a menu item's text once a key binding is added.
constexpr std::size_t MENUTEXT_MAX = 60;

}  // namespace

std::span<const MenuHelpRow> menuhelprows() { return helprows; }

// Linear scan returning the first row's text, or null for an id with no help line.
const char* menuhelptext(int id) {
    for (const MenuHelpRow& row : helprows)
        if (row.id == id) return row.text;
    return nullptr;
}

const char* filetypetitle(int command) {
    // Ids outside the file-type range give null instead of indexing past the table.
    return command >= IDM_FILETYPE_C && command <= IDM_FILETYPE_ANY ? filetypes[command - IDM_FILETYPE_C] : nullptr;
}

std::span<const BindableCommand> bindablecommands() { return bindable; }

std::string functionkeyname(int key) { return vy::keyname(key); }

// Everything before the first '<', which removes a binding shown as "<Shift>" or "<Ctrl>" plus the
// key's name. A text without '<' comes back whole, since find returns npos.
std::string unboundmenutext(const std::string& text) { return text.substr(0, text.find('<')); }

// Strips any old binding and makes sure a tab separates the item from its key. It then appends
// "<Shift>", "<Ctrl>" and the key's name, and cuts the result to 60 characters. Example: "Cut"
// with shift becomes "Cut\t<Shift>" followed by the key's name.
std::string boundmenutext(const std::string& text, bool shift, bool ctrl, int key) {
    std::string item = unboundmenutext(text);
    if (item.find('\t') == std::string::npos) item += '\t';
    if (shift) item += "<Shift>";
    if (ctrl) item += "<Ctrl>";
    item += functionkeyname(key);
    if (item.size() > MENUTEXT_MAX) item.resize(MENUTEXT_MAX);
    return item;
}

const char* execerrortext(int code) {
    for (const ExecError& e : execerrors)
        if (e.code == code) return e.text;
    // Unknown codes give an empty string, so callers can print the result without a null check.
    return "";
}

// A non-null, non-empty comspec is used as given. Otherwise the path is built from the Windows
// folder: a folder "W" gives "W\system32\cmd.exe".
std::string commandinterpreter(const char* comspec, const std::string& windowsfolder) {
    if (comspec && *comspec) return comspec;
    return windowsfolder + "\\system32\\cmd.exe";
}

}  // namespace vesk
