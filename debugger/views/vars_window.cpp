#include "debugger/views/vars_window.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debugger/analysis/perf_window.h"
#include "debugger/analysis/report_file.h"
#include "debugger/analysis/work_window.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/services.h"
#include "debugger/views/list_text.h"
#include "debugger/views/source_window.h"
#include "debugger/views/view_messages.h"

namespace vy {

static WNDPROC sourceproc;   // VYRWIN's procedure, behind the pane's own
static bool registered;

// The pane: its window (null when closed), whether it is open, and the
// Show menu's item (Brief or Full) that carries the check mark.
static HWND pane;
static bool paneopen;
static int panemode = IDM_SHOW_VARSBRIEF;

VarsContent* varscontent(HWND window) {
    SourceRecord* r = sourcerecord(window);
    return r && r->mode == SW_VARIABLES ? &r->vars : nullptr;
}

HWND VarsPane() { return pane; }

static void checkmode(int mode, bool on) {
    if (HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr)
        CheckMenuItem(bar, static_cast<UINT>(mode), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The window's lines without their codes, each with its line feed.
static std::vector<std::string> plainlines(HWND window) {
    std::vector<std::string> lines;
    SourceRecord* r = sourcerecord(window);
    std::string_view text = r ? r->text.text() : std::string_view();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next;
        std::string_view line = linefrom(text, at, next);
        lines.push_back(plaintext(line) + "\n");
        if (next == std::string_view::npos) break;
        at = next;
    }
    return lines;
}

static void savevars(HWND window) {
    std::string text;
    for (const std::string& line : plainlines(window)) text += line;
    SaveReport("Save Variables", "Variable Files(*.var)\0*.var\0All Files(*.*)\0*.*\0", text, "");
}

static void printvars(HWND window) {
    std::string text;
    for (const std::string& line : plainlines(window)) text += line;
    PrintText("Variables", textlines(text));
}

bool VarsWindowCommand(HWND window, int id) {
    if (!varscontent(window)) return false;
    if (id == IDM_CHILD_SAVE) savevars(window);
    else if (id == IDM_CHILD_PRINT) printvars(window);
    else return false;
    return true;
}

static LRESULT CALLBACK VarsWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: paneopen = true; break;
    case WM_DESTROY:
        checkmode(panemode, false);
        paneopen = false;
        if (window == pane) pane = nullptr;
        break;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDM_NOTHING) return 0;
        if (VarsWindowCommand(window, LOWORD(wparam))) return 0;
        break;
    }
    return CallWindowProcA(sourceproc, window, message, wparam, lparam);
}

bool RegisterVarsClass() {
    WNDCLASSA wc{};
    if (!GetClassInfoA(hinst, "VYRWIN", &wc)) return false;
    sourceproc = wc.lpfnWndProc;
    wc.lpfnWndProc = VarsWndProc;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = "VYRVARS";
    registered = RegisterClassA(&wc) != 0;
    return registered;
}

void UnregisterVarsClass() {
    if (registered) UnregisterClassA("VYRVARS", hinst);
    registered = false;
}

// Fills a variables window from its kept contents and shows the new text;
// false when the text could not be made.
static bool refill(HWND window) {
    SourceRecord* r = sourcerecord(window);
    if (!r) return false;
    r->sourcekind = 1;   // its words are C words
    if (!FillVarsText(r->text, r->vars)) {
        TextBufFree(r->text);
        return false;
    }
    SendMessageA(window, VWM_TEXTREADY, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

static void destroyhost(HWND window) { SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0); }

HWND BrowseVariables(int id, bool values, bool locations, bool panewindow) {
    static const char* const titles[] = {"Current Function Variables Browser", "Current File Variables Browser",
                                         "Application Variables Browser"};
    const char* title = panewindow ? "Variables" : id >= VARS_FUNCTION && id <= VARS_GLOBAL ? titles[id - VARS_FUNCTION]
                                                                                          : titles[0];
    HWND window = panewindow ? CreateVarsWindow(title, SW_VARIABLES) : CreateBrowserWindow(title, SW_VARIABLES);
    SourceRecord* r = sourcerecord(window);
    if (!r) {
        if (window) destroyhost(window);
        if (!panewindow) dberror({"Can't create window for BROWSING"});
        return nullptr;
    }
    r->vars = {id, values, locations, ""};
    if (!refill(window)) {
        dberror({"Not Enough Memory for Variable Browsing"});
        destroyhost(window);
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    PaintView(window);
    return window;
}

void ShowVarsWindow(int mode) {
    if (mode != IDM_SHOW_VARSBRIEF && mode != IDM_SHOW_VARSFULL) return;
    if (pane && paneopen) {
        if (mode != panemode) {
            checkmode(panemode, false);
            checkmode(mode, true);
            panemode = mode;
        }
        return;
    }
    pane = BrowseVariables(VARS_FUNCTION, true, mode == IDM_SHOW_VARSFULL, true);
    if (!pane) {
        dberror({"Can't Create Variable WINDOW"});
        return;
    }
    panemode = mode;
    checkmode(mode, true);
}

// Every window of the variables kind: the browsers and the pane.
static std::vector<HWND> varswindows() {
    std::vector<HWND> found;
    for (HWND window : recordwindows())
        if (varscontent(window)) found.push_back(window);
    return found;
}

// While the target runs (or a command file) a rebuild is kept for the
// run's poll and its stop (VarsWindowsFlush).
static ViewChange varschange;

static void rebuildall() {
    varschange.take();   // (made now, kept or not)
    for (HWND window : varswindows()) {
        if (refill(window)) continue;
        dberror({"Not Enough Memory for Variable Browsing"});
        destroyhost(window);
    }
}

void RebuildVarBrowsers() {
    if (!varschange.keep()) rebuildall();
}

void VarsWindowsFlush() {
    if (varschange.kept()) rebuildall();
}

void UpdateVarsWindows() { RebuildVarBrowsers(); }

void CloseVarsWindow() {
    if (pane) destroyhost(pane);
    pane = nullptr;
}

// The `vars` command: a browser of a frame's function (that frame becomes
// the selected one) or of a file's variables, with the values and the
// locations that the Browse menu's format shows, and those its options
// (/V, /A) ask for besides.
void ShowVariables(FrameNode* frame, FileRec* file, int pointers, int addresses) {
    if (!file && frame) curframe = frame;
    HWND window = BrowseVariables(file ? VARS_FILE : VARS_FUNCTION, frameflags.varstandard || pointers,
                                  frameflags.varfull || addresses, false);
    if (VarsContent* c = window && file ? varscontent(window) : nullptr) {
        c->file = file->name;
        if (!refill(window)) destroyhost(window);
    }
}

}  // namespace vy
