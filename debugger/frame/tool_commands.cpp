/*
 * Looks up a tool's row by menu id and builds its command line, putting the current file's path in
 * place of each "%".
 */
#include "debugger/frame/tool_commands.h"

namespace vy {

const ToolRow* toolrow(int menuid) {
    for (const ToolRow& row : toolrows)
        if (row.menuid == menuid) return &row;
    return nullptr;
}

bool toolcommandline(std::string_view command, ToolPercent percent, std::string_view path, std::string& line) {
    line.clear();
    for (char c : command) {
        if (c != '%' || percent == ToolPercent::KEPT) {
            line += c;
        } else {
            line += ' ';
            for (char p : path) line += percent == ToolPercent::SLASHES && p == '\\' ? '/' : p;
        }
        // Checked after each character or whole path, since a line of TOOLLINESIZE characters
        // leaves no room for the NUL.
        if (line.size() >= TOOLLINESIZE) {
            line.clear();
            return false;
        }
    }
    return true;
}

}  // namespace vy
