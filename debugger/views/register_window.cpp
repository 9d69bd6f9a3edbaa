/*
 * Hosts the single register window: a work window whose first window word points to its record,
 * inside an MDI host. Painting flows through RegWinRedraw or PaintRegisters into regrepaint and
 * draw, sharing the static painted text and classes. While refreshes are being deferred,
 * RegWinRedraw keeps the last two states and RegisterWindowFlush paints them later. Double clicks
 * go through reghit to a flag toggle, the update dialog or a typed edit; WM_CHAR feeds regtype,
 * and Enter or lost focus closes the edit through endedit, which tells the views with RegsChanged.
 * WM_DESTROY resets all shared state so a new window starts clean.
 */
#include "debugger/views/register_window.h"

#include <algorithm>
#include <new>
#include <string>

#include "debugger/engine/alarms.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/interrupt_dialogs.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/register_text.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

// The work window's record (its first window word).
struct RegWindowRecord {
    // Set on creation, by typing, Refresh and a font change; the next WM_PAINT rebuilds the text
    // from the live registers and clears it.
    uint32_t rebuild = 1;   // the next paint builds the text anew
    RegEdit edit;           // the value being typed into, and where
};

constexpr int REGID = 1100;
static HMENU regmenu;   // "GENERIC_MENU1"
HWND hwndRegister;
static HWND reghost;
// Compared with the PC when an edit or dialog ends; a difference makes RegsChanged re-decide
// source mode and move to the PC line.
static uint16_t savedpc;    // the PC when the edit began
// Shared by every paint path; reset on WM_DESTROY so a reopened window shows no stale changed
// marks.
static RegPaint painted;    // the last painted text and its colours

bool RegisterWindowShown() { return hwndRegister != nullptr; }

// Null for any window other than the current one, so stray messages reach no record.
static RegWindowRecord* record(HWND work) {
    return work && work == hwndRegister ? reinterpret_cast<RegWindowRecord*>(GetWindowLongPtrA(work, 0)) : nullptr;
}

// All pixel coordinates here are multiples of this register font cell.
static SIZE cell(HWND work) { return FontCell(work, fonts[FONT_REGISTER].font); }

// ---------------------------------------------------------------------------
// Painting

static COLORREF ink(uint8_t colour) {
    switch (colour) {
    case REGCOLOUR_CHANGED: return RGB(0, 0, 255);
    case REGCOLOUR_ALARM: return RGB(255, 0, 0);
    default: return RGB(0, 0, 0);
    }
}

// The kept text in runs of one colour, a character to a cell, then the
// edit cursor as an inverted cell.
static void draw(HWND work, HDC dc) {
    SIZE c = cell(work);
    HGDIOBJ old = SelectObject(dc, fonts[FONT_REGISTER].font);
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    std::string_view text = painted.text;
    int column = 0, line = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != '\n' && painted.classes[j] == painted.classes[i]) ++j;
        SetTextColor(dc, ink(painted.classes[i]));
        int n = static_cast<int>(j - i);
        RECT box{column * c.cx, line * c.cy, (column + n) * c.cx, (line + 1) * c.cy};
        GridTextOut(dc, box.left, box.top, ETO_OPAQUE, &box, text.substr(i, j - i), c.cx);
        column += n;
        i = j;
    }
    SelectObject(dc, old);
    // Drawn after the text so the inversion overlays it; the next paint without an active edit
    // removes it.
    if (RegWindowRecord* r = record(work); r && r->edit.active) {
        RECT cursor{r->edit.column() * c.cx, r->edit.line * c.cy, (r->edit.column() + 1) * c.cx,
                    (r->edit.line + 1) * c.cy};
        InvertRect(dc, &cursor);
    }
}

void PaintRegisters(const char* text, bool force) {
    if (!hwndRegister) return;
    // An unchanged text that is not forced returns here without touching a device context.
    if (!regrepaint(painted, text, force, pcalarm(1) != 0, stkalarm(1) != 0)) return;
    HDC dc = GetDC(hwndRegister);
    draw(hwndRegister, dc);
    ReleaseDC(hwndRegister, dc);
}

static void paint(HWND work, RegWindowRecord& r) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(work, &ps);
    // A rebuild forces new text from the live registers; otherwise an expose just redraws the kept
    // text and colours.
    if (r.rebuild) {
        regrepaint(painted, regwintext(), true, pcalarm(1) != 0, stkalarm(1) != 0);
        r.rebuild = 0;
    }
    draw(work, dc);
    EndPaint(work, &ps);
}

// The engine's refresh after steps, stops and traced instructions. While
// the target runs (or a command file) it keeps the state it would have
// painted and the one it painted before that, which differed; the run's
// poll and its stop paint them (RegisterWindowFlush), so that what shows
// as changed is what a paint at every refresh shows.
static RegState laststate, statebefore;
static bool lastknown, beforeknown;
static ViewChange regchange;

void RegWinRedraw(int code) {
    if (!hwndRegister) return;
    RegState now = regstate();
    // With an unchanged state the call is a plain repaint, which regrepaint turns into a no-op
    // when the text is the same; it is skipped while views are deferred.
    if (lastknown && now == laststate) {
        if (!ViewsDeferred()) PaintRegisters(regwintext(now).c_str(), false);
        return;
    }
    statebefore = laststate;
    beforeknown = lastknown;
    laststate = now;
    lastknown = true;
    // When keep() holds the change, painting is left to RegisterWindowFlush. Example: states S1,
    // S2, S3 during a run leave statebefore = S2 and laststate = S3.
    if (!regchange.keep()) PaintRegisters(regwintext(now).c_str(), false);
}

void RegisterWindowFlush() {
    if (!hwndRegister || !regchange.take()) return;
    std::string now = regwintext(laststate);
    if (beforeknown) {
        // The text the refresh before this one painted.
        std::string before = regwintext(statebefore);
        // The earlier state is forced in without alarms, only to set the comparison basis, so the
        // next paint marks exactly what differs between the last two refreshes.
        if (before != painted.text) regrepaint(painted, before, true, false, false);
    }
    PaintRegisters(now.c_str(), false);
}

// A nonzero pcchanged also re-decides source or assembler mode and moves the source view to the
// PC.
void RegsChanged(int pcchanged) {
    RegWinRedraw(0);
    if (!pcchanged) return;
    pcmoved();
    GotoPCLine();
}

// ---------------------------------------------------------------------------
// Editing

static void redraw(HWND work) {
    InvalidateRect(work, nullptr, FALSE);
    PaintView(work);
}

// Enter, loss of focus, or a new double click: the cursor goes; a register
// edit then tells the views, as a write through the dialog does.
static void endedit(HWND work, RegWindowRecord& r) {
    // The edit is cleared before redraw so the cursor goes; cycle edits (code 0) do not call
    // RegsChanged.
    if (!r.edit.active) return;
    bool registeredit = r.edit.code != 0;
    r.edit = RegEdit{};
    redraw(work);
    if (registeredit) RegsChanged(getpc() != savedpc);
}

static void doubleclick(HWND work, RegWindowRecord& r, int x, int y) {
    // Nothing can be edited while the target runs.
    if (RunState) {
        ErrorBeep();
        return;
    }
    SIZE c = cell(work);
    int column = x / c.cx, line = y / c.cy;
    // An open cycle edit ends first; as its code is 0, this triggers no RegsChanged.
    if (r.edit.active && r.edit.code == 0) endedit(work, r);
    RegHit hit = reghit(line, column);
    if (hit.kind == RegHitKind::cycles) {
        if (!timeptr) {
            ErrorBeep();
            return;
        }
        r.edit = startcycleedit(hit.position);
        SetFocus(work);
        redraw(work);
        return;
    }
    if (!reglayoutrow(line)) {
        ErrorBeep();
        return;
    }
    // An edit still open ends as Enter ends it, with the PC it began with.
    endedit(work, r);
    // Taken after the previous edit has ended, so the comparison covers only this new action.
    savedpc = getpc();
    switch (hit.kind) {
    case RegHitKind::flag:
        toggleflag(hit.bit);
        RegWinRedraw(0);
        break;
    case RegHitKind::name:
        // The dialog returns 1 only when it wrote a value.
        if (EditRegisterDialog(hit.code)) RegsChanged(getpc() != savedpc);
        break;
    case RegHitKind::value:
        r.edit = startregedit(hit.code, hit.position);
        SetFocus(work);
        redraw(work);
        break;
    // A cell between a row's name and value columns hits nothing and beeps.
    default: ErrorBeep(); break;
    }
}

static void typed(HWND work, RegWindowRecord& r, char ch) {
    if (!r.edit.active) {
        ErrorBeep();
        return;
    }
    if (ch == '\r') {
        endedit(work, r);
        return;
    }
    // A refused key beeps and leaves the edit and target unchanged.
    if (!regtype(r.edit, ch)) {
        ErrorBeep();
        return;
    }
    // regtype has already written the target, so the rebuild paints the new value from the live
    // registers and marks it changed.
    r.rebuild = 1;
    redraw(work);
}

int EditRegisterDialog(uint16_t code) {
    std::string caption = std::string("Update $") + regname(code);
    // The value is masked to 16 bits before putreg; 0x12345 is written as 0x2345.
    return AddressDialog(caption.c_str(), 17, "", [code](uint32_t value) { putreg(code, value & 0xFFFF); });
}

// ---------------------------------------------------------------------------
// The menu bar

static void command(HWND work, RegWindowRecord& r, int id) {
    switch (id) {
    case IDM_CHILD_SAVE: {
        std::string path = SaveFileName("Save Registers", "Register Files(*.reg)", "");
        // Nothing is written when the save dialog is cancelled and returns an empty path.
        if (!path.empty()) SaveViewText(path, savedregtext());
        break;
    }
    case IDM_CHILD_REFRESH:
        r.rebuild = 1;
        redraw(work);
        break;
    case IDM_CHILD_PRINT: PrintText("Registers", textlines(savedregtext())); break;
    }
}

// ---------------------------------------------------------------------------
// The window

// The host fits the text: 12 characters by 11 lines inside its frame,
// caption and bar; its corner at `place`, else where it is.
static void fithost(const WindowRect* place) {
    // The host's screen rectangle is mapped into MDI client coordinates, because MoveWindow places
    // a child window relative to its parent.
    SIZE c = cell(hwndRegister);
    RECT at;
    GetWindowRect(reghost, &at);
    MapWindowPoints(nullptr, hwndClient, reinterpret_cast<POINT*>(&at), 2);
    MoveWindow(reghost, place ? place->left : at.left, place ? place->top : at.top,
               12 * c.cx + 2 * GetSystemMetrics(SM_CXFRAME),
               11 * c.cy + GetSystemMetrics(SM_CYCAPTION) + childmenuheight() + 2 * GetSystemMetrics(SM_CYFRAME) + 2,
               TRUE);
}

// Without a record, WM_PAINT falls through to default handling.
static LRESULT CALLBACK RegWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    RegWindowRecord* r = record(work);
    switch (message) {
    case WM_PAINT:
        if (!r) break;
        paint(work, *r);
        return 0;
    // Draws the kept text onto the given device context without rebuilding it.
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(work, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        draw(work, reinterpret_cast<HDC>(wparam));
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // Coordinates are cast to short so positions left of or above the client area stay
        // negative.
        if (r) doubleclick(work, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_CHAR:
        if (r) typed(work, *r, static_cast<char>(wparam));
        return 0;
    case WM_KILLFOCUS:
        // Losing focus ends the edit as Enter does, so clicking elsewhere still tells the views
        // about a register change.
        if (r) endedit(work, *r);
        return 0;
    case WM_COMMAND:
        if (r) command(work, *r, LOWORD(wparam));
        return 0;
    case VWM_SETFONT:
        // Drawn in the register font of the settings: the host fits it
        // again and the text is built anew.
        if (!r) break;
        // The host is not refitted while it is minimized or maximized.
        if (!IsIconic(reghost) && !IsZoomed(reghost)) fithost(nullptr);
        r->rebuild = 1;
        InvalidateRect(work, nullptr, TRUE);
        return 0;
    case WM_DESTROY:
        if (work != hwndRegister) break;
        // The host's rectangle is kept so that free tiling can reopen the window at the same
        // place.
        viewrects[RECT_REGISTER] = HostRect(GetParent(work));
        // The window word is cleared before the record is deleted, so record() cannot return a
        // freed pointer.
        SetWindowLongPtrA(work, 0, 0);
        delete r;
        hwndRegister = reghost = nullptr;
        painted = RegPaint{};
        lastknown = beforeknown = false;
        // Drops any pending deferred change so a later flush does not paint into a new window.
        regchange.take();
        if (hwndFrame) CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_REGISTERS, MF_UNCHECKED);
        return 0;
    }
    return DefWindowProcA(work, message, wparam, lparam);
}

bool RegisterRegClass() {
    regmenu = LoadMenuA(hinst, "GENERIC_MENU1");
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; the extra window bytes hold the record
    // pointer.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RegWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "REGIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "REGWIN";
    return regmenu && RegisterClassA(&wc) != 0;
}

void UnregisterRegClass() {
    // The window is destroyed first, since a class cannot be unregistered while windows of it
    // exist.
    ShowRegisterWindow(0);
    if (regmenu) DestroyMenu(regmenu);
    regmenu = nullptr;
    UnregisterClassA("REGWIN", hinst);
}

void RegMinTrackSize(MINMAXINFO& info) {
    // Leaves the minimum size untouched while the window is closed.
    if (!hwndRegister) return;
    SIZE c = cell(hwndRegister);
    info.ptMinTrackSize.x = 12 * c.cx;
    info.ptMinTrackSize.y = 11 * c.cy + childmenuheight() + GetSystemMetrics(SM_CYCAPTION);
}

void ShowRegisterWindow(int show) {
    if (!show) {
        // Only destroys the MDI host; the cleanup happens in the work window's WM_DESTROY.
        if (reghost) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(reghost), 0);
        return;
    }
    if (hwndRegister) return;
    auto* r = new (std::nothrow) RegWindowRecord;
    if (!r) return;
    // A saved rectangle is used only in free tiling mode; otherwise the host keeps where it was
    // created.
    const WindowRect* place = tilemode == TILE_FREE ? &viewrects[RECT_REGISTER] : nullptr;
    HWND work;
    HWND host = CreateHostedView("REGHOST", "Reg", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, place, regmenu, "REGWIN",
                                 WS_BORDER, REGID, work);
    if (!host) {
        delete r;
        dberror({"Can't create window for ", "Registers"});
        return;
    }
    SetWindowLongPtrA(work, 0, reinterpret_cast<LONG_PTR>(r));
    hwndRegister = work;
    reghost = host;
    fithost(place);
    if (hwndFrame) CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_REGISTERS, MF_CHECKED);
    ShowWindow(host, SW_SHOW);
    PaintView(host);
}

}  // namespace vy
