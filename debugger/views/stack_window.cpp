/*
 * Shows the stack list in an MDI-hosted view. Pushes, pops and rebuilds from the target change the
 * file's one list. Unless stackchange holds the change back for a run or a command file, the list
 * is then formatted, the bars are set and the window is invalidated; StackWindowFlush catches up
 * later. Painting puts entries on rows counted from the bottom, so the vertical offset counts
 * newest entries scrolled out below. A click's y becomes a row and then a frame: a double click
 * opens its source, and a right click starts a drag. WM_DESTROY stores the window's place and
 * empties the list.
 */
#include "debugger/views/stack_window.h"

#include <algorithm>
#include <string>

#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/interrupt_dialogs.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/services.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

constexpr int STACKID = 1100;
static HMENU stackmenu;   // "GENERIC_MENU2"
HWND hwndStack;
static HWND stackhost;
// Whether the window is wanted. It is set before creation, and rebuilds happen only while it is
// true.
static bool shown;
static bool closing;   // the program closes the window (not the user)
static StackList list;
static int32_t clientwidth, clientheight;
// The code location of the last right click: what a drag carries.
static std::string dragfunction, dragfile;
static uint32_t dragline;

const StackList& stackentries() { return list; }
bool StackWindowShown() { return shown; }

// Measured on every use, so a font change needs no stored size.
static SIZE cell() { return FontCell(hwndStack, fonts[FONT_STACK].font); }

// The bars show the ranges: vertically 0 to the count with the thumb at
// count - offset, horizontally 0 to the longest text.
static void setranges() {
    if (!hwndStack) return;
    // Example: count 10 with voffset 3 puts the thumb at 7. Nothing scrolled out puts it at the
    // bottom.
    MoveScrollBar(hwndStack, SB_VERT, 0, list.count, list.count - list.voffset);
    MoveScrollBar(hwndStack, SB_HORZ, 0, list.longest, list.hoffset);
}

static void repaint() {
    if (!hwndStack) return;
    InvalidateRect(hwndStack, nullptr, TRUE);
    PaintView(hwndStack);
}

// The list changed: while the target runs (or a command file) that is all
// (the run's poll and its stop bring the window up to date), else the
// window follows now.
static ViewChange stackchange;

static void catchup() {
    // Clears the held-back mark whether or not a change was held.
    stackchange.take();   // (made now, kept or not)
    stackformat(list);
    setranges();
    if (hwndStack) InvalidateRect(hwndStack, nullptr, TRUE);
}

static void changed() {
    // keep() is true when the change is held back for later. Otherwise the window catches up now.
    if (!stackchange.keep()) catchup();
}

void StackWindowFlush() {
    if (stackchange.kept()) catchup();
}

void StackWindowEmpty() {
    stackclear(list);
    catchup();
}

// ---------------------------------------------------------------------------
// Painting: the shown entries from the bottom of the client area up, each
// from its horizontal offset, a character to a cell; the rows below and
// above the area to paint are passed over.

static void paint(HDC dc, const RECT& area) {
    // Makes any held-back texts before they are drawn.
    stackformat(list);
    SIZE c = cell();
    HGDIOBJ old = SelectObject(dc, fonts[FONT_STACK].font);
    SetTextColor(dc, fonts[FONT_STACK].textcolour);
    SetBkMode(dc, TRANSPARENT);
    for (int32_t row = 0;; ++row) {
        // Row 0 ends at the client's bottom. Example: height 100 and cell height 16 put row 1
        // between 68 and 84.
        int32_t bottom = clientheight - row * c.cy;
        // Rows at or above the top of the paint area end the walk.
        if (bottom <= area.top) break;
        int32_t index = stackentryatrow(list, row);
        if (index < 0) break;
        // Rows wholly below the paint area are passed over, but the walk goes on upwards.
        if (bottom - c.cy >= area.bottom) continue;
        std::string_view text = stackentry(list, index).text;
        // A text no longer than the horizontal offset draws nothing.
        if (static_cast<std::size_t>(list.hoffset) < text.size())
            GridTextOut(dc, 0, bottom - c.cy, 0, nullptr, text.substr(static_cast<std::size_t>(list.hoffset)), c.cx);
    }
    SelectObject(dc, old);
}

// ---------------------------------------------------------------------------
// Scrolling

static void setvoffset(int32_t offset) {
    offset = std::clamp<int32_t>(offset, 0, list.count);
    if (offset == list.voffset) return;
    list.voffset = offset;
    setranges();
    repaint();
}

static void sethoffset(int32_t offset) {
    offset = std::clamp<int32_t>(offset, 0, list.longest);
    if (offset == list.hoffset) return;
    list.hoffset = offset;
    setranges();
    repaint();
}

static void vscroll(int code, int thumb) {
    int32_t lines = clientheight / static_cast<int32_t>(cell().cy);
    // Example: count 20, voffset 15 and 10 lines give a page of 5, so page up reaches voffset 20.
    // max(page, 0) keeps a negative page from lowering the offset.
    int32_t page = std::min(list.count - list.voffset, lines);
    switch (code) {
    // Line up shows older entries from above by scrolling one more newest entry out at the bottom.
    case SB_LINEUP: setvoffset(list.voffset + 1); break;
    case SB_LINEDOWN: setvoffset(list.voffset - 1); break;
    case SB_PAGEUP: setvoffset(list.voffset + std::max(page, 0)); break;
    case SB_PAGEDOWN: setvoffset(list.voffset - std::min(list.voffset, lines)); break;
    case SB_THUMBPOSITION:
    // Turns the thumb back into an offset, since the thumb sits at count - voffset.
    case SB_THUMBTRACK: setvoffset(list.count - thumb); break;
    // Top scrolls every counted entry out.
    case SB_TOP: setvoffset(list.count); break;
    case SB_BOTTOM: setvoffset(0); break;
    }
}

static void hscroll(int code, int thumb) {
    // A page is the number of whole cells across the client.
    int32_t page = clientwidth / static_cast<int32_t>(cell().cx);
    switch (code) {
    case SB_LINELEFT: sethoffset(list.hoffset - 1); break;
    case SB_LINERIGHT: sethoffset(list.hoffset + 1); break;
    case SB_PAGELEFT: sethoffset(list.hoffset - std::min(list.hoffset, page)); break;
    case SB_PAGERIGHT: sethoffset(list.hoffset + std::min(list.longest - list.hoffset, page)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: sethoffset(thumb); break;
    case SB_LEFT: sethoffset(0); break;
    case SB_RIGHT: sethoffset(list.longest); break;
    }
}

static void keydown(WPARAM key) {
    bool vertical;
    int code;
    // F1 is ignored without a beep.
    if (key == VK_F1) return;
    if (!scrollkeycode(key, vertical, code)) {
        ErrorBeep();
        return;
    }
    // scrollkeycode maps the key to a scroll code. The thumb of 0 does not affect the line, page
    // and end codes.
    if (vertical) vscroll(code, 0);
    else hscroll(code, 0);
}

// ---------------------------------------------------------------------------
// Clicks: the frame whose line holds the point

static FrameNode* frameat(int y) {
    if (y < 0 || y >= clientheight) return nullptr;
    // Turns a y from the top into a row from the bottom. Example: height 100 and cell 16 give row
    // 0 for y 84 to 99 and row 1 for y 83.
    int32_t index = stackentryatrow(list, (clientheight - 1 - y) / static_cast<int32_t>(cell().cy));
    return index < 0 ? nullptr : stackframeof(list, index);
}

static void doubleclick(int y) {
    FrameNode* f = frameat(y);
    if (!f || !f->func) return;
    OpenFunctionSource(f->func->name, f->func->file ? f->func->file->name : nullptr, static_cast<int>(f->line));
}

static void rightdown(int y) {
    FrameNode* f = frameat(y);
    if (!f || !f->func) return;
    dragfunction = f->func->name;
    dragfile = f->func->file ? f->func->file->name : "";
    dragline = f->line;
    BeginDrag(hwndStack, 7, dragfunction.c_str(), 0, dragfile.c_str(), dragline);
}

// ---------------------------------------------------------------------------
// Save and Print

static void command(int id) {
    // Makes every text before saving or printing.
    stackformat(list);
    if (id == IDM_CHILD_SAVE) {
        // An empty path means no file was chosen, so nothing is saved.
        std::string path = SaveFileName("Save Stack", "Stack Files(*.mon)", "", "*.stk");
        if (!path.empty()) SaveViewText(path, savedstacktext(list));
    } else if (id == IDM_CHILD_PRINT) {
        std::string text;
        for (const std::string& line : stackprintlines(list)) text += line;
        PrintText("STACK LAYOUT", textlines(text));
    }
}

// ---------------------------------------------------------------------------
// The window

static LRESULT CALLBACK StackWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only the current stack window is served. Any other window of the class gets the default
    // handling.
    if (work != hwndStack) return DefWindowProcA(work, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(work, &ps);
        paint(dc, ps.rcPaint);
        EndPaint(work, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(work, &client);
        // WM_PRINTCLIENT brings no erase, so the client is filled white before the entries are
        // drawn.
        FillRect(reinterpret_cast<HDC>(wparam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        paint(reinterpret_cast<HDC>(wparam), client);
        return 0;
    }
    case WM_SIZE:
        clientwidth = LOWORD(lparam);
        clientheight = HIWORD(lparam);
        repaint();
        return 0;
    case VWM_SETFONT: repaint(); return 0;   // drawn in the stack font of the settings, measured as it paints
    // The thumb is read as a signed short.
    case WM_VSCROLL: vscroll(LOWORD(wparam), static_cast<short>(HIWORD(wparam))); return 0;
    case WM_HSCROLL: hscroll(LOWORD(wparam), static_cast<short>(HIWORD(wparam))); return 0;
    case WM_KEYDOWN: keydown(wparam); return 0;
    case WM_LBUTTONDBLCLK: doubleclick(static_cast<short>(HIWORD(lparam))); return 0;
    case WM_RBUTTONDOWN: rightdown(static_cast<short>(HIWORD(lparam))); return 0;
    case WM_COMMAND: command(LOWORD(wparam)); return 0;
    case WM_DESTROY:
        // The place is kept for the next creation in free tile mode.
        viewrects[RECT_STACK] = HostRect(GetParent(work));
        hwndStack = stackhost = nullptr;
        shown = false;
        stackclear(list);
        // Closed by the user during a trace replay, the window takes the
        // replay's stack information off, so that the next move does not
        // open it again; the replay's own closing keeps the option.
        if (trcreplaying() && !closing) {
            sourcetrace.stackinfo = false;
            if (hwndFrame) CheckMenuItem(GetMenu(hwndFrame), IDM_TRACE_STACKINFO, MF_UNCHECKED);
        } else if (hwndFrame) {
            CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_STACK, MF_UNCHECKED);
        }
        return 0;
    }
    return DefWindowProcA(work, message, wparam, lparam);
}

bool RegisterStackClass() {
    // Registration fails if either the menu or the class fails.
    stackmenu = LoadMenuA(hinst, "GENERIC_MENU2");
    return stackmenu && RegisterViewClass("STACKWIN", StackWndProc, "STACKIcon", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}

void UnregisterStackClass() {
    // The window is destroyed before its menu and class go.
    CreateStackWindow(0);
    if (stackmenu) DestroyMenu(stackmenu);
    stackmenu = nullptr;
    UnregisterClassA("STACKWIN", hinst);
}

void CreateStackWindow(int show) {
    if (!show) {
        // Set around the destroy so WM_DESTROY knows the program closed the window and leaves the
        // replay's stack option on.
        closing = true;
        if (stackhost) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(stackhost), 0);
        closing = false;
        shown = false;
        return;
    }
    shown = true;
    // Already open: only `shown` is set.
    if (hwndStack) return;
    // A saved place is used only in free tile mode; otherwise the host places the window.
    const WindowRect* place = tilemode == TILE_FREE ? &viewrects[RECT_STACK] : nullptr;
    HWND work;
    HWND host = CreateHostedView("STACKHOST", "stack", 0, place, stackmenu, "STACKWIN", WS_BORDER | WS_VSCROLL,
                                 STACKID, work);
    if (!host) {
        shown = false;
        dberror({"Can't create window for ", "Stack"});
        return;
    }
    hwndStack = work;
    stackhost = host;
    RECT client;
    GetClientRect(work, &client);
    clientwidth = client.right;
    clientheight = client.bottom;
    // A provisional vertical range until the list sets the real ranges.
    MoveScrollBar(work, SB_VERT, 0, 1, 1);
    if (hwndFrame) CheckMenuItem(GetMenu(hwndFrame), IDM_SHOW_STACK, MF_CHECKED);
    ShowWindow(host, SW_SHOW);
    PaintView(host);
}

void ShowStackWindow() {
    if (shown && hwndStack) repaint();
    else CreateStackWindow(1);
}

void RebuildStackWindow(int fromcurrent) {
    // When hidden the list is not built and stays empty.
    if (!shown) return;
    stackrebuild(list, fromcurrent);
    changed();
}

void ShowTraceStack(const std::vector<std::string>& lines) {
    // Opens the window first, so it is shown before the list fills.
    if (!shown) CreateStackWindow(1);
    stackfromlines(list, lines);
    changed();
}

void StackWinPush() {
    stackpush(list);
    changed();
}

void StackWinPop() {
    stackpop(list);
    changed();
}

void StackFollowsStop() {
    // A partial view becomes a full view again when a stop made the top frame current while the
    // view starts at some other frame. Example: the view begins two frames out and a stop leaves
    // curframe at topframe, so all frames are listed.
    if (shown && list.startframe && curframe && curframe == topframe && list.startframe != topframe)
        RebuildStackWindow(0);
}

}  // namespace vy
