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

// The frame's on/off options and its menu state. toggleflag maps each toggle command to one
// member, and the toggled handler copies three of them into the project layer's settings after
// every change.
FrameFlags flags;
// The last tiling command chosen. arrange reapplies it on every WM_SIZE; a value other than the
// three TILE_ modes leaves the children where they are.
int tilemode = TILE_CASCADE;
// The frame's last normal-state outer rectangle. LayoutFrame records it only while the frame is
// neither minimised nor maximised.
FrameRect framerect;

// A replaceable pointer through which OpenHelpFile reaches the help engine. By default it passes
// its four arguments straight to WinHelpA.
BOOL (*helpcall)(HWND window, const char* file, UINT command, ULONG_PTR data) = [](HWND w, const char* f, UINT c,
                                                                                    ULONG_PTR d) {
    return WinHelpA(w, f, c, d);
};

namespace {

// ---------------------------------------------------------------------------
// The active document

HWND activechild() {
    // WM_MDIGETACTIVE returns the active MDI child. Before the MDI client exists the answer is
    // null.
    return hwndClient ? reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

bool iserrorwindow(HWND window) {
    char name[16] = "";
    // A failed GetClassNameA returns 0, and a null window also counts as not being the error
    // window.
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
    // A tree host is an MDI child but not a document, so it gets a beep rather than the error box.
    if (IsTreeHost(child)) {
        ErrorBeep();
        return nullptr;
    }
    return child;
}

// ---------------------------------------------------------------------------
// Toggles and menu marks

void check(int command, bool on) {
    // The item is found by command id, so its place in the menu does not matter.
    CheckMenuItem(mainmenu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Returns a reference so that toggle flips the stored flag itself. The default branch serves
// IDM_AUTO_SAVE.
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
    default: return flags.autosave;  // IDM_AUTO_SAVE
    }
}

void toggle(int command) {
    bool& flag = toggleflag(command);
    // Flipping the flag and then setting the check from it keeps the menu mark and the flag in
    // step.
    flag = !flag;
    check(command, flag);
}

void arrange(int mode) {
    // Does nothing until WM_CREATE has made the MDI client.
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
    // A radio-style mark over the contiguous IDM_FILETYPE_C..IDM_FILETYPE_ANY range: only the
    // chosen type stays checked.
    for (int id = IDM_FILETYPE_C; id <= IDM_FILETYPE_ANY; ++id) check(id, id == command);
    // Replaces the "&File" menu's thirteenth-position item with its own pop-up under the new
    // title. Passing GetSubMenu's handle keeps the submenu attached, so IDM_FILETYPE_C, for
    // example, shows "&Default File Type (.c)".
    ModifyMenuA(filemenu, 13, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(GetSubMenu(filemenu, 13)),
                filetypetitle(command));
    DrawMenuBar(hwndFrame);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // Fills the three text fields once, when the dialog opens. Either OK or Cancel closes it.
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, IDC_ABOUT_PRODUCT, "Vesk6811");
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, VERSIONLINE);
        SetDlgItemTextA(dialog, IDC_ABOUT_DATE, BUILDDATE);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

void recheckkinds() {
    // Reclassifies every file of the current project by its name, so that changed extension lists
    // take effect. Without a project it does nothing.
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
    // The window to destroy arrives in lparam, not in the command id.
    DestroyWindow(reinterpret_cast<HWND>(lparam));
    return true;
}
bool extensions(int id, LPARAM) {
    // One handler serves both lists: the id picks which one is edited. File kinds are rechecked
    // only when EditExtensions returns true.
    if (EditExtensions(id == IDM_ASM_EXTENSIONS ? shared.AsmExtensions : shared.CExtensions)) recheckkinds();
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
    // Only syntax colouring needs a repaint, and only project analysis needs the browse nodes
    // rebuilt.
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
    // Hiding and then showing the open error window makes it reappear under the new docking
    // setting. A hidden error window is left hidden.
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
    // The id's offset from IDM_HELP_VESK indexes the four files; IDM_HELP_VESK + 2, for example,
    // opens "CLIB.HLP". Passing true looks the file up in the program's folder.
    OpenHelpFile(files[id - IDM_HELP_VESK], HELP_CONTENTS, 0, true);
    return true;
}
// Consumes IDM_HELP_KEY so that it never reaches the default frame procedure.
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
    // The error window and tree hosts are skipped silently, with no error box.
    if (IsTreeHost(child) || iserrorwindow(child)) return true;
    bool saveas = id == IDM_FILE_SAVE_AS;
    // The child is asked first. When it returns 0, the frame saves the window itself. The save
    // accelerator never equals IDM_FILE_SAVE_AS, so it always does a plain save.
    if (SendMessageA(child, WM_COMMAND, saveas ? IDM_DOCUMENT_SAVE_AS : IDM_DOCUMENT_SAVE, 0) == 0)
        SaveDocument(child, saveas);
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
    // The message names the operation the id asks for. ProjectMembership runs only for a real
    // document.
    if (HWND child = documentfor(id == IDM_ADD_TO_PROJECT ? "No File to Add" : "No File to Remove"))
        ProjectMembership(id, child);
    return true;
}
bool edit(int id, LPARAM) {
    HWND child = activechild();
    // The error window counts as no selected file.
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
    // When the dialog returns true, the menu's key names are rewritten from the new table.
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
    // startprogram's result below 32 is a failure code, which ExecErrorBox turns into its text.
    if (result < 32) ExecErrorBox(static_cast<int>(result));
    return true;
}
bool tiling(int id, LPARAM) {
    tilemode = id;
    // Keeps exactly one of the TILE_CASCADE..TILE_VERTICAL marks checked.
    for (int item = TILE_CASCADE; item <= TILE_VERTICAL; ++item) check(item, item == id);
    arrange(id);
    // Returning false also hands the command to DefFrameProcA.
    return false;  // the default frame procedure sees it too
}
bool projectopen(int id, LPARAM lparam) {
    // The document windows are closed before the project is loaded or a new one is made.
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
    // IDM_PROJECT_BROWSER is opened as IDM_BROWSE_PROJECT; every other browse command passes as it
    // is.
    Browser(id == IDM_PROJECT_BROWSER ? IDM_BROWSE_PROJECT : id);
    return true;
}

struct Dispatch {
    // Inclusive bounds: a row with first equal to last covers one command.
    int first, last;
    Handler handler;
};

// Searched from the top, and the first row whose range holds the id wins. Each multi-command range
// relies on its ids being consecutive. One handler may have several rows, as toggled has three.
const Dispatch dispatch[] = {
    {IDM_ABOUT, IDM_ABOUT, about},
    {IDM_EXIT, IDM_EXIT, exitvesk},
    {IDM_DESTROY_WINDOW, IDM_DESTROY_WINDOW, destroywindow},
    {IDM_ASM_EXTENSIONS, IDM_C_EXTENSIONS, extensions},
    {IDM_SAVE_CONFIG, IDM_SAVE_CONFIG, saveconfig},
    {IDM_SAVE_CONFIG_ON_EXIT, IDM_AUTOMATIC_ERRORS, toggled},
    {IDM_WORKING_DIRECTORY, IDM_WORKING_DIRECTORY, workingdirectory},
    {IDM_FORCE_ABSOLUTE_NAMES, IDM_SHOW_TIPS, toggled},
    {IDM_TOOLBAR, IDM_TOOLBAR, toolbar},
    {IDM_STATUS_BAR, IDM_STATUS_BAR, statusbar},
    {IDM_SHOW_ERRORS, IDM_SHOW_ERRORS, errorfile},
    {IDM_ERROR_TOP, IDM_ERROR_PREV, errormove},
    {IDM_DOCK_ERRORS, IDM_DOCK_ERRORS, errordocking},
    {IDM_HELP_VESK, IDM_HELP_KERNEL, help},
    {IDM_HELP_KEY, IDM_HELP_KEY, nothing},
    {IDM_FILE_NEW, IDM_FILE_LOAD_READONLY, newopen},
    {IDA_COMMAND(IDA_NEW), IDA_COMMAND(IDA_LOAD_READONLY), newopen},
    {IDM_FILE_SAVE, IDM_FILE_SAVE_AS, save},
    {IDA_COMMAND(IDA_SAVE), IDA_COMMAND(IDA_SAVE), save},
    {IDM_FILE_SAVE_ALL, IDM_FILE_SAVE_ALL, saveall},
    {IDM_FILE_PRINT, IDM_FILE_PRINT, print},
    {IDA_COMMAND(IDA_PRINT), IDA_COMMAND(IDA_PRINT), print},
    {IDM_AUTO_SAVE, IDM_AUTO_SAVE, toggled},
    {IDM_FILE_COMPILE, IDM_FILE_COMPILE, compile},
    {IDM_COMPILE, IDM_COMPILE, compile},
    {IDM_PROJECT_COMPILE_FILE, IDM_PROJECT_COMPILE_FILE, compile},
    {IDM_FILETYPE_C, IDM_FILETYPE_ANY, filetype},
    {IDM_ADD_TO_PROJECT, IDM_REMOVE_FROM_PROJECT, addfile},
    {IDM_EDIT_CUT, IDM_EDIT_SEARCH_PREVIOUS, edit},
    {IDM_EDIT_SUBSTITUTE, IDM_EDIT_SUBSTITUTE, edit},
    {IDA_COMMAND(IDA_CUT), IDA_COMMAND(IDA_REPLACE), edit},
    {IDM_RECENT_FIRST, IDM_RECENT_LAST, recent},
    {IDM_FONT, IDM_FONT, font},
    {IDM_COLOUR_COMMENTS, IDM_COLOUR_LINK, colour},
    {IDM_TAB_WIDTH, IDM_TAB_WIDTH, tabs},
    {IDM_KEY_BINDING, IDM_KEY_BINDING, keybinding},
    {IDM_LINK, IDM_LINK, link},
    {IDM_DEBUGGER, IDM_DOS_SHELL, launch},
    {IDM_DEBUGGER2, IDM_DEBUGGER2, launch},
    {IDM_EXPLORER, IDM_EXPLORER, explorer},
    {IDM_CASCADE, IDM_TILE_FREE, tiling},
    {IDM_PROJECT_LOAD, IDM_PROJECT_NEW, projectopen},
    {IDM_PROJECT_SAVE, IDM_PROJECT_ADD_FILE, project},
    {IDM_PROJECT_CLOSE, IDM_PROJECT_BUILD, project},
    {IDM_PROJECT_BROWSER, IDM_PROJECT_BROWSER, browsers},
    {IDM_PROJECT_DEPENDENCIES, IDM_PROJECT_DEPENDENCIES, dependencies},
    {IDM_BROWSE_PROJECT, IDM_RECHECK_FILES, browsers},
};

// The accelerators' commands (IDA_COMMAND) keep their whole value.
int commandof(WPARAM wparam) { return static_cast<int>(wparam & 0xFFFFFFFF); }

bool command(int id, LPARAM lparam) {
    // A linear scan. When no row matches, false sends the command on to DefFrameProcA.
    for (const Dispatch& d : dispatch)
        if (id >= d.first && id <= d.last) return d.handler(id, lparam);
    return false;
}

// ---------------------------------------------------------------------------
// Key names in the menu: the table as it was last written into the menu.

KeyTable shown{};

void keyinmenu(int command, bool shift, bool ctrl, int key, bool bound) {
    // A command of 0 marks an empty slot in the key table.
    if (command == 0) return;
    char text[128] = "";
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    // cch must give the buffer's size on input. A text longer than 127 characters is cut to fit.
    info.cch = sizeof text;
    // FALSE looks the item up by command id. An id that is not in the main menu leaves the menu
    // untouched.
    if (!GetMenuItemInfoA(mainmenu, static_cast<UINT>(command), FALSE, &info)) return;
    // For example, "&Save" bound with Ctrl to key 2 becomes "&Save", a tab, "<Ctrl><F3>".
    // Unbinding cuts the text back at its first '<'.
    std::string item = bound ? boundmenutext(text, shift, ctrl, key) : unboundmenutext(text);
    // Only the text is written back; the item's other attributes stay.
    info.fMask = MIIM_STRING;
    info.dwTypeData = item.data();
    SetMenuItemInfoA(mainmenu, static_cast<UINT>(command), FALSE, &info);
}

// Set while LayoutFrame runs, so a nested call made from its window moves returns at once.
bool layingout;

}  // namespace

void OpenHelpFile(const char* file, UINT command, ULONG_PTR data, bool infolder) {
    char saved[MAX_PATH] = "";
    if (infolder) {
        // The current folder is saved and set to the program's folder for the call, so a bare file
        // name resolves there. It is then restored.
        GetCurrentDirectoryA(sizeof saved, saved);
        SetCurrentDirectoryA(programdirectory.c_str());
    }
    helpcall(hwndFrame, file, command, data);
    if (infolder) SetCurrentDirectoryA(saved);
}

void ShowKeysInMenu() {
    // Compares the live key table with the copy last written into the menu. Only the slots that
    // changed are rewritten, each over the key's four Shift/Ctrl columns.
    for (int key = 0; key < FUNCTION_KEYS; ++key)
        for (int column = 0; column < 4; ++column) {
            std::int32_t now = keytable()[key][column], before = shown[key][column];
            if (now == before) continue;
            // The old command's label is removed before the new one is added. If F5 moves from
            // command A to B, A loses "<F5>" and B gains it.
            if (before) keyinmenu(before, false, false, key, false);
            if (now) keyinmenu(now, column & KEY_SHIFT, column & KEY_CTRL, key, true);
            // Recording the new value keeps the next call from redoing this slot.
            shown[key][column] = now;
        }
    // Redraws the menu bar once, after all the changes.
    if (hwndFrame) DrawMenuBar(hwndFrame);
}

// A bound key acts only while the frame takes input: under a modal dialog
// or a message box (the frame disabled) the key is the dialog's, and no
// command starts inside another.
void DispatchFunctionKey(UINT key) {
    // Keys other than F1..F12, and any key while the frame is disabled, do nothing.
    if (key < VK_F1 || key > VK_F12 || !IsWindowEnabled(hwndFrame)) return;
    // GetKeyState's high bit, and so a negative value, means the key is down.
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    // The row is the key's offset from VK_F1, so F3 is row 2. keycolumn picks one of the four
    // Shift/Ctrl columns.
    int bound = keytable()[key - VK_F1][keycolumn(shift, ctrl)];
    // SendMessageA runs the bound command before returning. A slot of 0 is unbound.
    if (bound) SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(bound), 0);
}

LRESULT CALLBACK FunctionKeyHook(int code, WPARAM key, LPARAM data) {
    // Only a release of F1..F12 (bit 31 of the key data set) is taken. It is posted to the frame
    // as WM_KEYDOWN, so auto-repeat still gives one command per press.
    if (code >= 0 && key >= VK_F1 && key <= VK_F12 && (static_cast<DWORD>(data) & 0x80000000u) &&
        IsWindowEnabled(hwndFrame))
        return PostMessageA(hwndFrame, WM_KEYDOWN, key, data);
    return CallNextHookEx(nullptr, code, key, data);
}

LRESULT CALLBACK MsgFilterHook(int code, WPARAM wparam, LPARAM lparam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lparam);
    // While a dialog box or menu runs its own loop, an F1 press posts WM_USER + 1 to the frame,
    // with the loop's kind in wparam. The key itself still passes on.
    if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
        PostMessageA(hwndFrame, WM_USER + 1, static_cast<WPARAM>(code), 0);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void LayoutFrame() {
    // Returns at once before the frame exists and during a layout already in progress.
    if (layingout || !hwndFrame) return;
    layingout = true;
    RECT w;
    if (GetWindowRect(hwndFrame, &w) && !IsIconic(hwndFrame) && !IsZoomed(hwndFrame))
        framerect = {w.left, w.top, w.right, w.bottom};
    RECT c;
    GetClientRect(hwndFrame, &c);
    // The status bar's top edge; everything else lies above it.
    int working = c.bottom - statusheight;
    if (hwndStatus) {
        MoveWindow(hwndStatus, 0, working, c.right, statusheight, TRUE);
        UpdateWindow(hwndStatus);
    }
    // For example, with a client of 800 by 600, a status height of 20, a toolbar height of 28, a
    // 200-wide pane and a 100-high docked error window: the MDI client goes to (200, 28) at 600 by
    // 452, and the error window to (200, 480) at 600 by 100.
    int top = toolbarheight, height = working - toolbarheight;
    if (hwndToolbar) MoveWindow(hwndToolbar, 0, 0, c.right, toolbarheight, TRUE);
    int projectwidth = 0;
    if (HWND pane = ProjectPane()) {
        RECT p;
        GetWindowRect(pane, &p);
        // The pane keeps its own width; only its place and height follow the frame.
        projectwidth = p.right - p.left;
        MoveWindow(pane, 0, top, projectwidth, height, TRUE);
        PlaceProjectTips();  // rows may have come into view or left it
    }
    // A floating error window takes no space from the MDI client.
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
        // The MDI client appends its child list to pop-up 6 of the menu, with child ids counted
        // from IDM_FIRST_CHILD.
        ccs.hWindowMenu = GetSubMenu(GetMenu(window), 6);
        ccs.idFirstChild = IDM_FIRST_CHILD;
        hwndClient = CreateWindowExA(0, "MDICLIENT", nullptr,
                                     WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                     window, nullptr, hinst, &ccs);
        // Returning -1 from WM_CREATE makes window creation fail.
        if (!hwndClient) return -1;
        ShowWindow(hwndClient, SW_SHOW);
        return 0;
    }
    case WM_DESTROY:
        // Only the main frame's destruction saves the settings and ends the message loop.
        if (window != hwndFrame) break;
        if (flags.saveonexit) SaveSettings();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        LayoutFrame();
        arrange(tilemode);
        return 0;
    case WM_PAINT:
        // Validating without painting keeps Windows from sending WM_PAINT again.
        ValidateRect(window, nullptr);
        return 0;
    case WM_CLOSE:
        // Returning 0 cancels the close. Only when both offers succeed does the close reach
        // DefFrameProcA.
        if (!OfferToSaveDocuments() || !OfferToSaveProject()) return 0;
        break;
    case WM_ACTIVATEAPP:
        // A nonzero wparam means this application is being activated.
        if (wparam) {
            HWND child = activechild();
            if (child && !iserrorwindow(child)) RestoreCaret(child);
        }
        break;
    case WM_SETCURSOR:
        // Clears the status text left by a window the mouse has moved off.
        if (hwndUnderMouse) {
            SetLeftStatus(nullptr);
            hwndUnderMouse = nullptr;
        }
        // The high word is the mouse message. A left-button release is passed on to the active
        // document with zero coordinates.
        if (HIWORD(lparam) == WM_LBUTTONUP) {
            HWND child = activechild();
            if (child && !iserrorwindow(child)) SendMessageA(child, WM_LBUTTONUP, 0, 0);
        }
        break;
    case WM_KEYDOWN:
        // Function keys posted by FunctionKeyHook arrive here. Every key-down is consumed.
        if (wparam >= VK_F1 && wparam <= VK_F12) DispatchFunctionKey(static_cast<UINT>(wparam));
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing.
        switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
        case SC_RESTORE: flags.maximised = false; break;
        case SC_MAXIMIZE: flags.maximised = true; break;
        }
        break;
    case WM_INITMENU:
        // Only the main menu is prepared: Paste and Replace are enabled only when the clipboard
        // holds CF_TEXT.
        if (reinterpret_cast<HMENU>(wparam) == mainmenu) {
            UINT paste = IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED;
            EnableMenuItem(mainmenu, IDM_EDIT_PASTE, MF_BYCOMMAND | paste);
            EnableMenuItem(mainmenu, IDM_EDIT_REPLACE, MF_BYCOMMAND | paste);
            HWND child = activechild();
            bool document = child && !IsTreeHost(child) && !iserrorwindow(child);
            SetEditItems(mainmenu, child);
            EnableMenuItem(mainmenu, IDM_ADD_TO_PROJECT, MF_BYCOMMAND | (document ? MF_ENABLED : MF_GRAYED));
            EnableMenuItem(mainmenu, IDM_REMOVE_FROM_PROJECT, MF_BYCOMMAND | (document ? MF_ENABLED : MF_GRAYED));
        }
        break;
    case WM_MENUSELECT: {
        HMENU menu = reinterpret_cast<HMENU>(lparam);
        // The recent projects are filled when pop-up 1 is first selected. The flag keeps them from
        // being added twice while the menu stays open.
        if (menu == mainmenu && (HIWORD(wparam) & MF_POPUP) && LOWORD(wparam) == 1 && !flags.recentitems) {
            flags.recentitems = true;
            FillRecentProjects();
        } else if (HIWORD(wparam) == 0xFFFF && !menu && flags.recentitems) {
            RemoveRecentItems();
            flags.recentitems = false;
            RecentProjectsClosed();
        }
        // The help line is updated on every selection, after the recent-items check.
        MenuSelectHelp(window, wparam, menu);
        break;
    }
    case WM_COMMAND:
        // A handled command stops here. Anything else, including MDI child selection, goes to
        // DefFrameProcA.
        if (command(commandof(wparam), lparam)) return 0;
        break;
    }
    return DefFrameProcA(window, hwndClient, message, wparam, lparam);
}

}  // namespace vesk
