#include "debugger/views/command_window.h"

#include <windows.h>
// after windows.h
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/views/command_history.h"

namespace vy {

HWND hwndCmdFrame;
HWND hwndCmdEdit;

static HMENU cmdmenu;
static WNDPROC editbase;    // the window procedure of the system's EDIT class
static HWND cmdhost;
static int column;          // where the typed line begins is column 4
static uint32_t charcount;  // characters appended since the control was emptied
static int busy;            // typed commands running (one may run inside another's run)
// The line being typed, taken off while output that no typed command wrote
// (a dialog's, a load's, a run's stop) goes in; it comes back behind a new
// prompt when that output has ended: before the next key, or when the
// message posted behind the output comes.
static bool prompted;       // the last line is the prompt and what is typed after it
static struct {
    bool pending;
    std::string typed;
} reprompt;
// A command asks the user for a line: the next Enter hands the typed line
// to it instead of running it.
static struct {
    bool waiting, given;
    std::string line;
} userline;
static CommandHistory history;

constexpr int CMDID = 1100;
constexpr int PROMPTLENGTH = 4;
constexpr UINT CMDREPROMPT = WM_APP + 1;   // to the frame: the prompt after output

// ---------------------------------------------------------------------------
// Appending text

static LRESULT base(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcA(editbase, hwndCmdEdit, message, wparam, lparam);
}

static void caretatend() {
    int length = GetWindowTextLengthA(hwndCmdEdit);
    SendMessageA(hwndCmdEdit, EM_SETSEL, static_cast<WPARAM>(length), length);
}

static void insert(const char* text) { SendMessageA(hwndCmdEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text)); }

// The text of the control's last line as it stands, whatever its length.
static std::string lastlinetext() {
    LRESULT last = SendMessageA(hwndCmdEdit, EM_GETLINECOUNT, 0, 0) - 1;
    LRESULT start = SendMessageA(hwndCmdEdit, EM_LINEINDEX, static_cast<WPARAM>(last), 0);
    LRESULT length = SendMessageA(hwndCmdEdit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    if (last < 0 || start < 0 || length <= 0) return {};
    length = std::min<LRESULT>(length, 0xFFFF);
    std::string text(static_cast<std::size_t>(length) + sizeof(WORD), '\0');
    *reinterpret_cast<WORD*>(text.data()) = static_cast<WORD>(length);
    LRESULT n =
        SendMessageA(hwndCmdEdit, EM_GETLINE, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n < 0 ? 0 : std::min(n, length)));
    return text;
}

// Output waits here (lines ended by '\n', no '\r') and goes into the
// control in one insertion: each insertion lays the control out, scrolls
// it and repaints it, which takes longer than most commands' lines (tens
// of milliseconds under Wine once the control is large, whatever is
// inserted). It goes in when the display period has passed since the
// first of it came, when the command that wrote it ends (the prompt, or
// the message posted when it came), at a run's paints and stop, and before
// anything reads or changes the control. The result is what the lines one
// by one give: at a line's end a control that holds more than the limit is
// emptied first, and only the text that stays goes in.
//
// What the control changes around the output waits with it, so that a
// command's line end, its output and the prompt after it are one
// insertion: the Enter of a typed command (a line end that never empties
// the control: `enterfirst`), and the prompt line that output from
// elsewhere takes off (from `dropfrom` to the end).
static std::string pending;
static ULONGLONG pendingsince;
static bool enterfirst;
static LRESULT dropfrom = -1;
constexpr auto PENDINGMS = static_cast<ULONGLONG>(DISPLAYPERIOD * 1000);   // in milliseconds
static ULONGLONG periodcost;          // what the last flush at a period took
constexpr UINT CMDFLUSH = WM_APP + 2;   // to the frame: the output that waits

static void droppending() {
    pending.clear();
    enterfirst = false;
    dropfrom = -1;
}

static void flushpending() {
    if ((pending.empty() && dropfrom < 0) || !hwndCmdEdit) {
        droppending();
        return;
    }
    std::string text;
    text.swap(pending);
    bool entered = enterfirst;
    LRESULT drop = dropfrom;
    droppending();
    // Where the control is emptied last, and the count after the text, as
    // the lines one by one leave them. A line that began in the control
    // (an earlier piece without its line end) stays whole.
    constexpr std::size_t KEPT = std::string::npos;
    std::size_t cut = KEPT;
    uint32_t count = charcount;
    std::size_t linestart = 0;
    for (std::size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', linestart)) {
        if (count >= static_cast<uint32_t>(CMDTEXTLIMIT) + 1 && !(entered && p == 0)) {
            cut = linestart;
            count = 0;
        }
        count += static_cast<uint32_t>(p - linestart);
        linestart = p + 1;
    }
    count += static_cast<uint32_t>(text.size() - linestart);
    // The prompt line taken off leaves an empty last line.
    std::string begun;
    if (cut == 0 && drop < 0) begun = lastlinetext();
    if (cut != KEPT) count += static_cast<uint32_t>(begun.size());
    std::string shown = std::move(begun);
    shown.reserve(shown.size() + text.size() + text.size() / 16);
    for (std::size_t i = cut == KEPT ? 0 : cut; i < text.size(); ++i) {
        if (text[i] == '\n') shown += '\r';
        shown += text[i];
    }
    if (cut != KEPT) SendMessageA(hwndCmdEdit, EM_SETSEL, 0, -1);
    else if (drop >= 0) SendMessageA(hwndCmdEdit, EM_SETSEL, static_cast<WPARAM>(drop), GetWindowTextLengthA(hwndCmdEdit));
    else caretatend();
    insert(shown.c_str());
    charcount = count;
    prompted = false;
}

// Whether the output that waits has waited the display period.
static bool periodpassed() { return GetTickCount64() - pendingsince >= PENDINGMS; }

void CmdWindowFlush(bool now) {
    // At a stop inside a typed command the output waits for the command's
    // end (its prompt goes in with it), up to the display period.
    if (!now && !RunState && busy && !periodpassed()) return;
    flushpending();
}

// Output that waits goes in when the display period has passed since it
// began, or when the command or line that wrote it ends, with the prompt
// after it where one is due: the messages posted as it begins, when a
// command lets them through before that, are posted again.
static bool commandrunning() { return busy || CommandLineRunning(); }
constexpr UINT_PTR PROMPTTIMER = 1;   // the prompt that waits for a long line's end

static void promptagain(bool posted = false);

static void flushlater() {
    if (ViewsDeferred()) return;   // a run's or a command file's paints, or its end, take it
    if (commandrunning() && !periodpassed() && !pending.empty()) {
        PostMessageA(hwndCmdFrame, CMDFLUSH, 0, 0);
        return;
    }
    if (reprompt.pending) promptagain(true);   // the output and the prompt together
    else flushpending();
}

// Output that no typed command writes takes the prompt line off first, so
// that it does not stand glued after "Vyr>": with the output's insertion
// (nothing waits when it comes).
static void takepromptline() {
    if (busy || userline.waiting || !prompted) return;
    std::string line = lastlinetext();
    LRESULT last = SendMessageA(hwndCmdEdit, EM_GETLINECOUNT, 0, 0) - 1;
    LRESULT start = SendMessageA(hwndCmdEdit, EM_LINEINDEX, static_cast<WPARAM>(last), 0);
    LRESULT end = GetWindowTextLengthA(hwndCmdEdit);
    dropfrom = start;
    charcount -= std::min<uint32_t>(charcount, static_cast<uint32_t>(end - start));
    prompted = false;
    reprompt = {true, line.compare(0, PROMPTLENGTH, PROMPT) == 0 ? line.substr(PROMPTLENGTH) : line};
    PostMessageA(hwndCmdFrame, CMDREPROMPT, 0, 0);
}

void CmdWindowOutput(const char* text) {
    if (!hwndCmdEdit || !*text) return;
    if (pending.empty() || (enterfirst && pending.size() == 1)) {
        takepromptline();
        pendingsince = GetTickCount64();
        PostMessageA(hwndCmdFrame, CMDFLUSH, 0, 0);
    }
    prompted = false;
    // The text without its carriage returns, a stretch at a time.
    for (const char* p = text; *p;) {
        std::size_t n = std::strcspn(p, "\r");
        pending.append(p, n);
        p += n;
        if (*p) ++p;
    }
    // A long output goes in a display period after it began, and again no
    // sooner than nine times what the last of these took: an insertion into
    // a full control takes longer than a period under Wine, and the text of
    // all but the last is emptied out again.
    if (GetTickCount64() - pendingsince >= std::max(PENDINGMS, 9 * periodcost)) {
        ULONGLONG began = GetTickCount64();
        flushpending();
        UpdateWindow(hwndCmdEdit);
        periodcost = GetTickCount64() - began;
    }
}

// The prompt begins a line: output left without a line end is ended first,
// so what is typed next is not read as part of it. A prompt that stands
// with nothing after it (a line typed and run while a run went on wrote it)
// is not written again.
static void writeprompt(const std::string& typed = {}) {
    // The prompt (and the line being typed after it) goes into the control
    // with the output that waits: one insertion for all. The line it
    // follows is the output's last, which may have begun in the control
    // (where a prompt line taken off leaves an empty one).
    std::size_t lastend = pending.rfind('\n');
    std::string last = lastend != std::string::npos ? pending.substr(lastend + 1)
                                                    : (dropfrom >= 0 ? std::string() : lastlinetext()) + pending;
    if (last != PROMPT) {
        if (!last.empty()) pending += '\n';
        pending += PROMPT;
    }
    pending += typed;
    flushpending();
    periodcost = 0;
    caretatend();
    column = PROMPTLENGTH + static_cast<int>(typed.size());
    prompted = true;
}

// The prompt after output that took the prompt line off, with the line
// that was being typed. While a command file runs (the start file, whose
// commands may let messages through) the prompt waits for its end: a
// prompt between its lines would invite typing into the middle of it.
// A prompt asked for by the message (`posted`) while a line of commands
// runs waits for its end, its output for the display period; a key typed
// meanwhile still gets its prompt. Between a command file's lines the
// message leaves the output to the file's paints and the prompt to its end
// (CmdWindowPromptLater).
static void promptagain(bool posted) {
    if (posted && inputlevel() > 0 && ViewsDeferred()) return;
    if (!reprompt.pending || busy || inputlevel() > 0) {
        flushpending();
        return;
    }
    if (posted && CommandLineRunning()) {
        if (!periodpassed()) {
            PostMessageA(hwndCmdFrame, CMDREPROMPT, 0, 0);
            return;
        }
        flushpending();
        SetTimer(hwndCmdFrame, PROMPTTIMER, static_cast<UINT>(PENDINGMS), nullptr);
        return;
    }
    std::string typed = std::move(reprompt.typed);
    reprompt = {};
    writeprompt(typed);
}

// A prompt that stands, with what is typed after it, stays as it is: a
// prompt asked for by others (the end of a start file, a dialog) never cuts
// the line being typed.
static void prompt() {
    if (reprompt.pending) promptagain();
    else if (!prompted) writeprompt();
}

// ---------------------------------------------------------------------------
// Typing

// Replaces the line being typed with the prompt and a history entry.
static void showentry(const std::string* entry) {
    if (!entry) return;
    flushpending();
    LRESULT start = SendMessageA(hwndCmdEdit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0);
    SendMessageA(hwndCmdEdit, EM_SETSEL, static_cast<WPARAM>(start), GetWindowTextLengthA(hwndCmdEdit));
    insert((std::string(PROMPT) + *entry).c_str());
    column = static_cast<int>(entry->size()) + PROMPTLENGTH;
}

// The last line of the control without a leading prompt.
static std::string typedline() {
    LRESULT last = SendMessageA(hwndCmdEdit, EM_GETLINECOUNT, 0, 0) - 1;
    char buffer[1024];
    *reinterpret_cast<WORD*>(buffer) = 1022;
    LRESULT n = SendMessageA(hwndCmdEdit, EM_GETLINE, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(buffer));
    std::string line(buffer, static_cast<std::size_t>(n < 0 ? 0 : n));
    if (line.compare(0, PROMPTLENGTH, PROMPT) == 0) line.erase(0, PROMPTLENGTH);
    return line;
}

static void enter(bool typed) {
    flushpending();
    std::string line = typedline();
    caretatend();
    prompted = false;
    if (!typed || userline.waiting) {
        base(WM_CHAR, '\r', 0);
        if (typed) userline = {false, true, line};
        return;
    }
    // The line end waits for the command's output and the prompt.
    pending = "\n";
    pendingsince = GetTickCount64();
    enterfirst = true;
    if (!line.empty()) {
        ++busy;
        doblock(line.c_str(), 1);
        history.add(line);
        --busy;
    }
    if (!hwndCmdEdit) return;   // the command closed the window
    if (cmdhost) SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(cmdhost), 0);
    SetFocus(hwndCmdEdit);
    prompt();
}

static LRESULT character(UINT message, WPARAM wparam, LPARAM lparam) {
    if (wparam == '\b') {
        if (column == PROMPTLENGTH) {
            ErrorBeep();
            return 0;
        }
        --column;
    } else if (wparam == '\r') {
        enter(message == WM_CHAR);
        return 0;
    } else {
        ++column;
    }
    return base(WM_CHAR, wparam, lparam);
}

static LRESULT CALLBACK CmdEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
    // A key goes behind the prompt, never into output without one.
    if (message == WM_CHAR || message == VWM_CHAR || message == WM_KEYDOWN) promptagain();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return 0;   // the mouse never moves the caret
    case WM_SYSKEYDOWN:
        if (wparam == VK_F10 && DispatchF10Key()) return 0;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wparam >= VK_F1 && wparam <= VK_F12) {
            if (message == WM_KEYDOWN) DispatchFunctionKey(wparam);
            return 0;
        }
        switch (wparam) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
            ErrorBeep();
            return 0;
        case VK_UP:
            if (message == WM_KEYDOWN) showentry(history.older());
            return 0;
        case VK_DOWN:
            if (message == WM_KEYDOWN) showentry(history.newer());
            return 0;
        case VK_LEFT:
            if (message == WM_KEYUP) break;
            if (column == PROMPTLENGTH) {
                ErrorBeep();
                return 0;
            }
            --column;
            break;
        case VK_RIGHT:
            if (message == WM_KEYDOWN) ++column;
            break;
        }
        break;
    case WM_CHAR:
    case VWM_CHAR:
        return character(message, wparam, lparam);
    }
    return CallWindowProcA(editbase, edit, message, wparam, lparam);
}

// ---------------------------------------------------------------------------
// The frame below the menu bar

// The edit control's text memory, when it runs out: a fresh empty block of
// the same size (at least 512 bytes); the visible text is cleared.
static void renewtextmemory() {
    HLOCAL old = reinterpret_cast<HLOCAL>(SendMessageA(hwndCmdEdit, EM_GETHANDLE, 0, 0));
    SIZE_T size = old ? LocalSize(old) : 0;
    if (size < 512) size = 512;
    HLOCAL fresh = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size);
    if (!fresh) {
        SetWindowTextA(hwndCmdEdit, "");
    } else {
        SendMessageA(hwndCmdEdit, EM_SETHANDLE, reinterpret_cast<WPARAM>(fresh), 0);
        if (old) LocalFree(old);
    }
    charcount = 0;
    prompted = false;
}

// "File Input" runs a command file, "File Output" starts redirection; the
// directory and name chosen are kept in section CommandFile.
static void commandfiledialog(bool input) {
    const char* dirkey = input ? "InDir" : "OutDir";
    const char* filekey = input ? "InFile" : "OutFile";
    std::string directory = ReadSetting("CommandFile", input ? "InDir" : "Outdir", "");
    if (!directory.empty() && directory.back() != '\\') directory += '\\';
    char name[MAX_PATH] = "";
    std::strncpy(name, ReadSetting("CommandFile", filekey, ""), sizeof name - 1);
    OPENFILENAMEA of{};
    of.lStructSize = sizeof of;
    of.hwndOwner = hwndFrame;
    of.lpstrFilter = input ? "Command Files(*.in)\0*.in\0All Files(*.*)\0*.*\0"
                           : "Output Files(*.out)\0*.out\0All Files(*.*)\0*.*\0";
    of.nFilterIndex = 1;
    of.lpstrFile = name;
    of.nMaxFile = sizeof name;
    of.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    of.lpstrTitle = input ? "Command Input" : "Command Output";
    of.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&of)) return;
    if (input) docmdfile(name);
    else setoutput(name, false);
    std::string path = name;
    std::size_t cut = path.find_last_of(":\\");
    SettingsBatch batch;
    WriteSetting("CommandFile", filekey, cut == std::string::npos ? path.c_str() : path.substr(cut + 1).c_str());
    WriteSetting("CommandFile", dirkey, cut == std::string::npos ? "" : path.substr(0, cut).c_str());
}

static LRESULT CALLBACK CmdFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wparam >= VK_F1 && wparam <= VK_F12) {
            DispatchFunctionKey(wparam);
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
        if (wparam == VK_F10 && DispatchF10Key()) return 0;
        break;
    case WM_CHAR:
        if (hwndCmdEdit) {
            SetFocus(hwndCmdEdit);
            SendMessageA(hwndCmdEdit, WM_CHAR, wparam, lparam);
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDM_CMD_INPUT || LOWORD(wparam) == IDM_CMD_OUTPUT) {
            commandfiledialog(LOWORD(wparam) == IDM_CMD_INPUT);
            return 0;
        }
        if (HIWORD(wparam) == EN_ERRSPACE && reinterpret_cast<HWND>(lparam) == hwndCmdEdit) {
            renewtextmemory();
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(wparam), fonts[FONT_COMMAND].textcolour);
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_WINDOWPOSCHANGED:
        // A new size (the windows tiled again) keeps the end in view.
        if (hwndCmdEdit) {
            RECT client;
            GetClientRect(frame, &client);
            MoveWindow(hwndCmdEdit, 0, 0, client.right, client.bottom, TRUE);
            SendMessageA(hwndCmdEdit, EM_SCROLLCARET, 0, 0);
        }
        break;
    case CMDREPROMPT:
        if (hwndCmdEdit) promptagain(true);
        return 0;
    case CMDFLUSH:
        flushlater();
        return 0;
    case WM_TIMER:
        if (wparam != PROMPTTIMER) break;
        KillTimer(frame, PROMPTTIMER);
        if (hwndCmdEdit) promptagain(true);
        return 0;
    case WM_DESTROY: {
        droppending();
        if (hwndCmdEdit) DestroyWindow(hwndCmdEdit);
        hwndCmdEdit = nullptr;
        RECT r, client;
        if (cmdhost && GetWindowRect(cmdhost, &r) && GetWindowRect(hwndClient, &client))
            viewrects[RECT_COMMAND] = {r.left - client.left, r.top - client.top, r.right - client.left,
                                       r.bottom - client.top};
        MDIUpdate();
        hwndCmdFrame = nullptr;
        cmdhost = nullptr;
        if (hwndFrame) CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_COMMAND, MF_UNCHECKED);
        break;
    }
    }
    return DefWindowProcA(frame, message, wparam, lparam);
}

// ---------------------------------------------------------------------------
// Opening and closing

bool RegisterCmdClasses() {
    cmdmenu = LoadMenuA(hinst, "CMD_MENU");
    WNDCLASSA frame{};
    frame.style = CS_DBLCLKS;
    frame.lpfnWndProc = CmdFrameProc;
    frame.hInstance = hinst;
    frame.hIcon = LoadIconA(hinst, "CMDIcon");
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    frame.lpszClassName = "MAINCMD";
    if (!cmdmenu || !RegisterClassA(&frame)) return false;
    WNDCLASSA edit{};
    if (!GetClassInfoA(nullptr, "EDIT", &edit)) return false;
    editbase = edit.lpfnWndProc;
    edit.lpfnWndProc = CmdEditProc;
    edit.hInstance = hinst;
    edit.lpszClassName = "WINCMD";
    return RegisterClassA(&edit) != 0;
}

void UnregisterCmdClasses() {
    if (cmdmenu) DestroyMenu(cmdmenu);
    cmdmenu = nullptr;
    UnregisterClassA("WINCMD", hinst);
    UnregisterClassA("MAINCMD", hinst);
}

HWND ShowCmdWindow(bool show) {
    if (!show) {
        droppending();
        if (cmdhost) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(cmdhost), 0);
        hwndCmdFrame = nullptr;
        hwndCmdEdit = nullptr;
        cmdhost = nullptr;
        return nullptr;
    }
    if (hwndCmdFrame) return hwndCmdFrame;
    MDICREATESTRUCTA mc{};
    mc.szClass = "CMDHOST";
    mc.szTitle = "Command";
    mc.hOwner = hinst;
    mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
    if (tilemode == TILE_FREE) {
        const WindowRect& r = viewrects[RECT_COMMAND];
        mc.x = r.left;
        mc.y = r.top;
        mc.cx = rectspan(r.left, r.right);
        mc.cy = rectspan(r.top, r.bottom);
    }
    cmdhost = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    if (!cmdhost) return nullptr;
    RECT client;
    GetClientRect(cmdhost, &client);
    int bar = childmenuheight();
    hwndCmdFrame = CreateWindowA("MAINCMD", "", WS_CHILD | WS_BORDER | WS_VISIBLE, 0, bar, client.right,
                                 client.bottom - bar, cmdhost, reinterpret_cast<HMENU>(static_cast<INT_PTR>(CMDID)),
                                 hinst, nullptr);
    HWND menubar = hwndCmdFrame ? AttachChildMenu(cmdhost, cmdmenu) : nullptr;
    if (!hwndCmdFrame || !menubar) {
        ShowCmdWindow(false);
        return nullptr;
    }
    sethostwindows(cmdhost, menubar, hwndCmdFrame);
    RECT inside;
    GetClientRect(hwndCmdFrame, &inside);
    hwndCmdEdit = CreateWindowA("WINCMD", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE |
                                    ES_AUTOHSCROLL | ES_AUTOVSCROLL, 0, 0, inside.right, inside.bottom,
                                hwndCmdFrame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(CMDID)), hinst, nullptr);
    if (!hwndCmdEdit) {
        ShowCmdWindow(false);
        return nullptr;
    }
    // The count of appended characters empties the control, so its own
    // limit must not cut a line first.
    SendMessageA(hwndCmdEdit, EM_SETLIMITTEXT, 0, 0);
    SetCmdWindowFont();
    charcount = 0;
    reprompt = {};
    history.resetcursor();
    ShowWindow(hwndCmdEdit, SW_SHOW);
    SetFocus(hwndCmdEdit);
    writeprompt();
    return hwndCmdFrame;
}

void SetCmdWindowFont() {
    if (hwndCmdEdit) SendMessageA(hwndCmdEdit, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[FONT_COMMAND].font), TRUE);
}

void CmdWindowCommand(WPARAM, LPARAM) {}

void CmdWindowPrompt() {
    if (hwndCmdEdit) prompt();
}

void CmdWindowPromptLater() {
    if (hwndCmdEdit && reprompt.pending) PostMessageA(hwndCmdFrame, CMDREPROMPT, 0, 0);
}

std::string CmdWindowText() {
    if (!hwndCmdEdit) return {};
    flushpending();
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwndCmdEdit)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwndCmdEdit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CmdWindowTextBack(const std::string& text) {
    if (!hwndCmdEdit || text.empty()) return;
    flushpending();
    SetWindowTextA(hwndCmdEdit, text.c_str());
    charcount = static_cast<uint32_t>(text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')));
    reprompt = {};
    prompted = false;
    caretatend();
    writeprompt();
}

bool CmdWindowBusy() { return busy > 0; }

void ClearCmdHistory() { history.clear(); }

// The line is typed into the command window (opened when it is closed);
// the window's messages and the rest of the program's run meanwhile. Esc
// or the end of the frame gives up.
bool ReadUserLine(const char* prompt, std::string& line) {
    UserWait wait;
    if (!hwndCmdEdit) OpenCmdWindow();
    if (!hwndCmdEdit) return false;
    flushpending();
    SetFocus(hwndCmdEdit);
    userline = {true, false, ""};
    MSG msg;
    while (userline.waiting && hwndFrame && hwndCmdEdit) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_CHAR && msg.wParam == VK_ESCAPE) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    bool given = userline.given;
    line = userline.line;
    userline = {false, false, ""};
    return given;
}

}  // namespace vy
