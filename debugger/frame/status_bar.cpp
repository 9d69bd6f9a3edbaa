// The three-pane status bar, the help line that
// names each menu item while the user moves through the menus, and the
// small exports GetExecName and MDIUpdate.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <cstring>
#include <iterator>
#include <string>

#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/key_commands.h"
#include "debugger/frame/menu_help.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/keybind.h"
#include "debugger/target/loader.h"

namespace vy {

// Handle of the status bar, null while it is hidden; setpane and StatusBarParts do nothing while
// it is null, and ShowStatusBar is the only code here that sets it.
HWND hwndStatus;
// Height of the bar in pixels plus one while it is shown, and zero after ShowStatusBar(false).
int statusheight;

constexpr int STATUSID = 20000;

// Turning the bar off destroys it and zeroes both globals. Turning it on creates the bar only once
// and reuses an existing one. It then measures the bar, sets its three panes and shows it without
// taking the focus. Returns the bar, or null when it is turned off or cannot be created.
HWND ShowStatusBar(bool on) {
    if (!on) {
        if (hwndStatus) DestroyWindow(hwndStatus);
        hwndStatus = nullptr;
        statusheight = 0;
        return nullptr;
    }
    if (!hwndStatus)
        hwndStatus = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD, 0, 0, 0, 0, hwndFrame,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(STATUSID)), hinst, nullptr);
    // A failed creation returns here, before any measuring or showing.
    if (!hwndStatus) return nullptr;
    RECT r;
    GetWindowRect(hwndStatus, &r);
    // Height from the window rectangle plus one; for example, top 0 and bottom 22 give 23.
    statusheight = r.bottom - r.top + 1;
    // The panes are set before the first show, so the bar paints with its three parts.
    StatusBarParts();
    ShowWindow(hwndStatus, SW_SHOWNOACTIVATE);
    UpdateWindow(hwndStatus);
    return hwndStatus;
}

// Asks statusbarparts for the pane edges at the frame's current client width, so each call fits
// the panes to the width the frame has now.
void StatusBarParts() {
    if (!hwndStatus || !hwndFrame) return;
    RECT client;
    GetClientRect(hwndFrame, &client);
    StatusParts parts = statusbarparts(client.right - client.left);
    // SB_SETPARTS reads an array of int right edges, one per part, so the three edges are copied
    // into one.
    int edges[3] = {parts.edge[0], parts.edge[1], parts.edge[2]};
    SendMessageA(hwndStatus, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
}

// ---------------------------------------------------------------------------
// Menu help

// The frame menu's pop-ups, found by their place, with their pseudo ids.
struct PopupPlace {
    // Up to three positions; a path of three has no -1, and the walk then takes all three steps.
    int path[3];   // positions from the menu bar down; -1 ends the path
    uint16_t id;
};
// Pop-ups carry no command ids of their own, and WM_MENUSELECT reports a pop-up by its position.
// This table gives each pop-up a pseudo id by walking its positions down from the menu bar.
static const PopupPlace popupplaces[] = {
    {{MENU_FILE, -1}, IDM_POPUP_FILE},
    {{MENU_EVENTS, -1}, IDM_POPUP_EVENTS},
    {{MENU_BROWSE, -1}, IDM_POPUP_BROWSE},
    {{MENU_BROWSE, 7, -1}, IDM_POPUP_BROWSE_VARS},
    {{MENU_BROWSE, 7, 4}, IDM_POPUP_VARFORMAT},
    {{MENU_BROWSE, 14, -1}, IDM_POPUP_XREF},
    {{MENU_BROWSE, 11, -1}, IDM_POPUP_SYMBOLS},
    {{MENU_DEBUG, -1}, IDM_POPUP_DEBUG},
    {{MENU_SETUP, -1}, IDM_POPUP_SETUP},
    {{MENU_SETUP, SETUP_LOADOPTION, -1}, IDM_POPUP_LOADOPTION},
    {{MENU_SETUP, 1, -1}, IDM_POPUP_COLORS},
    {{MENU_SETUP, 1, 4}, IDM_POPUP_COLORS_BKPT},
    {{MENU_SETUP, 1, 5}, IDM_POPUP_COLORS_CHROMA},
    {{MENU_SETUP, 2, -1}, IDM_POPUP_FONTS},
    {{MENU_SETUP, 4, -1}, IDM_POPUP_INTERRUPTS},
    {{MENU_SETUP, SETUP_INTFORMAT, -1}, IDM_POPUP_RADIX},
    {{MENU_ANALYZE, -1}, IDM_POPUP_ANALYZE},
    {{MENU_ANALYZE, 0, -1}, IDM_POPUP_CHRON},
    {{MENU_ANALYZE, 1, -1}, IDM_POPUP_COVER},
    {{MENU_ANALYZE, 1, 3}, IDM_POPUP_COVER_UNCOVERED},
    {{MENU_ANALYZE, 2, -1}, IDM_POPUP_PERF},
    {{MENU_ANALYZE, 2, 2}, IDM_POPUP_PERF_SORT},
    {{MENU_ANALYZE, 3, -1}, IDM_POPUP_TRACE},
    {{MENU_ANALYZE, 4, -1}, IDM_POPUP_USAGE},
    {{MENU_SHOW, -1}, IDM_POPUP_SHOW},
    {{MENU_SHOW, 6, -1}, IDM_POPUP_SHOW_VARS},
    {{MENU_SHOW, 8, -1}, IDM_POPUP_SHOW_SOURCE},
    {{MENU_SHOW, 8, 1}, IDM_POPUP_SHOW_COVER},
    {{MENU_UTILITIES, -1}, IDM_POPUP_UTILITIES},
    {{MENU_REPORTS, -1}, IDM_POPUP_REPORTS},
    {{MENU_REPORTS, 0, -1}, IDM_POPUP_REPORTS_COVER},
    {{MENU_REPORTS, 0, 3}, IDM_POPUP_REPORTS_UNCOVERED},
    {{MENU_REPORTS, 1, -1}, IDM_POPUP_REPORTS_CHRON},
    {{MENU_REPORTS, 2, -1}, IDM_POPUP_REPORTS_PERF},
    {{MENU_REPORTS, 2, 0}, IDM_POPUP_REPORTS_PERF_FULL},
    {{MENU_REPORTS, 2, 1}, IDM_POPUP_REPORTS_PERF_FILE},
    {{MENU_REPORTS, 3, -1}, IDM_POPUP_REPORTS_XREF},
    {{MENU_REPORTS, 3, 0}, IDM_POPUP_REPORTS_XREF_FUNCTION},
    {{MENU_REPORTS, 3, 1}, IDM_POPUP_REPORTS_XREF_VARIABLE},
    {{MENU_REPORTS, 4, -1}, IDM_POPUP_REPORTS_USAGE},
    {{MENU_TARGET, -1}, IDM_POPUP_TARGET},
    {{MENU_WEB, -1}, IDM_POPUP_WEB},
    {{MENU_HELP, -1}, IDM_POPUP_HELP},
};
// A pop-up's resolved menu handle paired with its pseudo id.
struct CachedPopup {
    HMENU menu;
    uint16_t id;
};
// One entry for each table row, in the same order; all entries stay null until CacheMenuHandles
// runs, and a null entry matches no pop-up.
static CachedPopup cachedpopups[std::size(popupplaces)];
// The id whose help the left pane shows; 65535 once the menus close.
static int helpid = 65535;

// Resolves each path against the frame's current menu. For example, {MENU_BROWSE, 7, 4} goes from
// the bar to the Browse pop-up, then to the pop-up at position 7, then to that pop-up's pop-up at
// position 4.
void CacheMenuHandles() {
    HMENU bar = GetMenu(hwndFrame);
    for (std::size_t i = 0; i < std::size(popupplaces); ++i) {
        HMENU menu = bar;
        for (int position : popupplaces[i].path) {
            // A -1 stops the walk at the pop-up reached so far. A position with no sub-menu leaves
            // menu null, and that entry then never matches.
            if (position < 0 || !menu) break;
            menu = GetSubMenu(menu, position);
        }
        cachedpopups[i] = {menu, popupplaces[i].id};
    }
}

// Handles WM_MENUSELECT, where HIWORD(wparam) holds the flags, LOWORD(wparam) the item, and lparam
// the menu. Flags 0xFFFF with a null menu mean the menus closed, and the general COMMANDHELP text
// returns. For a pop-up, LOWORD is a position, so its handle is looked up in the cache; if several
// entries match, the last one wins. An unknown pop-up or a null menu gives id -1.
void MenuSelectHelp(HWND frame, WPARAM wparam, LPARAM lparam) {
    UINT flags = HIWORD(wparam);
    HMENU menu = reinterpret_cast<HMENU>(lparam);
    if (flags == 0xFFFF && !menu) {
        helpid = 65535;
        ::LeftStatus(COMMANDHELP);
        return;
    }
    int id = -1;
    if (flags & MF_POPUP) {
        HMENU popup = menu ? GetSubMenu(menu, LOWORD(wparam)) : nullptr;
        for (const CachedPopup& c : cachedpopups)
            if (popup && c.menu == popup) id = c.id;
    } else if (menu) {
        id = LOWORD(wparam);
    }
    ShowStatusHelp(frame, id, false);
}

// Nothing changes while RunState is set, so menu help never replaces the run's own status text.
// With withkey, the key bound to the command is appended, except when the help text is
// COMMANDHELP.
void ShowStatusHelp(HWND frame, int id, bool withkey) {
    if (RunState) return;
    helpid = id;
    std::string text = helptext(id);
    if (withkey && text != COMMANDHELP)
        if (const char* key = KeyNameForCommand(id)) text += key;
    ::LeftStatus(text.c_str());
}

}  // namespace vy

using namespace vy;

// A pane that already shows the text is left as it is: each change
// repaints the bar, and a run's start and stop often ask for the text that
// stands.
static LRESULT setpane(int pane, const char* text) {
    // Without a bar nothing is set, and 0 is returned.
    if (!hwndStatus) return 0;
    char shown[256] = "";
    LRESULT length = SendMessageA(hwndStatus, SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane), 0);
    // The pane's text is read only when its length fits the 256-byte buffer with its terminator.
    // Longer text is always set again. The return is TRUE when the text was unchanged, otherwise
    // whatever SB_SETTEXT returns.
    if (LOWORD(length) < sizeof shown) {
        SendMessageA(hwndStatus, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(shown));
        if (std::strcmp(shown, text) == 0) return TRUE;
    }
    return SendMessageA(hwndStatus, SB_SETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
}

// Panes 0, 1 and 2 are the three parts set by StatusBarParts, from left to right.
LRESULT LeftStatus(const char* text) { return setpane(0, text); }
LRESULT MiddleStatus(const char* text) { return setpane(1, text); }
LRESULT RightStatus(const char* text) { return setpane(2, text); }

// Gives null, not an empty string, when progname is empty.
const char* GetExecName() { return progname.empty() ? nullptr : progname.c_str(); }

// The number of live TilingHold objects; tilingwaits records that MDIUpdate was asked for while
// one was alive.
static int tilingholds;
static bool tilingwaits;

TilingHold::TilingHold() { ++tilingholds; }

// Holds nest. Only the destructor that brings the count to zero runs MDIUpdate, and only if an
// update was asked for. For example, two holds and three MDIUpdate calls give one tiling when the
// second hold ends.
TilingHold::~TilingHold() {
    if (--tilingholds > 0 || !tilingwaits) return;
    tilingwaits = false;
    MDIUpdate();
}

// Tiles the MDI children by tilemode, and does nothing for any other mode. While a hold is alive,
// the request is only recorded.
void MDIUpdate() {
    if (!hwndClient) return;
    if (tilingholds > 0) {
        tilingwaits = true;
        return;
    }
    if (tilemode == TILE_VERTICAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    else if (tilemode == TILE_HORIZONTAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
}
