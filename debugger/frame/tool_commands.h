// The Utilities menu's tools: which settings key each menu item starts,
// and the command line made from a command whose "%" stands for the
// current source file.
#pragma once
#include <iterator>
#include <string>
#include <string_view>

#include "debugger/frame/menu_ids.h"

namespace vy {

// How a "%" of the command is replaced.
enum class ToolPercent { KEPT, PATH, SLASHES };

struct ToolRow {
    const char* key;       // in section "Tools" of the settings file
    int menuid;
    int field;             // edit control of TOOLSEDIT; 0 none
    ToolPercent percent;
    const char* missing;   // the message when the command is not set
};

// In the order of the settings keys: Edit, EditCurrent, Compile,
// CompileDebug, Build, DosShell.
inline constexpr ToolRow toolrows[] = {
    {"Edit",         IDM_TOOLS_EDITOR,       IDC_TOOLS_EDIT,         ToolPercent::KEPT,    "No Editor Command"},
    {"EditCurrent",  IDM_TOOLS_EDITFILE,     IDC_TOOLS_EDITCURRENT,  ToolPercent::PATH,    "No Editor Command"},
    {"Compile",      IDM_TOOLS_COMPILE,      IDC_TOOLS_COMPILE,      ToolPercent::SLASHES, "No Compile Command"},
    {"CompileDebug", IDM_TOOLS_COMPILEDEBUG, IDC_TOOLS_COMPILEDEBUG, ToolPercent::SLASHES, "No Debug Compile Command"},
    {"Build",        IDM_TOOLS_BUILD,        IDC_TOOLS_BUILD,        ToolPercent::KEPT,    "No Build Command"},
    {"DosShell",     IDM_TOOLS_SHELL,        0,                      ToolPercent::KEPT,    nullptr},
};
inline constexpr int TOOLCOUNT = static_cast<int>(std::size(toolrows));

// The row of a menu id (IDM_TOOLS_EDITOR to IDM_TOOLS_SHELL), or null.
const ToolRow* toolrow(int menuid);

// The buffer a tool's command line is built in: the line and its NUL.
inline constexpr std::size_t TOOLLINESIZE = 512;

// The command line of a tool: the command with each "%" replaced by a
// blank and the current file's path (every "\" of it as "/" for SLASHES);
// KEPT leaves the command as it is. False (and `line` empty) when the line
// would not fit the buffer.
bool toolcommandline(std::string_view command, ToolPercent percent, std::string_view path, std::string& line);

}  // namespace vy
