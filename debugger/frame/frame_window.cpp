// The frame window and the one dispatcher of the debugger's command ids:
// menu items, pop-ups, child menu bars, the ribbon and the key bindings all
// arrive here as WM_COMMAND. Most ids become a command text run through
// docmd, or a call into the module that owns the window or dialog.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "debugger/analysis/cover_window.h"
#include "debugger/analysis/perf_window.h"
#include "debugger/analysis/trace_window.h"
#include "debugger/analysis/usage_window.h"
#include "debugger/analysis/xref_window.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/program.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/alarm_dialogs.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/drag_drop.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/frame/load_dialogs.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/plugin_host.h"
#include "debugger/frame/ribbon_table.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/frame/search_dialog.h"
#include "debugger/frame/session_files.h"
#include "debugger/frame/shared/path_editor.h"
#include "debugger/frame/tools_menu.h"
#include "debugger/frame/web_link_window.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/services.h"
#include "debugger/target/typed_values.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/command_window.h"
#include "debugger/views/event_dialogs.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/source_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/step_dialogs.h"
#include "debugger/views/symbol_window.h"
#include "debugger/views/vars_window.h"

namespace vy {

// Initial values: code and symbols load, execution uses step, syntax colours are on, the variable
// format is the full one (635) and the radix is 460. The status bar and the ribbon start hidden,
// so the first use of their toggles below turns them on.
FrameFlags frameflags = {
    .saveonexit = false, .loadcode = true, .execstep = true, .statusbar = false, .ribbon = false,
    .syntaxcolour = true, .coverage = 0, .coverageaddr = false, .varformat = 635, .varstandard = true,
    .varfull = true, .radix = 460,
};
// In this file only the ribbon command changes it, and always together with frameflags.ribbon:
// RIBBONHEIGHT while the ribbon is shown, else 0.
int ribbonheight;
// Keys the frame receives go on to this window: WM_KEYDOWN as it is, WM_CHAR as VWM_CHAR. A null
// value, or the frame itself, stops the forwarding.
HWND hwndUnderMouse;
// The next WM_SETCURSOR clears it and puts " Command " back in the left part of the status bar.
bool statushelpshown;


void SendFrameCommand(int id, LPARAM lparam) {
    // The call is synchronous: it returns after FrameCommand has run the row's action. Once
    // WM_CLOSE has cleared hwndFrame, nothing is sent.
    if (hwndFrame) SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(id), lparam);
}

bool EditPathText(std::string& path) { return EditPathList(path, {"PATHEDIT", "Path Editor", "|", '|', nullptr, 0, true}); }

bool EditPath() {
    // On cancel the source path stays as it was and newsourcepath is not called, so no source
    // window reloads.
    if (!EditPathText(SourcePath)) return false;
    newsourcepath();
    return true;
}

// Null before the frame exists and after WM_CLOSE clears hwndFrame; check and setupcaption then do
// nothing.
static HMENU framemenu() { return hwndFrame ? GetMenu(hwndFrame) : nullptr; }

static void check(int id, bool on) {
    // MF_UNCHECKED and MF_CHECKED carry no MF_BYPOSITION flag, so the id is taken as a command id.
    // The item is then found in whichever submenu of the frame's menu bar holds it.
    if (HMENU menu = framemenu()) CheckMenuItem(menu, static_cast<UINT>(id), on ? MF_CHECKED : MF_UNCHECKED);
}

// Checks one id of a range and unchecks the others.
static void checkone(int first, int last, int chosen) {
    // Both ends of the range are included. For example, checkone(460, 463, 462) checks 462 and
    // unchecks 460, 461 and 463.
    for (int id = first; id <= last; ++id) check(id, id == chosen);
}

// Renames an item of the Setup menu by position; a pop-up keeps its submenu.
static void setupcaption(int position, const char* text) {
    HMENU setup = GetSubMenu(framemenu(), MENU_SETUP);
    // With no frame menu, or no Setup pop-up in it, nothing is renamed.
    if (!setup) return;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // Only the string is set, so the item's id, state and any submenu stay as they are. The TRUE
    // below makes the position count by place in the menu, not by id.
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(text);
    SetMenuItemInfoA(setup, static_cast<UINT>(position), TRUE, &info);
    DrawMenuBar(hwndFrame);
}

// ---------------------------------------------------------------------------
// The command rows

// An action gets the id, the message's lParam and the row's text.
using CommandAction = LRESULT (*)(int id, LPARAM lparam, const char* text);

// For such a row FrameCommand beeps and returns 0 while RunState is nonzero. Otherwise it ends any
// trace replay before the row's action runs.
enum : uint8_t {
    REFUSEDRUNNING = 1,   // start, step, load, reset or exit: a beep while the target runs
};

// A row covers the inclusive id range first..last. FrameCommand takes the first row whose range
// holds the id, so any later row that overlaps it is never reached for the shared ids. The text
// goes to the action: runtext and fromreset use it, and every other row has null.
struct FrameCommandRow {
    uint16_t first, last;
    uint8_t flags;
    CommandAction action;
    const char* text;
};

// The row's text is a command for the engine.
static LRESULT runtext(int, LPARAM, const char* text) {
    // The text comes from the row, for example "step" for IDM_DEBUG_STEP and "go" for
    // IDM_DEBUG_GO.
    docmd(text, 1);
    return 0;
}

// For IDM_NOTHING: the id is taken here and returns 0, so it never reaches DefFrameProcA.
static LRESULT nothing(int, LPARAM, const char*) { return 0; }

// The drag's mouse hook posts this command (1501) after the drop, and EndDrag then removes the
// hook and the feedback window.
static LRESULT enddrag(int, LPARAM, const char*) {
    EndDrag();
    return 0;
}

static LRESULT tools(int id, LPARAM, const char*) {
    RunTool(id);
    return 0;
}

static LRESULT kernelselect(int, LPARAM, const char*) {
    KernelSelectMenu();
    return 0;
}

static LRESULT stop(int, LPARAM, const char*) {
    // The command only raises StopRequest and returns; noticing it is left to the run. Its row is
    // not marked REFUSEDRUNNING, so it still works while the target runs.
    SetFocus(hwndFrame);
    StopRequest = true;
    return 0;
}

// What a load, a restart and the runs from the reset do first: with no
// current-source window the disassembly window is minimised; the
// disassembly and current-source windows are repainted.
static void bringsourceup() {
    if (!hwndCurSource)
        if (HWND disassembly = FindWindowExA(hwndClient, nullptr, "ASMHOST", nullptr)) ShowWindow(disassembly, SW_MINIMIZE);
    RepaintAsmWindow();
    if (hwndCurSource) InvalidateRect(hwndCurSource, nullptr, TRUE);
}

// 101 and 103 open the load dialog, 104 after Start From; 102 loads the
// file that lParam names.
static LRESULT load(int id, LPARAM lparam, const char*) {
    // A start point chosen in Start From serves the one load that follows.
    LoadStart.clear();
    // The Start From dialog runs before the load, so that the start point it leaves in LoadStart
    // is there for LoadProgramDialog. Only IDM_FILE_LOADPATH passes lParam, read as a file name;
    // the other ids pass null.
    if (id == IDM_FILE_LOADFROM) StartFromDialog();
    bringsourceup();
    LoadProgramDialog(id, id == IDM_FILE_LOADPATH ? reinterpret_cast<const char*>(lparam) : nullptr);
    // LoadStart is cleared again after the load, so a start point never carries over to a later
    // load or run.
    LoadStart.clear();
    return 0;
}

static LRESULT recentfile(int id, LPARAM, const char*) {
    LoadRecentFile(id);
    return 0;
}

static LRESULT segmentreload(int, LPARAM, const char*) {
    SegmentLoadDialog();
    return 0;
}

static LRESULT sessionmenu(int id, LPARAM, const char*) {
    // The second argument is true only for Load Session and Save Session. The other ids of the
    // range, up to IDM_FILE_SAVELAYOUT, pass false.
    SessionMenu(id, id == IDM_FILE_LOADSESSION || id == IDM_FILE_SAVESESSION);
    return 0;
}

static LRESULT closesearch(int, LPARAM lparam, const char*) {
    // lParam carries the window handle of the search dialog that closed.
    CloseSearchDialog(reinterpret_cast<HWND>(lparam));
    return 0;
}

static LRESULT patheditor(int, LPARAM, const char*) {
    EditPath();
    return 0;
}

static LRESULT applicationtree(int, LPARAM, const char*) {
    ShowAppTree(1);
    return 0;
}

static LRESULT restart(int, LPARAM, const char*) {
    // The wait cursor brackets the bring-up and the engine's zero command. The 1 returned, where
    // most actions return 0, becomes the WM_COMMAND result.
    BeginWait();
    bringsourceup();
    docmd("zero", 1);
    EndWait();
    return 1;
}

static LRESULT loadmode(int id, LPARAM, const char*) {
    // The two ids exclude each other: loadcode is true only for IDM_SETUP_LOADCODE, and both check
    // marks and the Setup caption follow from it. The row is refused while the target runs.
    frameflags.loadcode = id == IDM_SETUP_LOADCODE;
    check(IDM_SETUP_LOADCODE, frameflags.loadcode);
    check(IDM_SETUP_LOADSYMBOLS, !frameflags.loadcode);
    setupcaption(SETUP_LOADOPTION, frameflags.loadcode ? "Load &Options (Code and Symbols)"
                                                       : "Load &Options (Symbols Only)");
    return 0;
}

static LRESULT saveconfiguration(int, LPARAM, const char*) {
    // The batch makes the three saves below write the settings file once, when it is destroyed at
    // the return.
    SettingsBatch batch;
    SaveLayout();
    StoreFrameRect();
    SaveColorsAndRects();
    return 0;
}

static LRESULT saveonexit(int, LPARAM, const char*) {
    // A toggle; only the flag and its check mark change here.
    frameflags.saveonexit = !frameflags.saveonexit;
    check(IDM_FILE_SAVEONEXIT, frameflags.saveonexit);
    return 0;
}

static LRESULT about(int, LPARAM, const char*) {
    // Modal: the call returns only after the About box has closed.
    DialogBoxParamA(hinst, "AboutBox", hwndFrame, AboutDlgProc, 0);
    return 0;
}

static LRESULT closeframe(int, LPARAM, const char*) {
    // The message is sent, not posted, so FrameWndProc's whole WM_CLOSE sequence has run before
    // this returns. Exit is refused while the target runs; Close (IDM_FILE_CLOSE) is not.
    SendMessageA(hwndFrame, WM_CLOSE, 0, 0);
    return 0;
}

// The user's end command file runs once per close: the title bar's close
// runs it before the WM_CLOSE that it sends.
static bool endfileran;

static void runendfile() {
    if (endfileran) return;
    // The flag is set before docmdfile runs, so a nested call made while the file runs returns at
    // once. An empty ENDFILE value runs nothing.
    endfileran = true;
    std::string endfile = ReadSetting("OPTIONS", "ENDFILE", "");
    if (!endfile.empty()) docmdfile(endfile.c_str());
}

// The MDI children that are still open when the frame closes (the
// disassembly pane, the command, register and memory windows...) go before
// the frame: destroyed with it, they would outlive their MDI client, whose
// list of children Wine frees as the client is destroyed, and a child's
// own destruction then walks that freed list (renumbering handles it reads
// there, possibly a window of another process, which blocks the close).
static void closemdichildren() {
    if (!hwndClient) return;
    // The hold keeps back the tiling that each closing child asks for, and tiles once when it
    // ends.
    TilingHold hold;
    std::vector<HWND> children;
    // The children are collected first, because destroying one of them changes the GW_HWNDNEXT
    // chain that is being walked.
    for (HWND child = GetWindow(hwndClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!IsWindow(child) || GetParent(child) != hwndClient) continue;   // gone with another
        // MDI children are closed through WM_MDIDESTROY, so the client updates its own list of
        // children. Other children of the client are destroyed directly.
        if (GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_MDICHILD)
            SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
        else
            DestroyWindow(child);
    }
}

static LRESULT tochild(int id, LPARAM lparam, const char*) {
    // Save through Print go to the active MDI child with the same id and lParam. With no active
    // child the command is dropped.
    if (HWND child = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDIGETACTIVE, 0, 0)))
        SendMessageA(child, WM_COMMAND, static_cast<WPARAM>(id), lparam);
    return 0;
}

static LRESULT tile(int id, LPARAM, const char*) {
    // tilemode takes every id of the range, TILE_FREE included, which sends nothing to the client.
    // Only cascade, horizontal and vertical tiling move the windows here, and checkone moves the
    // check mark to the chosen id.
    tilemode = id;
    if (id == TILE_CASCADE) SendMessageA(hwndClient, WM_MDICASCADE, 0, 0);
    if (id == TILE_HORIZONTAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    if (id == TILE_VERTICAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    checkone(TILE_CASCADE, TILE_FREE, id);
    return 0;
}

// 207 runs from where the target stands, 208 from the reset, 209 resets.
static LRESULT fromreset(int id, LPARAM, const char* text) {
    // GOHERE clears LoadStart before it goes. GORESET resets with "zero /r" before the row's "go".
    // IDM_DEBUG_RESET's own text is "zero /r", so it resets just once.
    bringsourceup();
    if (id == IDM_DEBUG_GOHERE) LoadStart.clear();
    if (id == IDM_DEBUG_GORESET) docmd("zero /r", 1);
    docmd(text, 1);
    return 1;
}

static LRESULT animatestep(int, LPARAM, const char*) {
    // Animate is raised only around this one step, and the step runs only when RunState is zero.
    // The row is not refused while running, but then it does nothing.
    Animate = true;
    if (!RunState) docmd("step", 1);
    Animate = false;
    return 0;
}

static LRESULT commandwindow(int, LPARAM, const char*) {
    // Opens the window when no command frame exists and closes it otherwise. The check mark is
    // read from hwndCmdFrame after the call, so it shows the actual result.
    ShowCmdWindow(hwndCmdFrame == nullptr);
    check(IDM_SHOW_COMMAND, hwndCmdFrame != nullptr);
    return 0;
}

static LRESULT statusbar(int, LPARAM, const char*) {
    // The bar is shown or hidden before LayoutFrame runs, so the layout places the client with the
    // bar's new state.
    frameflags.statusbar = !frameflags.statusbar;
    check(IDM_SETUP_STATUSBAR, frameflags.statusbar);
    ShowStatusBar(frameflags.statusbar);
    LayoutFrame(true);
    return 0;
}

static LRESULT ribbon(int, LPARAM, const char*) {
    // ribbonheight changes before LayoutFrame and CreateRibbon runs after it, so the ribbon is
    // made or removed in a frame already laid out for it.
    frameflags.ribbon = !frameflags.ribbon;
    check(IDM_SETUP_RIBBON, frameflags.ribbon);
    ribbonheight = frameflags.ribbon ? RIBBONHEIGHT : 0;
    LayoutFrame(true);
    CreateRibbon(frameflags.ribbon);
    return 0;
}

static LRESULT editkeybindings(int, LPARAM, const char*) {
    KeyBindDialog();
    return 0;
}

static LRESULT webpage(int, LPARAM, const char*) {
    // The browser starts only when OpenWebPage returns true.
    if (OpenWebPage()) RunBrowser();
    return 0;
}

static LRESULT fontchoice(int id, LPARAM, const char*) {
    ChooseFontCmd(id);
    return 0;
}

static LRESULT colourchoice(int id, LPARAM, const char*) {
    ChooseColorCmd(id);
    return 0;
}

static LRESULT executionmode(int id, LPARAM, const char*) {
    // Like the load mode, the two ids exclude each other. Unlike it, this row is not refused while
    // the target runs.
    frameflags.execstep = id == IDM_SETUP_USESTEP;
    check(IDM_SETUP_USEBREAKPOINTS, !frameflags.execstep);
    check(IDM_SETUP_USESTEP, frameflags.execstep);
    setupcaption(SETUP_EXECMODE, frameflags.execstep ? "Execution &Mode (Use Step)"
                                                     : "Execution &Mode (Use Breakpoints)");
    return 0;
}

static LRESULT radixchoice(int id, LPARAM, const char*) {
    // The setting is written first and then the checks, the flag and the engine's radix follow.
    // The choice is therefore kept in the settings file and also applies at once.
    WriteSetting("Options", "DefIntFormat", radixtext(id));
    checkone(IDM_RADIX_DECIMAL, IDM_RADIX_BINARY, id);
    frameflags.radix = id;
    setradix(id);   // the format that x and the views print integers in
    return 0;
}

static LRESULT variableformat(int id, LPARAM, const char*) {
    // The standard flag is off only for the brief format, and the full flag is on only for the
    // full format. An id between them leaves standard on and full off. varsbrowser passes both
    // flags to BrowseVariables.
    WriteSetting("Options", "VarFormat", varformattext(id));
    checkone(IDM_VARFMT_BRIEF, IDM_VARFMT_FULL, id);
    frameflags.varformat = id;
    frameflags.varstandard = id != IDM_VARFMT_BRIEF;
    frameflags.varfull = id == IDM_VARFMT_FULL;
    return 0;
}

static LRESULT cmdwindowcommand(int id, LPARAM lparam, const char*) {
    CmdWindowCommand(static_cast<WPARAM>(id), lparam);
    return 0;
}

// The colours go on or off in the current source, the disassembly window
// and the code memory windows.
static LRESULT syntaxcolouring(int, LPARAM, const char*) {
    // The toggle comes first, then the three windows that draw the colours are refreshed. The
    // current source is laid out again, not only repainted.
    frameflags.syntaxcolour = !frameflags.syntaxcolour;
    check(IDM_SHOW_SYNTAX, frameflags.syntaxcolour);
    RelayoutCurSource();
    RepaintAsmWindow();
    CodeMemUpdate(0);
    return 0;
}

// The "Code Coverage" pop-up of Show > Source Information.
static void checkcoveragepopup(bool on) {
    HMENU show = GetSubMenu(framemenu(), MENU_SHOW);
    // Both items are found by position: the Show menu's ninth item (index 8) and that pop-up's
    // second item (index 1). If either is missing, nothing is marked.
    HMENU info = show ? GetSubMenu(show, 8) : nullptr;
    if (info) CheckMenuItem(info, 1, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

static LRESULT coveragedisplay(int id, LPARAM, const char*) {
    // One range holds the coverage modes and the address item. coverage is the id only from ICONIC
    // through EXECUTIONS, else 0. Choosing the address item unchecks the rest of the range and
    // then checks COVER_NONE again, so both show checked.
    frameflags.coverageaddr = id == IDM_SHOW_ADDRESS;
    frameflags.coverage = id >= IDM_SHOW_COVER_ICONIC && id <= IDM_SHOW_COVER_EXECUTIONS ? id : 0;
    checkone(IDM_SHOW_COVER_ICONIC, IDM_SHOW_ADDRESS, id);
    if (id == IDM_SHOW_ADDRESS) check(IDM_SHOW_COVER_NONE, true);
    checkcoveragepopup(frameflags.coverage != 0);
    return 0;
}

// The help files, through the one call that tests can do without.
static LRESULT help(int id, LPARAM, const char*) {
    // Any id other than IDM_HELP_VYR and IDM_HELP_C opens CLIB.HLP, which in this range means
    // IDM_HELP_CLIB.
    const char* file = id == IDM_HELP_VYR ? "VYRUSE.HLP" : id == IDM_HELP_C ? "CHELP.HLP" : "CLIB.HLP";
    helpcall(hwndFrame, file, HELP_CONTENTS, 0);
    return 0;
}

// The browsers: selection dialogs, file and function lists, symbols.
static LRESULT filedialog(int, LPARAM, const char*) {
    BrowseFileDialog();
    return 0;
}

static LRESULT functiondialog(int, LPARAM, const char*) {
    BrowseFunctionDialog();
    return 0;
}

static LRESULT anysource(int, LPARAM, const char*) {
    BrowseSourceFile();
    return 0;
}

static LRESULT filebrowser(int, LPARAM, const char*) {
    FileBrowser();
    return 0;
}

static LRESULT functionbrowser(int, LPARAM, const char*) {
    FunctionBrowser(nullptr, 1);
    return 0;
}

static LRESULT symbolbrowser(int, LPARAM, const char*) {
    SymbolBrowserDialog();
    return 0;
}

static LRESULT symbolslist(int id, LPARAM, const char*) {
    BrowseSymbols(id);
    return 0;
}

// These analysis commands return their own result, which FrameCommand hands back as the WM_COMMAND
// result.
static LRESULT performance(int id, LPARAM, const char*) { return PerfCommand(hwndFrame, id); }
static LRESULT chronology(int id, LPARAM, const char*) { return ChronCommand(hwndFrame, id); }
static LRESULT crossreference(int id, LPARAM, const char*) { return XrefCommand(hwndFrame, id); }
static LRESULT usage(int id, LPARAM, const char*) { return UsageCommand(hwndFrame, id); }
static LRESULT coverage(int id, LPARAM, const char*) { return CoverCommand(hwndFrame, id); }
static LRESULT tracecommand(int id, LPARAM, const char*) { return TraceCommand(id); }

// The interrupt simulation's dialogs and the table's save; the alarms.
static LRESULT interruptmenu(int id, LPARAM, const char*) {
    InterruptMenu(id);
    // Unlike most actions this returns 1 for every id of its two ranges.
    return 1;
}

static LRESULT alarmdialog(int id, LPARAM, const char*) {
    ConfigAlarm(id);
    return 0;
}

// The register window, opened and closed.
static LRESULT registerwindow(int, LPARAM, const char*) {
    // A toggle: 0 closes the shown window and 1 opens it.
    ShowRegisterWindow(RegisterWindowShown() ? 0 : 1);
    return 0;
}

// The stack window, through the engine's wstack.
static LRESULT stackwindow(int, LPARAM, const char*) {
    // The engine's wstack runs with an empty argument. The check mark is read afterwards, so it
    // follows what wstack did. This calls GetMenu on hwndFrame directly, not through framemenu.
    dowstack("", 0);
    CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_STACK, StackWindowShown() ? MF_CHECKED : MF_UNCHECKED);
    return 0;
}

// The disassembly window, opened and closed.
static LRESULT disassembly(int, LPARAM, const char*) {
    ToggleAsmPane();
    return 0;
}

// The memory windows and the application map.
static LRESULT memorywindow(int, LPARAM, const char*) {
    ConfigMemWindow();
    return 0;
}

static LRESULT memorymap(int, LPARAM, const char*) {
    ShowMemoryMap();
    return 0;
}

// The variables pane and browsers, and the pop-ups' selection monitored.
static LRESULT varspane(int id, LPARAM, const char*) {
    ShowVarsWindow(id);
    return 0;
}

static LRESULT varsbrowser(int id, LPARAM, const char*) {
    BrowseVariables(id, frameflags.varstandard, frameflags.varfull, false);
    return 0;
}

static LRESULT monitorselection(int, LPARAM, const char*) {
    MonitorSelection();
    return 0;
}

// The monitors window, opened and closed.
static LRESULT monitorswindow(int, LPARAM, const char*) {
    // A toggle, like the register window: 0 closes the shown window and 1 opens it.
    ShowMonitorWindow(MonitorWindow() ? 0 : 1);
    return 0;
}

// The step-to dialogs, the events window and the event editors.
static LRESULT stepdialog(int id, LPARAM, const char*) {
    StepToDialog(id);
    return 0;
}

static LRESULT eventsbrowser(int, LPARAM, const char*) {
    BrowseBreakpoints();
    return 0;
}

static LRESULT eventeditor(int id, LPARAM, const char*) {
    EditEventDialog(hwndFrame, id, nullptr);
    return 0;
}

// Every command id of the debugger, in the order of the design's table.
static const FrameCommandRow commandrows[] = {
    {IDM_DEBUG_STOP,           IDM_DEBUG_STOP,                    0,              stop,              nullptr},
    {IDM_FILE_LOAD,            IDM_FILE_LOADFROM,                 REFUSEDRUNNING, load,              nullptr},
    {IDM_FILE_RESTART,         IDM_FILE_RESTART,                  REFUSEDRUNNING, restart,           nullptr},
    {IDM_SETUP_LOADCODE,       IDM_SETUP_LOADSYMBOLS,             REFUSEDRUNNING, loadmode,          nullptr},
    {IDM_FILE_SAVECONFIG,      IDM_FILE_SAVECONFIG,               0,              saveconfiguration, nullptr},
    {IDM_FILE_SAVEONEXIT,      IDM_FILE_SAVEONEXIT,               0,              saveonexit,        nullptr},
    {IDM_HELP_ABOUT,           IDM_HELP_ABOUT,                    0,              about,             nullptr},
    {IDM_FILE_EXIT,            IDM_FILE_EXIT,                     REFUSEDRUNNING, closeframe,        nullptr},
    {IDM_CHILD_SAVE,           IDM_CHILD_PRINT,                   0,              tochild,           nullptr},
    {IDM_SEARCH_CLOSED,        IDM_SEARCH_CLOSED,                 0,              closesearch,       nullptr},
    {IDM_FILE_MEMORYMAP,       IDM_FILE_MEMORYMAP,                0,              memorymap,         nullptr},
    {IDM_FILE_LOADSESSION,     IDM_FILE_SAVELAYOUT,               0,              sessionmenu,       nullptr},
    {IDM_FILE_CLOSE,           IDM_FILE_CLOSE,                    0,              closeframe,        nullptr},
    {IDM_FILE_RELOADSEGMENT,   IDM_FILE_RELOADSEGMENT,            REFUSEDRUNNING, segmentreload,     nullptr},
    {IDM_FILE_RECENT_FIRST,    IDM_FILE_RECENT_LAST,              REFUSEDRUNNING, recentfile,        nullptr},
    {TILE_CASCADE,             TILE_FREE,                         0,              tile,              nullptr},
    {IDM_DEBUG_GO,             IDM_DEBUG_GO,                      REFUSEDRUNNING, runtext,           "go"},
    {IDM_DEBUG_GOTILL,         IDM_DEBUG_GOTILL,                  REFUSEDRUNNING, stepdialog,        nullptr},
    {IDM_DEBUG_STEP,           IDM_DEBUG_STEP,                    REFUSEDRUNNING, runtext,           "step"},
    {IDM_DEBUG_ISTEP,          IDM_DEBUG_ISTEP,                   REFUSEDRUNNING, runtext,           "istep"},
    {IDM_DEBUG_OSTEP,          IDM_DEBUG_OSTEP,                   REFUSEDRUNNING, runtext,           "ostep"},
    {IDM_DEBUG_STEPUNTIL,      IDM_DEBUG_STEPUNTIL,               REFUSEDRUNNING, stepdialog,        nullptr},
    {IDM_DEBUG_GOHERE,         IDM_DEBUG_GORESET,                 REFUSEDRUNNING, fromreset,         "go"},
    {IDM_DEBUG_RESET,          IDM_DEBUG_RESET,                   REFUSEDRUNNING, fromreset,         "zero /r"},
    {IDM_DEBUG_ANIMATE,        IDM_DEBUG_ANIMATE,                 0,              animatestep,       nullptr},
    {IDM_DEBUG_MSTEP,          IDM_DEBUG_MSTEP,                   REFUSEDRUNNING, runtext,           "mstep"},
    {IDM_DEBUG_GOTOFUNCTION,   IDM_DEBUG_STEPTOFUNCTION,          REFUSEDRUNNING, stepdialog,        nullptr},
    {IDM_INT_TIMED,            IDM_INT_LOCATION,                  0,              interruptmenu,     nullptr},
    {IDM_INT_SHOWTABLE,        IDM_INT_EDITTABLE,                 0,              interruptmenu,     nullptr},
    {IDM_SHOW_COMMAND,         IDM_SHOW_COMMAND,                  0,              commandwindow,     nullptr},
    {IDM_SHOW_REGISTERS,       IDM_SHOW_REGISTERS,                0,              registerwindow,    nullptr},
    {IDM_SHOW_DISASSEMBLY,     IDM_SHOW_DISASSEMBLY,              0,              disassembly,       nullptr},
    {IDM_SHOW_STACK,           IDM_SHOW_STACK,                    0,              stackwindow,       nullptr},
    {IDM_SHOW_MONITORS,        IDM_SHOW_MONITORS,                 0,              monitorswindow,    nullptr},
    {IDM_SHOW_MEMORY,          IDM_SHOW_MEMORY,                   0,              memorywindow,      nullptr},
    {IDM_SHOW_VARSBRIEF,       IDM_SHOW_VARSFULL,                 0,              varspane,          nullptr},
    {IDM_SETUP_STATUSBAR,      IDM_SETUP_STATUSBAR,               0,              statusbar,         nullptr},
    {IDM_SETUP_RIBBON,         IDM_SETUP_RIBBON,                  0,              ribbon,            nullptr},
    {IDM_FONT_SOURCE,          IDM_FONT_BROWSER,                  0,              fontchoice,        nullptr},
    {IDM_COLOR_SOURCE,         IDM_COLOR_SEARCH,                  0,              colourchoice,      nullptr},
    {IDM_SETUP_PATH,           IDM_SETUP_PATH,                    0,              patheditor,        nullptr},
    {IDM_SETUP_USEBREAKPOINTS, IDM_SETUP_USESTEP,                 0,              executionmode,     nullptr},
    {IDM_RADIX_DECIMAL,        IDM_RADIX_BINARY,                  0,              radixchoice,       nullptr},
    {IDM_BROWSE_FILE,          IDM_BROWSE_FILE,                   0,              filedialog,        nullptr},
    {IDM_BROWSE_EVENTS,        IDM_BROWSE_EVENTS,                 0,              eventsbrowser,     nullptr},
    {IDM_BROWSE_FUNCTION,      IDM_BROWSE_FUNCTION,               0,              functiondialog,    nullptr},
    {IDM_BROWSE_ANYSOURCE,     IDM_BROWSE_ANYSOURCE,              0,              anysource,         nullptr},
    {IDM_BROWSE_APPLICATION,   IDM_BROWSE_APPLICATION,            0,              applicationtree,   nullptr},
    {IDM_BROWSE_VARS_FUNCTION, IDM_BROWSE_VARS_GLOBAL,            0,              varsbrowser,       nullptr},
    {IDM_VARFMT_BRIEF,         IDM_VARFMT_FULL,                   0,              variableformat,    nullptr},
    {IDM_BROWSE_FILELIST,      IDM_BROWSE_FILELIST,               0,              filebrowser,       nullptr},
    {IDM_BROWSE_FUNCTIONLIST,  IDM_BROWSE_FUNCTIONLIST,           0,              functionbrowser,   nullptr},
    {IDM_XREF_FUNCTION,        IDM_XREF_VARIABLE,                 0,              crossreference,    nullptr},
    {IDM_BROWSE_SYMBOLS,       IDM_BROWSE_SYMBOLS,                0,              symbolbrowser,     nullptr},
    {IDM_SYMBOLS_BYADDRESS,    IDM_SYMBOLS_BYNAME,                0,              symbolslist,       nullptr},
    {IDM_MONITOR_SELECTION,    IDM_MONITOR_SELECTION,             0,              monitorselection,  nullptr},
    {IDM_EVENT_CREATE,         IDM_EVENT_COMPLEX,                 0,              eventeditor,       nullptr},
    {IDM_ALARM_PC,             IDM_ALARM_MEMORY,                  0,              alarmdialog,       nullptr},
    {IDM_PERF_VIEW,            IDM_PERF_ZERO,                     0,              performance,       nullptr},
    {PERF_BYFILE,              PERF_BYTIME,                       0,              performance,       nullptr},
    {IDM_CHRON_VIEW,           IDM_CHRON_VIEW,                    0,              chronology,        nullptr},
    {IDM_TRACE_BEGIN,          IDM_TRACE_STACKINFO,               0,              tracecommand,      nullptr},
    {IDM_CMDWINDOW,            IDM_CMDWINDOW,                     0,              cmdwindowcommand,  nullptr},
    {IDM_TOOLS_CONFIGURE,      IDM_TOOLS_SHELL,                   0,              tools,             nullptr},
    {IDM_SETUP_KEYBINDING,     IDM_SETUP_KEYBINDING,              0,              editkeybindings,   nullptr},
    {IDM_COVER_FULL,           IDM_COVER_UNCOVERED_FILE,          0,              coverage,          nullptr},
    {IDM_USAGE_FULL,           IDM_USAGE_SELECT,                  0,              usage,             nullptr},
    {IDM_ENDDRAG,              IDM_ENDDRAG,                       0,              enddrag,           nullptr},
    {IDM_SAVE_COVER_FULL,      IDM_SAVE_COVER_UNCOVERED_FUNCTION, 0,              coverage,          nullptr},
    {IDM_SAVE_COVER_ADDSOURCE, IDM_SAVE_COVER_ADDSOURCE,          0,              coverage,          nullptr},
    {IDM_SAVE_CHRON_FULL,      IDM_SAVE_CHRON_FUNCTION,           0,              chronology,        nullptr},
    {IDM_SAVE_PERF_BYFILE,     IDM_SAVE_PERF_FILE_BYTIME,         0,              performance,       nullptr},
    {IDM_SAVE_XREF_FUNCTIONS,  IDM_SAVE_XREF_VARIABLE,            0,              crossreference,    nullptr},
    {IDM_SAVE_USAGE_ALL,       IDM_SAVE_USAGE_SELECT,             0,              usage,             nullptr},
    {IDM_KERNEL_SELECT,        IDM_KERNEL_SELECT,                 0,              kernelselect,      nullptr},
    {IDM_SHOW_SYNTAX,          IDM_SHOW_SYNTAX,                   0,              syntaxcolouring,   nullptr},
    {IDM_SHOW_COVER_ICONIC,    IDM_SHOW_ADDRESS,                  0,              coveragedisplay,   nullptr},
    {IDM_HELP_VYR,             IDM_HELP_CLIB,                     0,              help,              nullptr},
    {IDM_NOTHING,         IDM_NOTHING,                  0,              nothing,           nullptr},
    {IDM_TALVEX_MAIN,          IDM_TALVEX_MAIN,                   0,              webpage,           nullptr},
};

// The ranges that belong to libraries outside the debugger (the kernel
// awareness, the I/O-register plug-in, the Rhapsody link), tested on the
// whole wParam: a notification code in the high word fails them. Without
// its library an id does nothing.
static bool outsidecommand(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // result stays 0 for the two AMC ids, whose calls give no value back.
    result = 0;
    // The ranges are half-open: 9000-9099 go to the kernel awareness and 9100-9199 to the
    // I/O-register plug-in. For example, notification code 1 with id 9000 makes wParam 0x12328,
    // which is far above 9200 and falls through to the rows.
    if (wparam >= 9000 && wparam < 9100) result = KernelCommand(window, message, wparam, lparam);
    else if (wparam >= 9100 && wparam < 9200) result = IORegForward(window, message, wparam, lparam);
    else if (wparam == IDM_AMC_CONNECT) AmcConnect();
    else if (wparam == IDM_AMC_DISCONNECT) AmcDisconnect();
    else return false;
    return true;
}

}  // namespace vy

using namespace vy;

LRESULT vy::FrameCommand(UINT message, HWND window, WPARAM wparam, LPARAM lparam) {
    // The rows use only LOWORD. A notification from a control with a row's id therefore still runs
    // that row, once the outside ranges have turned it down.
    if (LRESULT result; outsidecommand(window, message, wparam, lparam, result)) return result;
    int id = LOWORD(wparam);
    // The first row whose range holds the id decides. An id in no row goes to DefFrameProcA, which
    // also handles the MDI window-menu ids numbered from 30000.
    for (const FrameCommandRow& row : commandrows) {
        if (id < row.first || id > row.last) continue;
        // The beep and the 0 return come before the replay ends or the action runs, so a refused
        // command leaves everything as it was.
        if ((row.flags & REFUSEDRUNNING) && RunState) {
            ErrorBeep();
            return 0;
        }
        // What runs, steps, loads or resets the target, or closes the
        // frame, first ends a source-trace replay.
        if (row.flags & REFUSEDRUNNING) EndTraceReplay();
        // The action's return value is the WM_COMMAND result: 1 for restart, the runs from the
        // reset and the interrupt menu, and the module's own result for the analysis windows.
        LRESULT result = row.action(id, lparam, row.text);
        // The tiling commands also reach the default processing.
        if (id >= TILE_CASCADE && id <= TILE_FREE) DefFrameProcA(window, hwndClient, message, wparam, lparam);
        return result;
    }
    return DefFrameProcA(window, hwndClient, message, wparam, lparam);
}

LRESULT CALLBACK vy::FrameWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT ccs{};
        // MDI lists the open children in the frame menu's Window pop-up, numbered from
        // idFirstChild.
        ccs.hWindowMenu = GetSubMenu(GetMenu(window), MENU_WINDOWS);
        ccs.idFirstChild = 30000;
        hwndClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL |
                                       WS_HSCROLL, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   window, nullptr, hinst, &ccs);
        // Returning -1 from WM_CREATE makes the frame's creation fail when the client cannot be
        // made.
        if (!hwndClient) return -1;
        ShowWindow(hwndClient, SW_SHOW);
        return 0;
    }
    case WM_DESTROY:
        // While the target runs, the destroy stores nothing and posts no quit.
        if (RunState) return 0;
        StoreFrameRect();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // A 0x0 size, as when the frame is minimised, is not laid out and goes to DefFrameProcA.
        // Any other size is laid out here and returns without DefFrameProcA, which would otherwise
        // size the client itself.
        if (LOWORD(lparam) != 0 || HIWORD(lparam) != 0) {
            LayoutFrame(true);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The wait cursor follows the run state each time the frame is activated or deactivated.
        if (RunState) BeginWait();
        else EndWait();
        break;
    case WM_CLOSE:
        // The layout and the rectangles are stored before the source windows close, so they record
        // those windows as open. The end file runs unless SC_CLOSE already ran it. The children go
        // before the frame, and then DefFrameProcA destroys the frame.
        EndTraceReplay();
        SaveLayout();
        StoreFrameRect();
        StoreSourceRect();
        CloseSourceWindows(true);
        runendfile();
        // The flag is reset so that a later close runs the end file again.
        endfileran = false;
        closemdichildren();
        hwndFrame = nullptr;   // ends the message loop
        break;
    case WM_SYSCOMMAND:
        // 12000 is a multiple of 16, so the masked test accepts wParam 12000 through 12015. about
        // ignores its arguments; 113 is only passed along.
        if ((wparam & 0xFFF0) == 12000 || wparam == 12000) {
            about(113, 0, nullptr);
            return 0;
        }
        // While the target runs the close is swallowed: returning 0 skips DefFrameProcA, so no
        // WM_CLOSE follows. Otherwise the source work and the end file run here, before
        // DefFrameProcA sends WM_CLOSE.
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            if (RunState) return 0;
            StoreSourceRect();
            CloseSourceWindows(true);
            runendfile();   // the WM_CLOSE that follows does not run it again
        }
        break;
    case WM_SETCURSOR:
        // wParam is the window under the cursor; every later WM_KEYDOWN and WM_CHAR is forwarded
        // to it.
        hwndUnderMouse = reinterpret_cast<HWND>(wparam);
        if (statushelpshown) {
            ::LeftStatus(" Command ");
            statushelpshown = false;
        }
        // Over the client area or the caption during a run, the wait cursor is set. Returning 1
        // stops the default processing from putting the class cursor back.
        if (RunState && (LOWORD(lparam) == HTCLIENT || LOWORD(lparam) == HTCAPTION)) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return 1;
        }
        break;
    case WM_COMMAND:
        return FrameCommand(message, window, wparam, lparam);
    case WM_KEYDOWN:
        // F1 to F12 go to DispatchFunctionKey. Any other key goes to the window under the mouse.
        // WM_KEYDOWN never reaches DefFrameProcA.
        if (wparam >= VK_F1 && wparam <= VK_F12) {
            DispatchFunctionKey(wparam);
            return 0;
        }
        if (hwndUnderMouse && hwndUnderMouse != window) SendMessageA(hwndUnderMouse, WM_KEYDOWN, wparam, lparam);
        return 0;
    case WM_SYSKEYDOWN:
        // F10 is taken only when DispatchF10Key returns true. Otherwise the default processing
        // runs, which opens the menu bar.
        if (wparam == VK_F10 && DispatchF10Key()) return 0;
        break;
    case WM_CHAR:
        // A character with no other window under the mouse is refused with the beep. It goes on as
        // VWM_CHAR, not WM_CHAR.
        if (!hwndUnderMouse || hwndUnderMouse == window) ErrorBeep();
        else SendMessageA(hwndUnderMouse, VWM_CHAR, wparam, lparam);
        return 0;
    case WM_MENUSELECT:
        // The recent programs join the File menu the first time it opens.
        if (!recentmenubuilt && (HIWORD(wparam) & MF_POPUP) && LOWORD(wparam) == MENU_FILE &&
            reinterpret_cast<HMENU>(lparam) == GetMenu(window))
            LoadRecentFiles(GetSubMenu(GetMenu(window), MENU_FILE));
        // Menu help runs for every selection, after any recent files were added, and DefFrameProcA
        // follows it.
        MenuSelectHelp(window, wparam, lparam);
        break;
    case FWM_HELP:
        return 0;   // context help has nothing to show
    }
    return DefFrameProcA(window, hwndClient, message, wparam, lparam);
}
