// Services the whole debugger leans on: the numbered message texts, the
// message boxes, the error beep, the wait cursor, and the menus and cursor
// of a running or stopped target. The message poll of a run and the views'
// deferred paints are view_deferral.cpp's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "debugger/engine/channels.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/plugin_host.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/target/debug_tables.h"
#include "debugger/views/command_window.h"
#include "debugger/views/memory_window.h"

namespace vy {

BOOL (*helpcall)(HWND, const char*, UINT, ULONG_PTR) = WinHelpA;

const char* winmsgtext(int id) {
    static char text[256];
    if (LoadStringA(hinst, static_cast<UINT>(id), text, sizeof text) > 0) return text;
    std::snprintf(text, sizeof text, " **** Err %d ****", id);
    return text;
}

static std::string joined(std::initializer_list<std::string_view> texts) {
    std::string all;
    for (std::string_view t : texts) all += t;
    // A report ends its line for the command window; a box needs no line end.
    if (!all.empty() && all.back() == '\n') all.pop_back();
    return all;
}

static int box(HWND owner, const std::string& text, const char* title, UINT style) {
    UserWait wait;
    return MessageBoxA(owner, text.c_str(), title, style | MB_TASKMODAL | MB_SETFOREGROUND);
}

void ErrorBox(std::string_view text) { box(nullptr, joined({text}), "Error", MB_OK | MB_ICONEXCLAMATION); }
void WarningBox(std::initializer_list<std::string_view> t) { box(nullptr, joined(t), "Warning", MB_OK | MB_ICONEXCLAMATION); }
void InfoBox(std::initializer_list<std::string_view> t) { box(nullptr, joined(t), "Info", MB_OK | MB_ICONINFORMATION); }
void DlgError(HWND owner, std::initializer_list<std::string_view> t) { box(owner, joined(t), "Error", MB_OK | MB_ICONEXCLAMATION); }

bool ErrorYesNo(std::initializer_list<std::string_view> t) {
    return box(nullptr, joined(t), "Error", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

uint32_t errorbeeps;

void ErrorBeep() {
    ++errorbeeps;
    MessageBeep(MB_OK);
}

static HCURSOR savedcursor;
static bool waiting;

void BeginWait() {
    HCURSOR hourglass = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR current = GetCursor();
    if (current == hourglass) return;
    savedcursor = current;
    waiting = true;
    SetCursor(hourglass);
}

void EndWait() {
    SetCursor(waiting && savedcursor ? savedcursor : LoadCursor(nullptr, IDC_ARROW));
    waiting = false;
    savedcursor = nullptr;
}

// ---------------------------------------------------------------------------
// Running and stopped

// A frame menu item by its place: a top-level pop-up alone (item -1), or an
// item of one.
struct MenuPlace {
    int popup;
    int item;
};
static const MenuPlace runningplaces[] = {
    {MENU_DEBUG, -1},   {MENU_FILE, -1},      {MENU_ANALYZE, -1},  {MENU_REPORTS, -1},
    {MENU_SETUP, SETUP_KEYBINDING},             {MENU_SETUP, SETUP_INTFORMAT},
    {MENU_EVENTS, 2},   {MENU_EVENTS, 3},     {MENU_EVENTS, 5},    {MENU_EVENTS, 6},   {MENU_EVENTS, 7},
    {MENU_BROWSE, 10},  {MENU_BROWSE, 12},
    {MENU_SHOW, 4},     {MENU_SHOW, 5},
};

// Browse and Analyze serve a program with debug information only
// (EnableProgramMenus).
static bool programdebug;

// What a run shows while it goes on: the menus of what cannot be done while
// the target runs greyed (and the run buttons and the pointer changed),
// and all of it back at the stop. A run shows it when it first lets
// messages through or paints, so that a run shorter than the display
// period (a step, most `finish`es) changes no menu at all.
static bool runshown;

static void showrunning(bool running) {
    HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr;
    UINT state = running ? MF_GRAYED : MF_ENABLED;
    if (bar) {
        for (const MenuPlace& p : runningplaces) {
            if (p.item < 0) EnableMenuItem(bar, static_cast<UINT>(p.popup), MF_BYPOSITION | state);
            else if (HMENU popup = GetSubMenu(bar, p.popup))
                EnableMenuItem(popup, static_cast<UINT>(p.item), MF_BYPOSITION | state);
        }
        if (!programdebug) EnableMenuItem(bar, MENU_ANALYZE, MF_BYPOSITION | MF_GRAYED);
        bool commandgreyed = running && !hwndCmdFrame;
        EnableMenuItem(bar, IDM_SHOW_COMMAND, MF_BYCOMMAND | (commandgreyed ? MF_GRAYED : MF_ENABLED));
    }
    if (HMENU var = popupmenus[POP_VAR])
        for (UINT item = 1; item <= 3; ++item) EnableMenuItem(var, item, MF_BYPOSITION | state);
    GrayMemAddressItems(running);
    SetCursor(LoadCursor(nullptr, running ? IDC_WAIT : IDC_ARROW));
    if (bar) DrawMenuBar(hwndFrame);
    RedrawRunButtons();
    runshown = running;
}

void ShowRunning() {
    if (RunState && !runshown) showrunning(true);
}

void ShowRunState(bool running) {
    PollClockRestart(running);
    if (!running) {
        if (runshown) showrunning(false);
        if (!ViewsDeferred()) FlushViews();   // a command file's paints and end show them
    }
    if (running) AmcRunning();
    else AmcStopped();
}

void EnableProgramMenus(bool loaded) {
    programdebug = loaded && debuglist;
    HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr;
    if (!bar) return;
    UINT state = programdebug ? MF_ENABLED : MF_GRAYED;
    // The bar is drawn again only when one of its own items changed (a
    // reload of the same program changes none): drawing it lays the frame
    // out anew.
    bool changed = false;
    auto enable = [&](UINT place, UINT to) {
        UINT was = EnableMenuItem(bar, place, MF_BYPOSITION | to);
        changed = changed || was == static_cast<UINT>(-1) || (was & MF_GRAYED) != (to & MF_GRAYED);
    };
    enable(MENU_BROWSE, state);
    enable(MENU_ANALYZE, state);
    // "&Cross References": the Browse pop-up whose first row is Function.
    HMENU browse = GetSubMenu(bar, MENU_BROWSE);
    for (int i = 0, n = browse ? GetMenuItemCount(browse) : 0; i < n; ++i) {
        HMENU sub = GetSubMenu(browse, i);
        if (sub && GetMenuItemID(sub, 0) == IDM_XREF_FUNCTION)
            EnableMenuItem(browse, static_cast<UINT>(i), MF_BYPOSITION | (programdebug && debugstrings ? MF_ENABLED : MF_GRAYED));
    }
    enable(MENU_REPORTS, MF_ENABLED);
    if (changed) DrawMenuBar(hwndFrame);
}

}  // namespace vy
