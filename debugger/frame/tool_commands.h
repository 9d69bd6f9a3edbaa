// The Utilities menu's tools: which settings key each menu item starts,
// and the command line made from a command whose "%" stands for the
// current source file.
#pragma once
#include <iterator>
#include <string>
#include <string_view>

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
    {"Edit",         1302, 200, ToolPercent::KEPT,    "No Editor Command"},
    {"EditCurrent",  1303, 202, ToolPercent::PATH,    "No Editor Command"},
    {"Compile",      1304, 205, ToolPercent::SLASHES, "No Compile Command"},
    {"CompileDebug", 1305, 207, ToolPercent::SLASHES, "No Debug Compile Command"},
    {"Build",        1306, 210, ToolPercent::KEPT,    "No Build Command"},
    {"DosShell",     1307, 0,   ToolPercent::KEPT,    nullptr},
};
inline constexpr int TOOLCOUNT = static_cast<int>(std::size(toolrows));

// The row of a menu id (1302-1307), or null.
const ToolRow* toolrow(int menuid);

// The buffer a tool's command line is built in: the line and its NUL.
inline constexpr std::size_t TOOLLINESIZE = 512;

// The command line of a tool: the command with each "%" replaced by a
// blank and the current file's path (every "\" of it as "/" for SLASHES);
// KEPT leaves the command as it is. False (and `line` empty) when the line
// would not fit the buffer.
bool toolcommandline(std::string_view command, ToolPercent percent, std::string_view path, std::string& line);

}  // namespace vy
