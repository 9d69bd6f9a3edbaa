// The frame window "VESK": its messages, the command dispatch through which
// every menu item, accelerator, button and function key passes, the frame
// layout and the two thread hooks.
#include <cstring>
#include <iterator>

#include "debugger/frame/shared/keybind_dialog.h"
#include "ide/frame/browse_nodes.h"
#include "ide/frame/build_window.h"
#include "ide/frame/document_files.h"
#include "ide/frame/document_window.h"
#include "ide/frame/edit_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/frame_tables.h"
#include "ide/frame/key_bindings.h"
#include "ide/frame/project_menu.h"
#include "ide/frame/project_tree_window.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_run.h"
#include "ide/project/error_lines.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

FrameFlags flags;
int tilemode = TILE_CASCADE;
FrameRect framerect;

BOOL (*helpcall)(HWND window, const char* file, UINT command, ULONG_PTR data) = [](HWND w, const char* f, UINT c,
                                                                                    ULONG_PTR d) {
    return WinHelpA(w, f, c, d);
};

namespace {

// ---------------------------------------------------------------------------
// The active document

HWND activechild() {
    return hwndClient ? reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

bool iserrorwindow(HWND window) {
    char name[16] = "";
    return window && GetClassNameA(window, name, sizeof name) && !std::strcmp(name, "ERRWIN");
}

// The active child when there is one; the error box when there is none, a
// beep for a tree host.
HWND documentfor(const char* none) {
    HWND child = activechild();
    if (!child) {
        ShowError(none);
        return nullptr;
    }
    if (IsTreeHost(child)) {
        ErrorBeep();
        return nullptr;
    }
    return child;
}

// ---------------------------------------------------------------------------
// Toggles and menu marks

void check(int command, bool on) {
    CheckMenuItem(mainmenu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

bool& toggleflag(int command) {
    switch (command) {
    case IDM_SAVE_CONFIG_ON_EXIT: return flags.saveonexit;
    case IDM_SYNTAX_COLOURING: return flags.syntaxcolour;
    case IDM_AUTOMATIC_ERRORS: return flags.automaticerrors;
    case IDM_FORCE_ABSOLUTE_NAMES: return flags.absolutenames;
    case IDM_SHOW_SUBPROCESSES: return flags.showsubprocs;
    case IDM_PROJECT_ANALYSIS: return flags.projectanalysis;
    case IDM_SHOW_TIPS: return flags.showtips;
    case IDM_TOOLBAR: return flags.toolbar;
    case IDM_STATUS_BAR: return flags.statusbar;
    case IDM_SHOW_ERRORS: return flags.showerrors;
    case IDM_DOCK_ERRORS: return flags.errordocked;
    default: return flags.autosave;  // 308
    }
}

void toggle(int command) {
    bool& flag = toggleflag(command);
    flag = !flag;
    check(command, flag);
}

void arrange(int mode) {
    if (!hwndClient) return;
    switch (mode) {
    case TILE_CASCADE: SendMessageA(hwndClient, WM_MDICASCADE, 0, 0); break;
    case TILE_HORIZONTAL: SendMessageA(hwndClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); break;
    case TILE_VERTICAL: SendMessageA(hwndClient, WM_MDITILE, MDITILE_VERTICAL, 0); break;
    default: break;
    }
}

void setfiletype(int command) {
    shared.FileType = command;
    for (int id = 324; id <= 330; ++id) check(id, id == command);
    ModifyMenuA(filemenu, 13, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(GetSubMenu(filemenu, 13)),
                filetypetitle(command));
    DrawMenuBar(hwndFrame);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, 1000, "Vesk6811");
        SetDlgItemTextA(dialog, 1001, VERSIONLINE);
        SetDlgItemTextA(dialog, 1002, BUILDDATE);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

void recheckkinds() {
    if (ProjectRecord* project = current_project())
        for (ProjectFile& file : project->Files) file.Kind = filekind(file.FileName);
}

// ---------------------------------------------------------------------------
// The dispatch table: a range of commands and what it does. A handler
// returns false to leave the command to the default frame procedure.

using Handler = bool (*)(int id, LPARAM lparam);

bool about(int, LPARAM) {
    DialogBoxParamA(hinst, "AboutBox", hwndFrame, AboutDlgProc, 0);
    return true;
}
bool exitvesk(int, LPARAM) {
    SendMessageA(hwndFrame, WM_CLOSE, 0, 0);
    return true;
}
bool destroywindow(int, LPARAM lparam) {
    DestroyWindow(reinterpret_cast<HWND>(lparam));
    return true;
}
bool extensions(int id, LPARAM) {
    if (EditExtensions(id == 103 ? shared.AsmExtensions : shared.CExtensions)) recheckkinds();
    return true;
}
bool saveconfig(int, LPARAM) {
    SaveSettings();
    return true;
}
bool toggled(int id, LPARAM) {
    toggle(id);
    // The options the project layer reads.
    shared.AbsoluteNames = flags.absolutenames;
    AutomaticErrors = flags.automaticerrors;
    shared.ShowSubProcs = flags.showsubprocs;
    if (id == IDM_SYNTAX_COLOURING) RepaintDocuments();
    if (id == IDM_PROJECT_ANALYSIS) RebuildBrowseNodes();
    return true;
}
bool workingdirectory(int, LPARAM) {
    RunPathEditor();
    return true;
}
bool toolbar(int id, LPARAM) {
    toggle(id);
    ShowToolbar(flags.toolbar);
    return true;
}
bool statusbar(int id, LPARAM) {
    toggle(id);
    ShowStatusBar(flags.statusbar);
    return true;
}
bool errorfile(int id, LPARAM) {
    toggle(id);
    ShowErrorWindow(flags.showerrors);
    return true;
}
// A change of docking moves an open error window to its new place.
bool errordocking(int id, LPARAM) {
    toggle(id);
    if (flags.showerrors) {
        ShowErrorWindow(false);
        ShowErrorWindow(true);
    }
    return true;
}
bool errormove(int id, LPARAM) {
    ErrorNavigate(id);
    return true;
}
bool help(int id, LPARAM) {
    static const char* const files[] = {"VESK.HLP", "CHELP.HLP", "CLIB.HLP", "KERNEL.HLP"};
    OpenHelpFile(files[id - 200], HELP_CONTENTS, 0, true);
    return true;
}
bool nothing(int, LPARAM) { return true; }
bool newopen(int id, LPARAM lparam) {
    OpenDocument(id, lparam);
    return true;
}
bool save(int id, LPARAM) {
    HWND child = activechild();
    if (!child) {
        ShowError("No File to Save");
        return true;
    }
    if (IsTreeHost(child) || iserrorwindow(child)) return true;
    bool saveas = id == 305;
    if (SendMessageA(child, WM_COMMAND, saveas ? 1027 : 1026, 0) == 0) SaveDocument(child, saveas);
    return true;
}
bool saveall(int, LPARAM) {
    SaveAllDocuments();
    return true;
}
bool print(int, LPARAM) {
    HWND child = activechild();
    if (!child) ShowError("No File to Print");
    else if (!iserrorwindow(child)) PrintDocument(child);
    return true;
}
bool compile(int, LPARAM) {
    if (HWND child = documentfor("No File to Compile")) CompileDocument(child);
    return true;
}
bool filetype(int id, LPARAM) {
    setfiletype(id);
    return true;
}
bool addfile(int id, LPARAM) {
    if (HWND child = documentfor(id == 340 ? "No File to Add" : "No File to Remove")) ProjectMembership(id, child);
    return true;
}
bool edit(int id, LPARAM) {
    HWND child = activechild();
    if (!child || iserrorwindow(child)) ShowError("No Selected File");
    else EditCommand(child, id);
    return true;
}
bool recent(int id, LPARAM) {
    OpenRecentProject(id);
    return true;
}
bool font(int, LPARAM) {
    ChooseSourceFont();
    return true;
}
bool colour(int id, LPARAM) {
    ChooseSyntaxColour(id);
    return true;
}
bool tabs(int, LPARAM) {
    if (EditTabWidth()) ApplyTabWidth();
    return true;
}
bool keybinding(int, LPARAM) {
    if (vy::KeyBindDialog(hwndFrame, {bindablecommands(), 2})) ShowKeysInMenu();
    return true;
}
bool link(int, LPARAM) {
    LinkProject();
    return true;
}
bool launch(int id, LPARAM) {
    StartExternalProgram(id);
    return true;
}
bool explorer(int, LPARAM) {
    UINT result = startprogram("explorer.exe", SW_SHOWNORMAL);
    if (result < 32) ExecErrorBox(static_cast<int>(result));
    return true;
}
bool tiling(int id, LPARAM) {
    tilemode = id;
    for (int item = TILE_CASCADE; item <= TILE_VERTICAL; ++item) check(item, item == id);
    arrange(id);
    return false;  // the default frame procedure sees it too
}
bool projectopen(int id, LPARAM lparam) {
    CloseDocumentWindows();
    ProjectMenuCommand(id, lparam);
    return true;
}
bool project(int id, LPARAM lparam) {
    ProjectMenuCommand(id, lparam);
    return true;
}
bool dependencies(int, LPARAM) {
    SaveDependencies();
    return true;
}
bool browsers(int id, LPARAM) {
    Browser(id == 1032 ? 1103 : id);
    return true;
}

struct Dispatch {
    int first, last;
    Handler handler;
};

const Dispatch dispatch[] = {
    {100, 100, about},
    {101, 101, exitvesk},
    {102, 102, destroywindow},
    {103, 104, extensions},
    {111, 111, saveconfig},
    {112, 114, toggled},
    {115, 115, workingdirectory},
    {116, 119, toggled},
    {121, 121, toolbar},
    {122, 122, statusbar},
    {131, 131, errorfile},
    {132, 135, errormove},
    {136, 136, errordocking},
    {200, 203, help},
    {205, 205, nothing},
    {301, 303, newopen},
    {111111, 111113, newopen},
    {304, 305, save},
    {111114, 111114, save},
    {306, 306, saveall},
    {307, 307, print},
    {111115, 111115, print},
    {308, 308, toggled},
    {310, 310, compile},
    {904, 904, compile},
    {1034, 1034, compile},
    {324, 330, filetype},
    {340, 341, addfile},
    {351, 359, edit},
    {364, 364, edit},
    {111116, 111120, edit},
    {395, 399, recent},
    {401, 401, font},
    {403, 411, colour},
    {412, 412, tabs},
    {420, 420, keybinding},
    {906, 906, link},
    {907, 908, launch},
    {915, 915, launch},
    {914, 914, explorer},
    {1011, 1014, tiling},
    {1021, 1022, projectopen},
    {1023, 1026, project},
    {1029, 1030, project},
    {1032, 1032, browsers},
    {1033, 1033, dependencies},
    {1103, 1105, browsers},
};

// The accelerators' commands: ids 111111-111120 keep their whole value.
int commandof(WPARAM wparam) { return static_cast<int>(wparam & 0xFFFFFFFF); }

bool command(int id, LPARAM lparam) {
    for (const Dispatch& d : dispatch)
        if (id >= d.first && id <= d.last) return d.handler(id, lparam);
    return false;
}

// ---------------------------------------------------------------------------
// Key names in the menu: the table as it was last written into the menu.

KeyTable shown{};

void keyinmenu(int command, bool shift, bool ctrl, int key, bool bound) {
    if (command == 0) return;
    char text[128] = "";
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(mainmenu, static_cast<UINT>(command), FALSE, &info)) return;
    std::string item = bound ? boundmenutext(text, shift, ctrl, key) : unboundmenutext(text);
    info.fMask = MIIM_STRING;
    info.dwTypeData = item.data();
    SetMenuItemInfoA(mainmenu, static_cast<UINT>(command), FALSE, &info);
}

bool layingout;

}  // namespace

void OpenHelpFile(const char* file, UINT command, ULONG_PTR data, bool infolder) {
    char saved[MAX_PATH] = "";
    if (infolder) {
        GetCurrentDirectoryA(sizeof saved, saved);
        SetCurrentDirectoryA(programdirectory.c_str());
    }
    helpcall(hwndFrame, file, command, data);
    if (infolder) SetCurrentDirectoryA(saved);
}

void ShowKeysInMenu() {
    for (int key = 0; key < FUNCTION_KEYS; ++key)
        for (int column = 0; column < 4; ++column) {
            std::int32_t now = keytable()[key][column], before = shown[key][column];
            if (now == before) continue;
            if (before) keyinmenu(before, false, false, key, false);
            if (now) keyinmenu(now, column & KEY_SHIFT, column & KEY_CTRL, key, true);
            shown[key][column] = now;
        }
    if (hwndFrame) DrawMenuBar(hwndFrame);
}

// A bound key acts only while the frame takes input: under a modal dialog
// or a message box (the frame disabled) the key is the dialog's, and no
// command starts inside another.
void DispatchFunctionKey(UINT key) {
    if (key < VK_F1 || key > VK_F12 || !IsWindowEnabled(hwndFrame)) return;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    int bound = keytable()[key - VK_F1][keycolumn(shift, ctrl)];
    if (bound) SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(bound), 0);
}

LRESULT CALLBACK FunctionKeyHook(int code, WPARAM key, LPARAM data) {
    if (code >= 0 && key >= VK_F1 && key <= VK_F12 && (static_cast<DWORD>(data) & 0x80000000u) &&
        IsWindowEnabled(hwndFrame))
        return PostMessageA(hwndFrame, WM_KEYDOWN, key, data);
    return CallNextHookEx(nullptr, code, key, data);
}

LRESULT CALLBACK MsgFilterHook(int code, WPARAM wparam, LPARAM lparam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lparam);
    if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
        PostMessageA(hwndFrame, WM_USER + 1, static_cast<WPARAM>(code), 0);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void LayoutFrame() {
    if (layingout || !hwndFrame) return;
    layingout = true;
    RECT w;
    if (GetWindowRect(hwndFrame, &w) && !IsIconic(hwndFrame) && !IsZoomed(hwndFrame))
        framerect = {w.left, w.top, w.right, w.bottom};
    RECT c;
    GetClientRect(hwndFrame, &c);
    int working = c.bottom - statusheight;
    if (hwndStatus) {
        MoveWindow(hwndStatus, 0, working, c.right, statusheight, TRUE);
        UpdateWindow(hwndStatus);
    }
    int top = toolbarheight, height = working - toolbarheight;
    if (hwndToolbar) MoveWindow(hwndToolbar, 0, 0, c.right, toolbarheight, TRUE);
    int projectwidth = 0;
    if (HWND pane = ProjectPane()) {
        RECT p;
        GetWindowRect(pane, &p);
        projectwidth = p.right - p.left;
        MoveWindow(pane, 0, top, projectwidth, height, TRUE);
        PlaceProjectTips();  // rows may have come into view or left it
    }
    HWND errors = flags.errordocked ? DockedErrorWindow() : nullptr;
    int errorheight = 0;
    if (errors) {
        RECT e;
        GetWindowRect(errors, &e);
        errorheight = e.bottom - e.top;
    }
    int clientheight = height - errorheight;
    if (hwndClient) MoveWindow(hwndClient, projectwidth, top, c.right - projectwidth, clientheight, TRUE);
    if (errors) MoveWindow(errors, projectwidth, toolbarheight + clientheight, c.right - projectwidth, errorheight, TRUE);
    layingout = false;
}

LRESULT CALLBACK MainFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT ccs{};
        ccs.hWindowMenu = GetSubMenu(GetMenu(window), 6);
        ccs.idFirstChild = 2000;
        hwndClient = CreateWindowExA(0, "MDICLIENT", nullptr,
                                     WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                     window, nullptr, hinst, &ccs);
        if (!hwndClient) return -1;
        ShowWindow(hwndClient, SW_SHOW);
        return 0;
    }
    case WM_DESTROY:
        if (window != hwndFrame) break;
        if (flags.saveonexit) SaveSettings();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        LayoutFrame();
        arrange(tilemode);
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_CLOSE:
        if (!OfferToSaveDocuments() || !OfferToSaveProject()) return 0;
        break;
    case WM_ACTIVATEAPP:
        if (wparam) {
            HWND child = activechild();
            if (child && !iserrorwindow(child)) RestoreCaret(child);
        }
        break;
    case WM_SETCURSOR:
        if (hwndUnderMouse) {
            SetLeftStatus(nullptr);
            hwndUnderMouse = nullptr;
        }
        if (HIWORD(lparam) == WM_LBUTTONUP) {
            HWND child = activechild();
            if (child && !iserrorwindow(child)) SendMessageA(child, WM_LBUTTONUP, 0, 0);
        }
        break;
    case WM_KEYDOWN:
        if (wparam >= VK_F1 && wparam <= VK_F12) DispatchFunctionKey(static_cast<UINT>(wparam));
        return 0;
    case WM_SYSCOMMAND:
        switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
        case SC_RESTORE: flags.maximised = false; break;
        case SC_MAXIMIZE: flags.maximised = true; break;
        }
        break;
    case WM_INITMENU:
        if (reinterpret_cast<HMENU>(wparam) == mainmenu) {
            UINT paste = IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED;
            EnableMenuItem(mainmenu, 353, MF_BYCOMMAND | paste);
            EnableMenuItem(mainmenu, 355, MF_BYCOMMAND | paste);
            HWND child = activechild();
            bool document = child && !IsTreeHost(child) && !iserrorwindow(child);
            SetEditItems(mainmenu, child);
            EnableMenuItem(mainmenu, 340, MF_BYCOMMAND | (document ? MF_ENABLED : MF_GRAYED));
            EnableMenuItem(mainmenu, 341, MF_BYCOMMAND | (document ? MF_ENABLED : MF_GRAYED));
        }
        break;
    case WM_MENUSELECT: {
        HMENU menu = reinterpret_cast<HMENU>(lparam);
        if (menu == mainmenu && (HIWORD(wparam) & MF_POPUP) && LOWORD(wparam) == 1 && !flags.recentitems) {
            flags.recentitems = true;
            FillRecentProjects();
        } else if (HIWORD(wparam) == 0xFFFF && !menu && flags.recentitems) {
            RemoveRecentItems();
            flags.recentitems = false;
            RecentProjectsClosed();
        }
        MenuSelectHelp(window, wparam, menu);
        break;
    }
    case WM_COMMAND:
        if (command(commandof(wparam), lparam)) return 0;
        break;
    }
    return DefFrameProcA(window, hwndClient, message, wparam, lparam);
}

}  // namespace vesk
