/*
 * Runs the disassembly window. One work window, created inside an MDI host with its own menu bar,
 * shows the file's static page through state that create fills and closed clears. A paint rebuilds
 * the page around the PC only while the target stands, so during a run it redraws the last page.
 * After a stop, AsmShowPC moves the marks or anchors the page anew, and AsmShowFrom rebuilds from
 * a chosen address for scrolling. Mouse and key input become engine commands or popups. The
 * window's rectangle is kept for the next opening in free tiling.
 */
#include "debugger/views/asm_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/output.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/letter_keys.h"
#include "debugger/views/list_text.h"
#include "debugger/views/memory_text.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

static HMENU asmmenu;          // "GENERIC_MENU3": Dump 122
static HWND asmwindow;         // the work window, null while closed
static AsmPage page;
// Character width and line height start at fallback values until measure reads the font; the
// client size is in pixels.
static int32_t firstcolumn, charwidth = 8, lineheight = 16, clientwidth, clientheight;

const AsmPage* asmpage() { return asmwindow ? &page : nullptr; }

// Rounds up, so a partly visible last line counts. Example: height 100 and line height 16 give
// (100+15)/16 = 7 lines.
static int32_t visiblelines() { return std::max<int32_t>((clientheight + lineheight - 1) / lineheight, 1); }

static void measure(HWND work) {
    HDC dc = GetDC(work);
    HGDIOBJ old = SelectObject(dc, fonts[FONT_ASSEMBLER].font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(work, dc);
    // Both are clamped to at least 1 because the paint, scroll and hit-test code divides by them.
    charwidth = std::max<int32_t>(tm.tmAveCharWidth, 1);
    lineheight = std::max<int32_t>(tm.tmHeight + tm.tmExternalLeading, 1);
    RECT client;
    GetClientRect(work, &client);
    clientwidth = client.right;
    clientheight = client.bottom;
}

static void sethorizontal(HWND work) {
    // Columns are whole characters of the assembler font. When the widest line fits, the view
    // returns to column 0; otherwise firstcolumn is clamped so the scroll cannot run past the
    // widest line.
    int32_t visible = clientwidth / charwidth;
    if (page.widest <= visible) {
        firstcolumn = 0;
        MoveScrollRange(work, SB_HORZ, 0, 0);
    } else {
        firstcolumn = std::min(firstcolumn, page.widest - visible);
        MoveScrollBar(work, SB_HORZ, 0, page.widest - visible, firstcolumn);
    }
}

// ---------------------------------------------------------------------------
// Painting

static COLORREF eventcolour(uint16_t address) {
    Event* e = evtataddr(address);
    if (!e) e = evtatsym(address);
    // White marks an address with no event, whether set at the address or on its symbol.
    if (!e) return RGB(255, 255, 255);
    return static_cast<COLORREF>(FrameColour(e->active ? "BkptOn" : "BkptOff"));
}

static void drawline(HDC dc, int index, bool addressonly) {
    const std::string& line = page.lines[static_cast<std::size_t>(index)];
    uint16_t at = page.addresses[static_cast<std::size_t>(index)];
    int n = index + 1;
    bool pcline = n == page.pcline;
    // The PC's line takes its own paper, so it is left out of the band even when the band covers
    // it.
    bool band = !pcline && n >= page.bandfirst && n <= page.bandlast && page.bandfirst;
    COLORREF text = fonts[FONT_ASSEMBLER].textcolour, white = RGB(255, 255, 255);
    COLORREF paper = pcline ? static_cast<COLORREF>(FrameColour("Instruction"))
                     : band ? static_cast<COLORREF>(FrameColour("Assembler"))
                            : white;
    // x starts left of the client area by the scrolled columns, so hidden characters are drawn off
    // the left edge.
    int y = index * lineheight, x = -firstcolumn * charwidth;
    std::vector<Cell> cells = linecells(line, 0, 1);
    // The first 4 cells are the address column; an address-only redraw paints just these, so the
    // rest of the line is untouched.
    int32_t last = std::min(addressonly ? 4 : static_cast<int32_t>(cells.size()), static_cast<int32_t>(cells.size()));
    COLORREF addresspaper = eventcolour(at);
    auto ink = [&](int32_t i) {
        const Cell& c = cells[static_cast<std::size_t>(i)];
        // On the PC's line the instruction text is white over the Instruction paper, whatever its
        // syntax colour.
        if (pcline && i >= 4) return white;
        if (frameflags.syntaxcolour && c.colour >= 0 && c.colour != 0x0A)
            return static_cast<COLORREF>(textpalette[static_cast<std::size_t>(c.colour)]);
        return text;
    };
    // Runs of one ink on one paper, each character on its cell.
    for (int32_t i = 0; i < last;) {
        COLORREF runink = ink(i), runpaper = i < 4 ? addresspaper : paper;
        std::string chars;
        int32_t j = i;
        // A run ends where the ink changes or where it crosses from the address column to the
        // text, so that each run has one paper. Example: in a line starting "0100", cells 0 to 3
        // form one run even when cell 4 has the same ink.
        for (; j < last && ink(j) == runink && (j < 4) == (i < 4); ++j) chars += cells[static_cast<std::size_t>(j)].ch;
        SetTextColor(dc, runink);
        SetBkColor(dc, runpaper);
        RECT box{x, y, x + static_cast<int>(chars.size()) * charwidth, y + lineheight};
        // Drawing on the grid keeps each character on its cell, so columns match the hit tests in
        // doubleclick and WM_RBUTTONDOWN.
        GridTextOut(dc, x, y, ETO_OPAQUE, &box, chars, charwidth);
        x = box.right;
        i = j;
    }
    if (addressonly) return;
    RECT rest{x, y, clientwidth, y + lineheight};
    if (rest.left < rest.right) {
        SetBkColor(dc, paper);
        // An opaque output of no text fills the rest of the row with the line's paper, clearing
        // what an older, longer line left there.
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rest, "", 0, nullptr);
    }
}

static void drawpage(HDC dc, bool addressonly) {
    HGDIOBJ old = SelectObject(dc, fonts[FONT_ASSEMBLER].font);
    SetBkMode(dc, OPAQUE);
    for (int i = 0; i < static_cast<int>(page.lines.size()); ++i) drawline(dc, i, addressonly);
    SelectObject(dc, old);
}

static void rebuild(uint16_t start) {
    buildasmpage(page, start, visiblelines(), getpc());
    // A last line cut by the bottom edge ends the page.
    if (static_cast<int32_t>(page.addresses.size()) * lineheight > clientheight && !page.addresses.empty())
        page.end = page.addresses.back();
}

// The page a paint draws while the target stands: around the PC, from
// where the page begins when the PC is on it.
static void buildpcpage() {
    uint16_t pc = getpc();
    // A PC off the page anchors the page anew at the PC's source line; the address asked for is
    // the PC itself.
    if (page.empty() || !(page.first <= pc && pc < page.end)) asmshowpc(page, pc, pc);
    rebuild(asmpaintstart(page, pc));
}

static void paint(HWND work, HDC dc) {
    // While the target runs (RunState set), the page is redrawn as it stands, without disassembly.
    if (!RunState) buildpcpage();
    drawpage(dc, false);
    // Updated after the paint because a rebuild can change the widest line.
    sethorizontal(work);
}

void AsmRedrawMarks() {
    // Nothing to mark while closed or before the first page is built.
    if (!asmwindow || page.empty()) return;
    HDC dc = GetDC(asmwindow);
    drawpage(dc, true);
    ReleaseDC(asmwindow, dc);
}

bool AsmShowPC(uint16_t address) {
    if (!asmwindow) return false;
    AsmShow show = asmshowpc(page, address, getpc());
    if (ViewsDeferred()) {
        // The run's paints draw the page it had, with the new marks.
        // Between a command file's lines the page is built now, as the
        // paint at this stop would build it: where a later page begins
        // depends on it.
        if (!RunState && show == AsmShow::rebuild) buildpcpage();
        // The update is left to the deferred paint without erasing the background; the return
        // still tells the caller whether the page was anchored anew.
        InvalidateView(asmwindow, nullptr, false);
        return show == AsmShow::rebuild;
    }
    if (show == AsmShow::rebuild) {
        // Erasing and painting now lets paint rebuild the page from asmpaintstart.
        InvalidateRect(asmwindow, nullptr, TRUE);
        PaintView(asmwindow);
        return true;
    }
    // Only the marks moved: the same lines are redrawn at once, with no rebuild.
    HDC dc = GetDC(asmwindow);
    drawpage(dc, false);
    ReleaseDC(asmwindow, dc);
    return false;
}

void AsmShowFrom(uint16_t address) {
    if (!asmwindow) return;
    rebuild(address);
    HDC dc = GetDC(asmwindow);
    drawpage(dc, false);
    ReleaseDC(asmwindow, dc);
    // Validating drops any pending paint; such a paint would build the page around the PC again
    // when the PC is off it and undo the scroll.
    ValidateRect(asmwindow, nullptr);
}

void FreeAsmLines() { page = AsmPage{}; }

// ---------------------------------------------------------------------------
// Mouse and keys

static void asmkeypress(char ch) {
    // The key's meaning can depend on whether a trace is being replayed; an action of neither kind
    // does nothing.
    KeyAction a = asmkey(ch, tracereplaying);
    if (a.kind == KeyAction::command) docmd(a.text, 1);
    else if (a.kind == KeyAction::beep) ErrorBeep();
}


static void doubleclick(HWND work, int x, int y) {
    // Columns count from the line's start, scroll included; rows come from y alone, since the page
    // starts at the top.
    int32_t column = (x + firstcolumn * charwidth) / charwidth, row = y / lineheight;
    if (row < 0 || row >= static_cast<int32_t>(page.lines.size())) return;
    uint16_t at = page.addresses[static_cast<std::size_t>(row)];
    // Address column: an existing event opens its popup; otherwise a breakpoint is set at the
    // address, or a watch while the w key is held.
    if (column < 4) {
        if (Event* e = evtataddr(at) ? evtataddr(at) : evtatsym(at)) {
            EventPopup(work, x, y, e, false);
            return;
        }
        std::string command = (heldkeys().w ? "watch @" : "break @") + hexaddr(at);
        docmd(command.c_str(), 1);
    } else if (column >= 17) {
        std::string word = instructionword(page.lines[static_cast<std::size_t>(row)], column);
        if (!word.empty()) AsmWordPopup(work, x, y, word, false);
    }
}

static void vscroll(HWND work, int code) {
    if (RunState) {
        ErrorBeep();
        return;
    }
    // Both line and page steps move by one instruction: back to the previous one, or forward by
    // the first instruction's length.
    if (code == SB_LINEUP || code == SB_PAGEUP) AsmShowFrom(previnstr(page.first));
    else if (code == SB_LINEDOWN || code == SB_PAGEDOWN) AsmShowFrom(static_cast<uint16_t>(page.first + instrlength(page.first)));
    // The bar spans 0 to 2 (see create), so its thumb goes back to the middle and works as an
    // up/down stepper.
    MoveScrollPos(work, SB_VERT, 1);
}

static void hscroll(HWND work, int code, int thumb) {
    // Example: widest 50 columns, client 320 pixels at 8 per character gives 40 visible, so the
    // range is 10.
    int32_t range = std::max(page.widest - clientwidth / charwidth, 0), column = firstcolumn;
    switch (code) {
    case SB_LINELEFT: --column; break;
    case SB_LINERIGHT: ++column; break;
    case SB_THUMBPOSITION: column = thumb; break;
    case SB_LEFT: column = 0; break;
    case SB_RIGHT: column = range; break;
    // Other codes, such as a thumb being dragged, leave the view as it is until release.
    default: return;
    }
    firstcolumn = std::clamp(column, 0, range);
    MoveScrollPos(work, SB_HORZ, firstcolumn);
    InvalidateRect(work, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Dump

static void codedumpcommand() {
    if (RunState) return;
    // The dump covers the page's bytes up to the one before end; an end of 0 gives 0.
    uint32_t from = page.first, to = page.end ? page.end - 1u : 0u;
    std::string path = SaveDumpDialog("Memory Code Dump", "Dump Files(*.mem)\0*.mem\0", "VYRMEM_CDUMP", from, to);
    // An empty path means the dialog was cancelled.
    if (path.empty()) return;
    BeginWait();
    SaveViewText(path, codedump(from, to));
    EndWait();
}

// ---------------------------------------------------------------------------
// The window

static void closed(HWND work) {
    if (HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr) CheckMenuItem(bar, IDM_SHOW_DISASSEMBLY, MF_BYCOMMAND | MF_UNCHECKED);
    HWND host = GetParent(work);
    if (host && hwndClient) {
        // The settings' DisaWindow rectangle: the place of the next opening
        // in free tiling.
        RECT r{};
        GetWindowRect(host, &r);
        // The window rectangle is in screen coordinates; mapping its two corners gives the host's
        // place within the MDI client.
        MapWindowPoints(nullptr, hwndClient, reinterpret_cast<POINT*>(&r), 2);
        viewrects[RECT_DISASSEMBLY] = {r.left, r.top, r.right, r.bottom};
    }
    // Cleared before the host goes, so the WM_DESTROY that follows does not run closed a second
    // time.
    asmwindow = nullptr;
    MDIUpdate();
}

static LRESULT CALLBACK AsmWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SIZE:
        measure(work);
        sethorizontal(work);
        // A new height changes how many lines fit, so a standing target shows the PC again on a
        // page of the new size.
        if (!RunState && work == asmwindow) AsmShowPC(getpc());
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(work, &ps);
        paint(work, dc);
        EndPaint(work, &ps);
        return 0;
    }
    // Draws the page as it stands into the given DC, with no rebuild.
    case WM_PRINTCLIENT: drawpage(reinterpret_cast<HDC>(wparam), false); return 0;
    case VWM_SETFONT:
        // Drawn in the assembler font of the settings: measured again, the
        // page built anew for its lines and painted.
        measure(work);
        sethorizontal(work);
        InvalidateRect(work, nullptr, TRUE);
        return 0;
    case WM_GETMINMAXINFO: {
        DefWindowProcA(work, message, wparam, lparam);
        // The default limits are kept, except that the window may be dragged to twice the screen
        // width.
        reinterpret_cast<MINMAXINFO*>(lparam)->ptMaxTrackSize.x = 2 * GetSystemMetrics(SM_CXSCREEN);
        return 0;
    }
    case WM_VSCROLL: vscroll(work, LOWORD(wparam)); return 0;
    case WM_HSCROLL: hscroll(work, LOWORD(wparam), HIWORD(wparam)); return 0;
    case WM_CHAR: asmkeypress(static_cast<char>(wparam)); return 0;
    case WM_LBUTTONDBLCLK:
        // Double clicks are refused while the target runs.
        if (RunState) ErrorBeep();
        else doubleclick(work, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_RBUTTONDOWN: {
        int32_t column = (static_cast<short>(LOWORD(lparam)) + firstcolumn * charwidth) / charwidth;
        int32_t row = static_cast<short>(HIWORD(lparam)) / lineheight;
        if (row >= 0 && row < static_cast<int32_t>(page.lines.size())) {
            std::string word = instructionword(page.lines[static_cast<std::size_t>(row)], column);
            // A word the symbol table accepts can be dragged from the window.
            if (!word.empty() && rensym(word.c_str())) BeginDrag(work, 3, word.c_str());
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDM_CHILD_DUMP) codedumpcommand();
        else if (LOWORD(wparam) >= 920 && LOWORD(wparam) <= 943) AsmSymbolCommand(work, LOWORD(wparam));
        return 0;
    case WM_DESTROY:
        // Only the open work window clears the state.
        if (work == asmwindow) closed(work);
        return 0;
    }
    return DefWindowProcA(work, message, wparam, lparam);
}

bool RegisterAsmClass() {
    asmmenu = LoadMenuA(hinst, "GENERIC_MENU3");
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AsmWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ASMWIN";
    // Succeeds only when both the menu loaded and the class registered.
    return asmmenu && RegisterClassA(&wc) != 0;
}

void UnregisterAsmClass() {
    // Any open window is closed before its class is unregistered.
    ShowAsmWindow(false);
    if (asmmenu) DestroyMenu(asmmenu);
    asmmenu = nullptr;
    UnregisterClassA("ASMWIN", hinst);
}

// The area below the ribbon and above the status bar: the disassembly
// below the current source, or on its right when the tiling is vertical;
// alone it fills the area.
static void place(HWND host) {
    RECT area;
    GetClientRect(hwndClient, &area);
    if (!hwndCurSource) {
        MoveWindow(host, 0, 0, area.right, area.bottom, TRUE);
        return;
    }
    // The source may be a work window inside its host; the window the MDI client holds is the one
    // that moves.
    HWND source = GetParent(hwndCurSource) == hwndClient ? hwndCurSource : GetParent(hwndCurSource);
    if (tilemode == TILE_VERTICAL) {
        // Example: a width of 801 gives the source 400 pixels and the disassembly 401.
        int half = area.right / 2;
        MoveWindow(source, 0, 0, half, area.bottom, TRUE);
        MoveWindow(host, half, 0, area.right - half, area.bottom, TRUE);
    } else {
        int half = area.bottom / 2;
        MoveWindow(source, 0, 0, area.right, half, TRUE);
        MoveWindow(host, 0, half, area.right, area.bottom - half, TRUE);
    }
}

static HWND create() {
    if (!hwndClient) return nullptr;
    if (HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr) CheckMenuItem(bar, IDM_SHOW_DISASSEMBLY, MF_BYCOMMAND | MF_CHECKED);
    MDICREATESTRUCTA mc{};
    mc.szClass = "ASMHOST";
    mc.szTitle = "Disassembly";
    mc.hOwner = hinst;
    mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
    // In free tiling the kept rectangle from the last closing sets the place; otherwise Windows
    // chooses it.
    if (tilemode == TILE_FREE) {
        const WindowRect& kept = viewrects[RECT_DISASSEMBLY];
        mc.x = kept.left;
        mc.y = kept.top;
        mc.cx = rectspan(kept.left, kept.right);
        mc.cy = rectspan(kept.top, kept.bottom);
    }
    auto host = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    if (!host) return nullptr;
    RECT client;
    GetClientRect(host, &client);
    int bar = childmenuheight();
    // The work window fills the host below the child menu bar.
    HWND work = CreateWindowA("ASMWIN", "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, bar,
                              client.right, client.bottom - bar, host, nullptr, hinst, nullptr);
    HWND menubar = work ? AttachChildMenu(host, asmmenu) : nullptr;
    // If either the work window or the menu bar fails, the host is destroyed and nothing stays
    // open.
    if (!menubar) {
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        return nullptr;
    }
    sethostwindows(host, menubar, work);
    // Set before AsmShowPC, which does nothing while asmwindow is null; measure runs first so the
    // page gets the right number of lines.
    asmwindow = work;
    page = AsmPage{};
    firstcolumn = 0;
    // The vertical bar only steps by instructions, so its range is 0 to 2 with the thumb in the
    // middle.
    MoveScrollBar(work, SB_VERT, 0, 2, 1);
    measure(work);
    AsmShowPC(getpc());
    ShowWindow(host, SW_SHOW);
    PaintView(host);
    SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(host), 0);
    return work;
}

HWND ShowAsmWindow(bool show) {
    // In free tiling the window opens at its own place and moves no other.
    if (show && asmwindow) {
        if (tilemode != TILE_FREE) place(GetParent(asmwindow));
    } else if (show) {
        // As the pane beside the current source it shares the area with it.
        if (create() && hwndCurSource && tilemode != TILE_FREE) place(GetParent(asmwindow));
    } else if (asmwindow) {
        HWND host = GetParent(asmwindow);
        // closed runs first, so the rectangle is read while the host still exists.
        closed(asmwindow);
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
    }
    return asmwindow;
}

// The engine's pane: the disa command and stops in instruction mode.
bool AsmPaneShown() { return asmwindow != nullptr; }
// Opens the pane when closed and closes it when open.
void ToggleAsmPane() { ShowAsmWindow(asmwindow == nullptr); }

}  // namespace vy
