/*
 * Shows the debugger's monitor list in an MDI child window, one text line per monitor. A host
 * window made by CreateMdiChild holds a menu bar and the MONWIN work window, whose ViewRecord sits
 * in window word 0 and is freed at WM_NCDESTROY. ShowMonitorWindow opens or closes the window, and
 * openmonitors builds it and fills it through buildlines. The engine calls RefreshMonitors,
 * MonitorsFlush and SetMonitorCount: a refresh that monchange keeps is deferred, with its erase
 * wish gathered in monerase, and is drawn at the flush. The double click, the pop-up and
 * popupcommand all act on monpick, which SelectMonitor sets.
 */
#include "debugger/views/monitor_window.h"

#include <algorithm>
#include <new>
#include <string>

#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/target/plugin_exports.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/list_text.h"
#include "debugger/views/list_window.h"
#include "debugger/views/monitor_text.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

// Child-window id given to the work window when openmonitors creates it.
constexpr int MONITORID = 1100;

// The work window while the window is open, null otherwise; every entry point tests it before
// using the view record, and both WM_DESTROY and ShowMonitorWindow(0) clear it.
static HWND monwork;
// Menu loaded at registration and attached to each new host's menu bar; it is destroyed only on
// unregistering.
static HMENU monmenu;
// Whether RegisterViewClass succeeded, so UnregisterMonitorClass unregisters only a class that
// exists.
static bool monregistered;
// The host's last place in the MDI client, for a reopening in free tiling.
// The pop-up's target.
static MonitorPick monpick;
// True only while the WM_MDIDESTROY send in ShowMonitorWindow runs; that send reaches WM_DESTROY
// synchronously, so WM_DESTROY can tell the two kinds of closing apart.
static bool monclosing;   // the program closes the window (not the user)

// Walks index links from the head and returns the record at that zero-based index, or null past
// the end: index 0 gives the head, index 2 on a list of three gives the third, and index 3 on that
// list runs off the end and gives null.
static MonitorRecord* monitorat(int32_t index) {
    MonitorRecord* m = monitors;
    while (m && index-- > 0) m = m->next;
    return index < 0 ? m : nullptr;
}

// The lines anew (only while the target is stopped), measured.
static void buildlines(HWND window, ViewRecord& r) {
    // Joins every monitor's value and a newline into one text, stores it in the view's buffer, and
    // measures it for the scroll ranges.
    std::string text;
    for (MonitorRecord* m = monitors; m; m = m->next) {
        // Values are evaluated again only when RunState is zero; while the target runs, each line
        // keeps the value built at the last stop.
        if (!RunState && !trcreplaying()) buildmonitorline(*m);   // a replay shows recorded values
        text += m->value + "\n";
    }
    // The buffer is filled only when TextBufOpen succeeds, but the measuring below always uses the
    // local text.
    if (TextBufOpen(r.text, TEXTBUFSTART)) TextBufCat(r.text, {text});
    TextSize size = measuretext(text);
    r.longest = size.longest;
    r.linecount = static_cast<int32_t>(monitorcount);
    // Pulls topline back when a scrolled list has shrunk: with topline 8, 5 visible lines and 10
    // lines, 8+5 exceeds 10, so topline becomes 5 and the last five lines fill the view; it never
    // goes below 0.
    if (r.topline > 0 && r.topline + r.visiblelines > r.linecount) r.topline = std::max(0, r.linecount - r.visiblelines);
    ViewRelayout(window, r);
}

// Draws one row per lineheight from the monitor at topline down to the paint area's bottom, each
// row shifted left by firstcolumn characters and coloured by monitorlook, then blanks the client
// area below the last row drawn.
static void paintmonitors(HWND window, const ViewRecord& r, HDC dc, const RECT& area) {
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ oldfont = SelectObject(dc, r.font);
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // A grey of zero falls back to the view's text colour.
    if (!grey) grey = r.textcolour;
    int y = 0;
    for (MonitorRecord* m = monitorat(r.topline); m && y < area.bottom; m = m->next, y += r.lineheight) {
        MonitorLook look = monitorlook(*m);
        // A value no longer than the horizontal scroll offset draws as an empty opaque row: with
        // firstcolumn 4, "ab" becomes "", which still clears the row.
        std::string line = m->value.size() > static_cast<std::size_t>(r.firstcolumn) ? m->value.substr(static_cast<std::size_t>(r.firstcolumn)) : "";
        // Grey rows get grey text on white, inverted rows white on black, all other rows the text
        // colour on white.
        COLORREF fg = look == MonitorLook::grey ? grey : r.textcolour, bg = RGB(255, 255, 255);
        if (look == MonitorLook::inverted) fg = RGB(255, 255, 255), bg = RGB(0, 0, 0);
        SetTextColor(dc, fg);
        SetBkColor(dc, bg);
        // The opaque rectangle spans the full client width, so old text past the line's end is
        // wiped.
        RECT row{0, y, client.right, y + r.lineheight};
        GridTextOut(dc, 0, y, ETO_OPAQUE, &row, line, r.charwidth);
    }
    // Any client area below the last row is cleared to white by an empty opaque ExtTextOutA.
    SetBkColor(dc, RGB(255, 255, 255));
    RECT rest{0, y, client.right, client.bottom};
    if (y < client.bottom) ExtTextOutA(dc, 0, y, ETO_OPAQUE, &rest, "", 0, nullptr);
    SelectObject(dc, oldfont);
}

// Looks the monitor up by number and stores pickmonitor's result in monpick for the pop-up;
// monpick stays as it was when no monitor has that number.
bool SelectMonitor(uint32_t number) {
    MonitorRecord* m = findmonit(number);
    if (!m) return false;
    monpick = pickmonitor(*m);
    return true;
}

// The pop-up at a client point, its items set for the monitor picked.
static void monitorpopup(HWND window, int x, int y) {
    // No pop-up appears when that menu was not loaded.
    HMENU popup = popupmenus[POP_MON];
    if (!popup) return;
    // Update and both Address-of items are enabled only when the picked monitor has an address,
    // and String is greyed for a picked cell; the items are rewritten on every opening, so no
    // earlier state carries over.
    UINT address = monitorhasaddress(monpick) ? MF_ENABLED : MF_GRAYED;
    ModifyMenuA(popup, 350, MF_BYCOMMAND | MF_STRING | address, 350, "&Update");
    ModifyMenuA(popup, 341, MF_BYCOMMAND | MF_STRING | address, 341, "&Address of");
    ModifyMenuA(popup, 343, MF_BYCOMMAND | MF_STRING | address, 343, "&Address of");
    ModifyMenuA(popup, 349, MF_BYCOMMAND | MF_STRING | (monpick.cell ? MF_GRAYED : MF_ENABLED), 349, "&String");
    POINT at{x, y};
    ClientToScreen(window, &at);
    // Without TPM_RETURNCMD the chosen item arrives as WM_COMMAND at this window, where
    // MonitorWndProc passes it to popupcommand.
    TrackPopupMenu(popup, TPM_LEFTALIGN, at.x, at.y, 0, window, nullptr);
}

// Maps the client y to a monitor through topline and lineheight: with topline 3, lineheight 16 and
// y 40 it takes index 3+2=5. Shift removes that monitor; otherwise the monitor is picked and the
// pop-up opens at the click.
static void doubleclick(HWND window, const ViewRecord& r, int x, int y, WPARAM keys) {
    // With no text or no line height yet there is no line to hit, and y / lineheight would divide
    // by zero.
    if (!r.text.base || r.lineheight <= 0) return;
    MonitorRecord* m = monitorat(r.topline + y / r.lineheight);
    if (!m) return;
    if (keys & MK_SHIFT) {
        rmmonit(static_cast<int>(m->number));
        return;
    }
    SelectMonitor(m->number);
    monitorpopup(window, x, y);
}

static void savemonitors() {
    std::string path = savename("Monitor Files(*.mon)\0*.mon\0All Files(*.*)\0*.*\0", "Save Monitors");
    // Writes savedmonitors' text rather than the displayed lines; an empty path, from a cancelled
    // choice, writes nothing.
    if (!path.empty()) SaveViewText(path, savedmonitors());
}

static void printmonitors() {
    std::string lines;
    // Prints the values as last built, without evaluating them again.
    for (const MonitorRecord* m = monitors; m; m = m->next) lines += m->value + "\n";
    PrintText("Monitors", textlines(lines));
}

static void popupcommand(HWND window, int id) {
    // The monitor is looked up anew by the picked number, since it may have been removed after the
    // pick; Save and Print work without it, and every other id needs it.
    MonitorRecord* m = findmonit(monpick.number);
    switch (id) {
    case IDM_CHILD_SAVE: savemonitors(); return;
    case IDM_CHILD_PRINT: printmonitors(); return;
    }
    if (!m) return;
    // Format ids come first: any id for which monitorformatletter gives a nonzero letter only sets
    // that format.
    if (char letter = monitorformatletter(id)) {
        setmonitorformat(*m, letter);
        return;
    }
    switch (id) {
    case IDM_MON_ADDRESS: {
        std::string text = monitoraddresstext(*m, monpick);
        if (!text.empty()) MessageBoxA(hwndFrame, text.c_str(), "Address of", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
        break;
    }
    case IDM_MON_DELETE: rmmonit(static_cast<int>(m->number)); break;
    case IDM_MON_FMT_ADDRESS:
        // The line is then rebuilt through RefreshMonitors(0), which does not erase the
        // background.
        monitoraddressof(*m);
        RefreshMonitors(0);
        break;
    case IDM_MON_UPDATE: UpdateExpressionDialog(window, m->text); break;
    }
}

// The host's rectangle in the MDI client's terms, kept as the settings'
// MonWindow rectangle (saved with them, and the place of the next opening
// in free tiling).
static void keeprect(HWND host) {
    RECT r{};
    GetWindowRect(host, &r);
    // The RECT is treated as two POINTs, turning its screen corners into the MDI client's
    // coordinates.
    MapWindowPoints(nullptr, hwndClient, reinterpret_cast<POINT*>(&r), 2);
    viewrects[RECT_MONITOR] = {r.left, r.top, r.right, r.bottom};
}

// r is null before openmonitors stores the record after CreateWindowA returns, so WM_CREATE and
// early sizes see none, and again after WM_NCDESTROY; hence each handler tests it.
static LRESULT CALLBACK MonitorWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ViewRecord* r = viewrecord(window);
    switch (message) {
    case WM_CREATE:
        // Equal zero ranges hide both scroll bars until relayout sets real ones.
        SetScrollRange(window, SB_VERT, 0, 0, FALSE);
        SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
        return 0;
    case WM_DESTROY:
        // Closed by the user during a trace replay, the window takes the
        // replay's monitor information off, so that the next move does not
        // open it again; the replay's own closing keeps the option.
        if (trcreplaying() && !monclosing) {
            sourcetrace.monitorinfo = false;
            CheckMenuItem(GetMenu(hwndFrame), IDM_TRACE_MONITORINFO, MF_BYCOMMAND | MF_UNCHECKED);
        } else {
            CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_MONITORS, MF_BYCOMMAND | MF_UNCHECKED);
        }
        // The host's rectangle is kept on every close, so the next opening in free tiling lands at
        // the same place.
        keeprect(GetParent(window));
        // monwork is cleared only when it names this very window.
        if (window == monwork) monwork = nullptr;
        return 0;
    case WM_NCDESTROY:
        // The word is cleared before the delete, so a later message finds null instead of the
        // freed record.
        SetWindowLongPtrA(window, 0, 0);
        delete r;
        break;
    case WM_SIZE:
        // Minimized sizes are not kept, so the kept rectangle stays the last visible one; every
        // size then goes through relayout.
        if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) keeprect(GetParent(window));
        [[fallthrough]];
    case VWM_RELAYOUT:   // a new size or font
        if (r) {
            ViewClientSize(window, *r);
            ViewRelayout(window, *r);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (r) paintmonitors(window, *r, dc, ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(window, &client);
        // Draws the whole client area into the DC the sender passes in wparam.
        if (r) paintmonitors(window, *r, reinterpret_cast<HDC>(wparam), client);
        return 0;
    }
    case WM_GETMINMAXINFO:
        // Sent on by the host: two text lines under its caption and a
        // scroll arrow at the least; up to twice the screen's width.
        if (r) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            // With lineheight 16 the least height is 32 pixels plus the caption and scroll arrow
            // heights.
            info->ptMinTrackSize.y = 2 * r->lineheight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYVSCROLL);
            info->ptMaxTrackSize.x = 2 * GetSystemMetrics(SM_CXSCREEN);
        }
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (r) ViewScrollInput(window, *r, message, wparam);
        return 0;
    case WM_KEYDOWN:
        // F1 is swallowed without a beep; every other key goes to the scroll input and then beeps.
        if (wparam == VK_F1) return 0;
        if (r) ViewScrollInput(window, *r, message, wparam);
        ErrorBeep();
        return 0;
    case WM_CHAR: return 0;
    case WM_LBUTTONDBLCLK:
        // The coordinates are cast through short, so points left of or above the client area keep
        // their sign.
        if (r) doubleclick(window, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), wparam);
        return 0;
    case WM_RBUTTONDOWN:
        // A right press on a line starts a drag carrying the monitor's text and number.
        if (r && r->lineheight > 0)
            if (MonitorRecord* m = monitorat(r->topline + static_cast<short>(HIWORD(lparam)) / r->lineheight))
                BeginDrag(window, 2, m->text.c_str(), static_cast<int>(m->number));
        return 0;
    case WM_COMMAND:
        // IDM_NOTHING is ignored; every other command goes to popupcommand.
        if (LOWORD(wparam) != IDM_NOTHING) popupcommand(window, LOWORD(wparam));
        return 0;
    case VWM_SETFONT:
        if (r) ViewSetFont(window, *r, reinterpret_cast<HFONT>(wparam), static_cast<COLORREF>(lparam));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterMonitorClass() {
    monmenu = LoadMenuA(hinst, "GENERIC_MENU2");
    // The class is registered only when the menu loaded, and monregistered records the outcome.
    monregistered = monmenu && RegisterViewClass("MONWIN", MonitorWndProc, "MONIcon", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    return monregistered;
}

void UnregisterMonitorClass() {
    // Any open window is closed first, so no window of the class remains when it is unregistered.
    ShowMonitorWindow(0);
    if (monmenu) DestroyMenu(monmenu);
    monmenu = nullptr;
    if (monregistered) UnregisterClassA("MONWIN", hinst);
    monregistered = false;
}

HWND MonitorWindow() { return monwork; }

static HWND openmonitors() {
    const WindowRect& kept = viewrects[RECT_MONITOR];
    RECT place{kept.left, kept.top, kept.right, kept.bottom};
    // In free tiling the host opens at the kept rectangle; in other tiling modes its placement is
    // left to CreateMdiChild.
    HWND host = CreateMdiChild("MONHOST", "monitors", 0, tilemode == TILE_FREE ? &place : nullptr);
    if (!host) return nullptr;
    MDIUpdate();
    RECT client;
    GetClientRect(host, &client);
    int bar = childmenuheight();
    // The work window fills the host's client area below the child menu bar's height.
    HWND work = CreateWindowA("MONWIN", "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_VISIBLE, 0, bar, client.right,
                              client.bottom - bar, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(MONITORID)), hinst,
                              nullptr);
    HWND menubar = work ? AttachChildMenu(host, monmenu) : nullptr;
    auto* r = menubar ? new (std::nothrow) ViewRecord : nullptr;
    // When the work window, the menu bar or the record fails, the host is destroyed through the
    // MDI client, which takes its children with it, and the caller gets null.
    if (!r) {
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        return nullptr;
    }
    sethostwindows(host, menubar, work);
    // The record is attached and monwork set only once all parts exist; from here on r is non-null
    // in MonitorWndProc.
    SetWindowLongPtrA(work, 0, reinterpret_cast<LONG_PTR>(r));
    monwork = work;
    ViewClientSize(work, *r);
    // The monitor font and colour are sent before the lines are built and the host is shown.
    SendMessageA(work, VWM_SETFONT, reinterpret_cast<WPARAM>(fonts[FONT_MONITOR].font),
                 static_cast<LPARAM>(fonts[FONT_MONITOR].textcolour));
    buildlines(work, *r);
    ShowWindow(host, SW_SHOW);
    PaintView(host);
    return work;
}

HWND ShowMonitorWindow(int open) {
    // The menu check follows the request whether or not a window exists.
    CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_MONITORS, MF_BYCOMMAND | (open ? MF_CHECKED : MF_UNCHECKED));
    if (!open) {
        // monclosing marks this destroy as the program's, so WM_DESTROY leaves the replay's
        // monitor option set.
        monclosing = true;
        if (monwork) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(monwork)), 0);
        monclosing = false;
        monwork = nullptr;
        return nullptr;
    }
    // An open window is reused; otherwise a new one is built.
    return monwork ? monwork : openmonitors();
}

// ---------------------------------------------------------------------------
// The engine's calls

void SetMonitorCount(uint32_t count) {
    // Does nothing while the window is closed or has no record.
    ViewRecord* r = monwork ? viewrecord(monwork) : nullptr;
    if (!r) return;
    r->linecount = static_cast<int32_t>(count);
    // When the count reaches the visible lines the view scrolls to the top: count 12 with 10
    // visible sets topline 0, while shorter lists keep their topline.
    if (static_cast<int32_t>(count) >= r->visiblelines) r->topline = 0;
    ViewRelayout(monwork, *r);
    InvalidateRect(monwork, nullptr, TRUE);
}

bool MonitorsWindowShown() { return monwork != nullptr; }
void CloseMonitorsWindow() { ShowMonitorWindow(0); }

// A refresh while the target runs (or a command file) is kept for the
// run's poll and its stop (MonitorsFlush), and whether the list changed
// meanwhile.
static ViewChange monchange;
// Whether any deferred refresh asked for erasing; it is ORed, so one erasing request among several
// survives until the flush.
static bool monerase;

// A closed window opens by itself when the list of monitors changed; one
// the user closed stays closed through the stops that follow.
void RefreshMonitors(int erase) {
    // A closed window reopens only on an erasing refresh, and opening builds the lines itself.
    if (!monwork) {
        if (erase) ShowMonitorWindow(1);
        return;
    }
    // While monchange keeps the refresh, only its erase wish is recorded.
    if (monchange.keep()) {
        monerase = monerase || erase;
        return;
    }
    if (ViewRecord* r = viewrecord(monwork)) buildlines(monwork, *r);
    InvalidateRect(monwork, nullptr, erase != 0);
    // An erasing refresh also paints at once through PaintView instead of waiting for WM_PAINT.
    if (erase) PaintView(monwork);
}

// While the target runs the lines show the texts the stop before made; at
// the stop every monitor is evaluated again.
void MonitorsFlush() {
    // Returns when the window is closed, or while views are deferred and no refresh was kept; a
    // kept refresh is drawn even during deferral.
    if (!monwork || (ViewsDeferred() && !monchange.kept())) return;
    // The erase wish is read before monchange and monerase are reset for the next deferral.
    bool erase = monerase;
    monchange.take();
    monerase = false;
    if (ViewRecord* r = viewrecord(monwork)) buildlines(monwork, *r);
    InvalidateRect(monwork, nullptr, erase);
}

}  // namespace vy
