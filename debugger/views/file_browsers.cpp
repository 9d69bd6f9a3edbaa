/*
 * Opens the file and function list windows, answers double-clicks on their links, and writes their
 * lists to files or the printer. LinkAction reads a link's first letter to choose an action:
 * opening source, listing a file's functions, switching a function's activation through a command,
 * or a word pop-up. savename, writetext and SaveViewText form the shared path for the views' Save.
 * PrintFunctionList writes a spool file that the printer callback then reads back line by line.
 */
#include "debugger/views/file_browsers.h"

#include <windows.h>
// after windows.h
#include <commdlg.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"
#include "debugger/views/browser_text.h"
#include "debugger/views/list_text.h"
#include "debugger/views/list_window.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_messages.h"
#include "support/file_save.h"
#include "support/line_read.h"

namespace vy {

void FileBrowser() {
    // The window fills its text through this lambda.
    OpenListWindow("File Browser", LIST_HOSTED, LISTKIND_FILES, nullptr, "File Browser", "File",
                   [](TextBuf& buf) { return fillfilebrowser(buf); });
}

void FunctionBrowser(const char* file, int details) {
    std::string title = file ? std::string("Function Browser") + " for " + file : "Function Browser";
    // `file` is captured as a pointer, so what it points to must outlive the window's fills.
    OpenListWindow(title.c_str(), LIST_HOSTED, LISTKIND_FUNCTIONS, file, "Function Browser", "Function",
                   [file](TextBuf& buf) { return fillfunctionbrowser(buf, file); });
}

// ---------------------------------------------------------------------------
// Links

void ToggleFunctionState(const std::string& link, HWND window, int y) {
    ViewRecord* r = viewrecord(window);
    if (!r || !r->text.base) return;
    // The function name is read from the clicked line of the window text. Nothing happens when
    // there is none or findfunc does not know it.
    int32_t n = lineat(*r, y);
    std::string name = functionlinkname(textline(r->text.text(), n));
    if (name.empty() || !findfunc(name.c_str())) return;
    std::string command = togglecommand(link, name);
    docmd(command.c_str(), 1);
    // The command may have changed the tables; the function is looked up
    // again.
    const FuncRec* fn = findfunc(name.c_str());
    // The window or its record may be gone after the command, so both are checked again.
    if (!fn || !IsWindow(window) || !(r = viewrecord(window))) return;
    // The mark is rebuilt from the function's new state (active == 1) and written over line n
    // through VWM_PUTLINE.
    std::string mark = togglebytes(fn->active == 1);
    LinePut put{mark.data(), static_cast<uint16_t>(mark.size())};
    SendMessageA(window, VWM_PUTLINE, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&put));
    RECT row{0, (n - 1 - r->topline) * r->lineheight, r->clientwidth, (n - r->topline) * r->lineheight};
    InvalidateRect(window, &row, FALSE);
    PaintView(window);
}

void LinkAction(const std::string& link, HWND window, int x, int y, WPARAM keys) {
    if (link.empty()) return;
    // The first character picks the action, and the rest is passed to it.
    std::string payload = link.substr(1);
    switch (link[0]) {
    case 'E': OpenFunctionSource(payload.c_str(), nullptr, 0); break;
    case 'F':
        // Shift turns a file link into that file's function list instead of its source.
        if (keys & MK_SHIFT) FunctionBrowser(payload.c_str(), 1);
        else OpenSourceFile(payload.c_str(), 0);
        break;
    case 'L': OpenSourceFile(payload.c_str(), 0); break;
    // 'S' passes the whole link, not just the payload.
    case 'S': ToggleFunctionState(link, window, y); break;
    case 'V':
        SetPopupSelection(payload, payload);
        WordPopup(window, x, y);
        break;
    // An unknown letter is reported together with the link.
    default: dberror({"!!! SELECT ", link});
    }
}

// ---------------------------------------------------------------------------
// Saving and printing

std::string savename(const char* filter, const char* title) {
    char name[MAX_PATH] = "";
    // This uses the open-file dialog without OFN_FILEMUSTEXIST, so a new name can be typed. The
    // name is limited to MAX_PATH characters.
    OPENFILENAMEA of{};
    of.lStructSize = sizeof of;
    of.hwndOwner = hwndFrame;
    of.lpstrFilter = filter;
    of.nFilterIndex = 1;
    of.lpstrFile = name;
    of.nMaxFile = sizeof name;
    of.lpstrTitle = title;
    of.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Cancelling or a dialog failure gives an empty path.
    return GetOpenFileNameA(&of) ? name : "";
}

bool writetext(const std::string& path, const std::string& text, bool* made, std::string* reason) {
    BeginWait();
    bool ok = save_file(path, text, SaveMode::text, reason) == SaveResult::ok;
    // `made` receives the same success flag that is returned.
    if (made) *made = ok;
    EndWait();
    return ok;
}

void SaveViewText(const std::string& path, const std::string& text) {
    std::string failure = "Can't write " + path;
    // writerefused is given the failure text and stops the save when it refuses the path.
    if (writerefused(path.c_str(), failure)) return;
    std::string why;
    // The reason reported by save_file follows the failure text.
    if (!writetext(path, text, nullptr, &why)) dberror({failure, ": ", why});
}

void SaveFileList() {
    std::string path = savename("Files(*.fls)\0*.fls\0All Files(*.*)\0*.*\0");
    if (!path.empty()) SaveViewText(path, savedfilelist());
}

void SaveFunctionList() {
    std::string path = savename("Functions(*.fns)\0*.fns\0All Files(*.*)\0*.*\0");
    if (!path.empty()) SaveViewText(path, savedfunctionlist());
}

void PrintFileList() { PrintText("Files List", textlines(savedfilelist())); }

void PrintFunctionList() {
    bool made = false;
    // The whole list is written to SPOOLFILE, and `made` marks it as a temporary file of this run.
    bool written = writetext(SPOOLFILE, savedfunctionlist(true), &made);
    if (made) tempfilecreated = true;
    if (!written) {
        dberror({"Can't PRINT ", SPOOLFILE});
        return;
    }
    // The spool file read back a line at a time.
    auto spool = std::make_shared<std::FILE*>(nullptr);
    auto line = std::make_shared<std::string>();
    PrintText("Functions List", [spool, line](bool first) -> const char* {
        // A first call reopens the spool from its start, closing any earlier handle, so printing
        // can begin again.
        if (first) {
            if (*spool) std::fclose(*spool);
            *spool = std::fopen(SPOOLFILE, "r");
        }
        // Each call returns the next line with a line feed, and the pointer stays valid until the
        // next call. At the end the file is closed and null is returned.
        if (*spool && getwholeline(*spool, *line)) {
            *line += '\n';
            return line->c_str();
        }
        if (*spool) std::fclose(*spool);
        *spool = nullptr;
        return nullptr;
    });
    // Closes the spool if printing stopped before its end.
    if (*spool) std::fclose(*spool);
}

}  // namespace vy

namespace vy {

void BrowseSourceFile() {
    char name[MAX_PATH] = "";
    OPENFILENAMEA of{};
    of.lStructSize = sizeof of;
    of.hwndOwner = hwndFrame;
    of.lpstrFilter = "Source Files\0*.c;*.h;*.s\0";
    of.nFilterIndex = 1;
    of.lpstrFile = name;
    of.nMaxFile = sizeof name;
    of.lpstrTitle = "Source Browser";
    // Unlike savename, this dialog requires the file to exist, and the chosen file opens as
    // source.
    of.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameA(&of)) OpenSourceFile(name, 0);
}

}  // namespace vy
