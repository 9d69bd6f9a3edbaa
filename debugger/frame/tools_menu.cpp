/*
 * Keeps each tool's command in a table indexed like toolrows, which LoadToolsMenu fills from the
 * settings and the TOOLSEDIT dialog changes and writes back. Every change greys or enables the
 * tool's menu item and its ribbon button. RunTool opens the dialog for the configure id; otherwise
 * it checks for a current file when the row needs a path, uses the shell interpreter or a message
 * when the command is empty, builds the line and starts it with WinExec.
 */
#include "debugger/frame/tools_menu.h"

#include <windows.h>

#include <string>

#include "debugger/engine/channels.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/tool_commands.h"
#include "debugger/target/services.h"
#include "debugger/views/source_window.h"

namespace vy {

namespace {

// The commands by toolrows' order; empty when not set.
std::string commands[TOOLCOUNT];

// A row's position in toolrows is also its slot in commands, so row must point into toolrows.
int rowindex(const ToolRow* row) { return static_cast<int>(row - toolrows); }

void enableitem(const ToolRow& row) {
    if (row.field == 0) return;   // the shell is always there
    // Without a frame or a menu bar, only the ribbon button is refreshed.
    if (HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr)
        EnableMenuItem(bar, static_cast<UINT>(row.menuid),
                       MF_BYCOMMAND | (commands[rowindex(&row)].empty() ? MF_GRAYED : MF_ENABLED));
    RedrawButtonForCommand(row.menuid);   // the ribbon's tool button follows its item
}

// The current source file's full path: its name found along the source
// path; the name itself when it is found nowhere. Empty when no source
// window is current or it shows no file (before a stop, after a load).
std::string currentfilepath() {
    SourceRecord* r = hwndCurSource ? sourcerecord(hwndCurSource) : nullptr;
    // A record with no filename or no text handle gives an empty path, which RunTool reports as
    // "No current file".
    if (!r || r->filename.empty() || !r->text.handle) return "";
    for (const std::string& name : sourcecandidates(SourcePath, r->filename.c_str())) {
        DWORD attributes = GetFileAttributesA(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        char full[MAX_PATH];
        DWORD n = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
        // When GetFullPathNameA fails or the full path would not fit MAX_PATH, the candidate name
        // is used as it was found.
        return n > 0 && n < sizeof full ? std::string(full, n) : name;
    }
    return r->filename;
}

void starttool(const std::string& line) {
    UINT result = WinExec(line.c_str(), SW_SHOW);
    // WinExec returns 32 or more on success; a smaller value is an error code and is shown after
    // the line.
    if (result < 32) dberror({line, "  Error:", std::to_string(result)});
}

INT_PTR CALLBACK ToolsEditDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    // When dialoglook handles the message, its result is returned and the switch below is not
    // reached.
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(sharedhost.helpcontext);
        for (const ToolRow& row : toolrows)
            if (row.field) {
                // The limit leaves room for the NUL, so a command typed here stays within
                // TOOLLINESIZE unless a "%" expands it.
                SendDlgItemMessageA(dialog, row.field, EM_LIMITTEXT, TOOLLINESIZE - 1, 0);
                setfield(dialog, row.field, commands[rowindex(&row)]);
            }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_TOOLS_OK: {
            HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr;
            {
                // The inner block ends the batch before the menu bar is redrawn and the dialog
                // closes.
                SettingsBatch batch;   // the commands saved at once
                for (const ToolRow& row : toolrows) {
                    if (!row.field) continue;
                    std::string& command = commands[rowindex(&row)];
                    std::string text = fieldtext(dialog, row.field).substr(0, TOOLLINESIZE - 1);
                    // An unset command is written even when the field stays empty.
                    if (!command.empty() && text == command) continue;
                    command = text;
                    enableitem(row);
                    WriteSetting("Tools", row.key, text.c_str());
                }
            }
            if (bar) DrawMenuBar(hwndFrame);
            dialogended(dialog, 1);
            return TRUE;
        }
        case IDC_TOOLS_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

void LoadToolsMenu() {
    // The ribbon's hook counts a tool as configured only when the result is exactly 1.
    RibbonToolConfigured = [](int command) { return IsToolConfigured(command) == 1; };
    for (const ToolRow& row : toolrows) {
        commands[rowindex(&row)] = ReadSetting("Tools", row.key, "");
        enableitem(row);
    }
    if (hwndFrame) DrawMenuBar(hwndFrame);
}

void FreeToolsMenu() {
    for (std::string& command : commands) command.clear();
}

int IsToolConfigured(int menuid) {
    if (menuid == IDM_TOOLS_SHELL) return 1;
    // Only ids 1302 to 1306 are looked up; for example, 1301 (the dialog) comes back as 1301.
    const ToolRow* row = menuid >= 1302 && menuid <= 1306 ? toolrow(menuid) : nullptr;
    if (!row) return menuid;
    return commands[rowindex(row)].empty() ? 0 : 1;
}

void RunTool(int menuid) {
    if (menuid == IDM_TOOLS_CONFIGURE) {
        DialogBoxParamA(hinst, "TOOLSEDIT", hwndFrame, ToolsEditDlgProc, 0);
        return;
    }
    const ToolRow* row = toolrow(menuid);
    if (!row) return;
    std::string path;
    // Only PATH and SLASHES rows need the current file, and a missing file stops the tool before
    // its command is checked.
    if (row->percent != ToolPercent::KEPT) {
        path = currentfilepath();
        if (path.empty()) {
            dberror({"No current file"});
            return;
        }
    }
    std::string command = commands[rowindex(row)];
    // Every row except the shell has a missing message, so only the shell falls back to
    // ShellInterpreter's command when nothing is set.
    if (command.empty()) {
        if (row->missing) {
            dberror({row->missing});
            return;
        }
        command = ShellInterpreter();
    }
    std::string line;
    if (!toolcommandline(command, row->percent, path, line)) {
        // Only the first 80 characters of the command are shown, so the message stays short.
        dberror({command.substr(0, 80), "...  Error: command line too long"});
        return;
    }
    starttool(line);
}

}  // namespace vy
