#include "ide/frame/frame_tables.h"

#include <array>

#include "ide/project/project.h"

namespace vesk {

const ToolbarRow toolbarrows[TOOLBAR_ROWS] = {
    {0, 301, 10, "NEWMAP", "New File"},
    {0, 302, 36, "OPENMAP", "Open File"},
    {0, 304, 62, "SAVEMAP", "Save File"},
    {0, 303, 88, "READMAP", "Load File (Read Only)"},
    {0, 307, 114, "PRINTMAP", "Print File"},
    {4, 1022, 150, "PRNEWMAP", "New Project"},
    {4, 1021, 176, "PROPENMAP", "Open Project"},
    {4, 1023, 202, "PRSAVEMAP", "Save Project"},
    {0, 351, 238, "CUTMAP", "Cut"},
    {0, 352, 264, "COPYMAP", "Copy"},
    {0, 353, 290, "PASTEMAP", "Paste"},
    {0, 357, 326, "FINDMAP", "Search String"},
    {0, 358, 352, "FINDFMAP", "Search String Forward"},
    {0, 359, 378, "FINDBMAP", "Search String BackWards"},
    {1, 904, 414, "COMPMAP", "Compile"},
    {1, 906, 440, "LINKMAP", "Link"},
    {0, 1025, 466, "MAKERMAP", "Make Project"},
    {0, 1030, 492, "BUILDMAP", "Build Project"},
    {1, 907, 518, "VYRMAP", "Debugger"},
    {1, 915, 544, "NOBUGMAP", "Debugger"},
    {1, 908, 580, "DSHMAP", "Dos Shell"},
    {1, 914, 606, "FMNGRMAP", "Windows Explorer"},
    {2, 132, 642, "ERRTOPMAP", "Show First Error"},
    {2, 133, 668, "ERRBOTMAP", "Show Last Error"},
    {2, 134, 694, "ERRNEXTMAP", "Show Next Error"},
    {2, 135, 720, "ERRPREVMAP", "Show Previous Error"},
};

bool IsCommandAvailable(const ProjectRecord* project, int command) {
    if (command == 908 || command == 914) return true;
    if (!project || command < 904 || command > 915) return false;
    switch (command) {
    case 904: return !project->Compiler.Cmd.empty() || !project->Compiler.UserFlags.empty();
    case 906: return !linksettings(*project).InCmd.empty();
    case 907: return !project->Debug.Cmd.empty();
    case 909: return !project->Assembler.Cmd.empty() || !project->Assembler.UserFlags.empty();
    case 915: return !project->Debug1.Cmd.empty();
    default: return false;
    }
}

namespace {

constexpr MenuHelpRow helprows[] = {
    {300, " File Menu "},
    {323, " Set Default File Type "},
    {350, " Edit Menu "},
    {110, " Select Options "},
    {1020, " Project Options "},
    {400, " Setup Menu "},
    {402, " Select Colors "},
    {120, " Errors Menu "},
    {1104, " Tools Browser"},
    {1010, " Setup Window Display "},
    {301, " New File "},
    {302, " Open File "},
    {303, " Load File (Read only) "},
    {304, " Save File "},
    {306, " Save All Files .."},
    {305, " Save File As .."},
    {340, " Add (Active Window/file) to Project .."},
    {341, " Remove (Active Window/file) from Project .."},
    {307, " Print File "},
    {324, " Set Default Type to C "},
    {326, " Set Default Type to Header file "},
    {325, " Set Default Type to Assembler "},
    {327, " Set Default Type to Link Command "},
    {330, " Set Default Type to Undefined "},
    {351, " Cut "},
    {352, " Copy "},
    {353, " Paste "},
    {354, " Delete "},
    {355, " Replace with ClipBoard "},
    {357, " Search String "},
    {358, " Search String Forward "},
    {359, " Search String Backwards "},
    {356, " Insert File "},
    {308, " Save file before Assemble/Compile"},
    {401, " Select Fonts "},
    {115, " Set Working Directory "},
    {420, " Function Keys Bindings "},
    {100, " About Vesk "},
    {101, " Exit Vesk "},
    {111, " Save Config "},
    {112, " Save Config on Exit "},
    {113, " Toggle Syntax Coloring "},
    {114, " Automatic Errors Toggle "},
    {114, " Automatic Errors Toggle "},
    {114, " Automatic Errors Toggle "},
    {116, " Force file names to Absolute Path "},
    {117, " Show Sub Processes "},
    {119, " Show Tips "},
    {121, " Toggle Button Bar "},
    {122, " Toggle Status Bar "},
    {1021, " Load Project "},
    {1022, " New Project "},
    {1023, " Save Project "},
    {1024, " Save Project As .. "},
    {1026, " Add File To Project .. "},
    {1027, " Remove File From Project .. "},
    {1030, " Build Project .. "},
    {1031, " Configure Build for Project .. "},
    {1025, " Initiate Make command for Project .. "},
    {1103, " Browse Project .. "},
    {1029, " Quit Project .. "},
    {901, " Configure Tools "},
    {903, " Call Editor "},
    {909, " Assemble "},
    {904, " Compile "},
    {1034, " Compile "},
    {905, " Compile with Debug "},
    {906, " Link "},
    {910, " Run Utility 1"},
    {911, " Run Utility 1"},
    {912, " Run Utility 1"},
    {913, " Run Make Command"},
    {907, " Call Debugger "},
    {915, " Call Debugger "},
    {908, " Start a DOS Shell "},
    {914, " Start Windows Explorer "},
    {1011, " Cascade Windows "},
    {1012, " Tile Windows Horizontaly "},
    {1013, " Tile Windows Verticaly "},
    {131, "Toggle Error Window "},
    {132, " Show First Error "},
    {133, " Show Last Error "},
    {134, " Show Next Error "},
    {135, " Show Previous Error "},
};
static_assert(std::size(helprows) == 84);

// "Set Default File Type To Link Command" and "Delete Text" bind the
// commands of the menu items they name, 327 and 354. The texts begin with
// their first letter (not with a blank), so that the dialog's list finds
// a command by the letters typed.
constexpr BindableCommand bindable[] = {
    {301, "Open new File"},
    {302, "Open File"},
    {303, "Load File (read only)"},
    {304, "Save File"},
    {305, "Save File As..."},
    {306, "Save All Files"},
    {340, "Add File To Project"},
    {341, "Remove File From Project"},
    {324, "Set Default File Type To C "},
    {325, "Set Default File Type To Assembler "},
    {326, "Set Default File Type To Header (.h)"},
    {327, "Set Default File Type To Link Command"},
    {330, "Set Default File Type To Undefined (any)"},
    {307, "Print File"},
    {101, "Exit Vesk"},
    {351, "Cut To Clipboard"},
    {352, "Copy To Clipboard"},
    {353, "Paste From Clipboard"},
    {354, "Delete Text"},
    {355, "Replace Text With Clipboard"},
    {357, "Search String"},
    {358, "Search String Forward"},
    {359, "Search String BackWards"},
    {356, "Insert File"},
    {113, "Toggle Syntax Coloring"},
    {308, "Auto Save before C/Asm"},
    {114, "Automatic Errors Toggle"},
    {111, "Save Configuration"},
    {112, "Save Configuration on Exit"},
    {1021, "Open Project"},
    {1022, "New Project"},
    {1023, "Save Project"},
    {1024, "Save Project As..."},
    {1031, "Configure Build For Project..."},
    {1030, "Build Project..."},
    {1025, "Make Project..."},
    {1028, "Edit Project..."},
    {1029, "Quit Project..."},
    {1026, "Add File To Project..."},
    {115, "Set Working Directory "},
    {121, "Toggle Button Bar"},
    {122, "Toggle Status Bar"},
    {901, "Configure Tools"},
    {909, "Assemble File"},
    {904, "Compile File"},
    {905, "Compile File With Debug"},
    {906, "Execute Link Command"},
    {910, "Execute Utility 1"},
    {911, "Execute Utility 2"},
    {912, "Execute Utility 3"},
    {913, "Execute Make Command"},
    {907, "Call Debugger"},
    {908, "Start Dos Shell"},
    {1011, "Cascade Windows"},
    {1012, "Horizontal Windows Tile"},
    {1013, "Vertical Windows Tile"},
    {131, "Show Error File"},
    {132, "Move To Top Error"},
    {133, "Move To Bottom Error"},
    {134, "Move To Next Error"},
    {135, "Move To Prev Error"},
    {202, "Help on C library"},
    {201, "Help on C language"},
    {204, "Help on Kernel"},
};

constexpr const char* filetypes[] = {"&Default File Type (.c)",   "&Default File Type (.s)",
                                     "&Default File Type (.h)",   "&Default File Type (.lkf)",
                                     "&Default File Type (.ls)",  "&Default File Type (.la)",
                                     "&Default File Type (any)"};

struct ExecError {
    int code;
    const char* text;
};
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

constexpr std::size_t MENUTEXT_MAX = 60;

}  // namespace

std::span<const MenuHelpRow> menuhelprows() { return helprows; }

const char* menuhelptext(int id) {
    for (const MenuHelpRow& row : helprows)
        if (row.id == id) return row.text;
    return nullptr;
}

const char* filetypetitle(int command) {
    return command >= 324 && command <= 330 ? filetypes[command - 324] : nullptr;
}

std::span<const BindableCommand> bindablecommands() { return bindable; }

std::string functionkeyname(int key) { return vy::keyname(key); }

std::string unboundmenutext(const std::string& text) { return text.substr(0, text.find('<')); }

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
    return "";
}

std::string commandinterpreter(const char* comspec, const std::string& windowsfolder) {
    if (comspec && *comspec) return comspec;
    return windowsfolder + "\\system32\\cmd.exe";
}

}  // namespace vesk
