/*
 * Runs the MDI memory windows: each "MEMWIN" work window holds a MemRecord in its window data and
 * sits inside a host child with a menu bar. A paint builds the lines from target memory through
 * memory_text and draws them cell by cell, while change marks come from comparing against a
 * snapshot taken at the last full refresh. While the target runs, refresh requests only mark a
 * window stale, and MemWindowsFlush later builds and paints those windows. Keys and double clicks
 * go through the memory_edit functions, which write through memport. The dialogs share one static
 * configuration for opening windows, changing the format or address, filling, dumping and showing
 * the map.
 */
#include "debugger/views/memory_window.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/memory_ops.h"
#include "debugger/engine/numtext.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/target/memory.h"
#include "debugger/target/output.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/list_text.h"
#include "debugger/views/list_window.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"
#include "support/number_text.h"

namespace vy {

// Every snapshot, edit and fill of these windows goes through this port.
MemoryPort* memport = &targetport();

// The per-window state, owned by the work window and deleted in WM_DESTROY. A nonzero fullrefresh
// makes the next build take a new snapshot, so that paint shows no change marks.
struct MemRecord {
    uint32_t fullrefresh = 1;
    // A refresh asked for while the target ran: made by the run's poll or
    // its stop.
    bool stale = false;
    // Chooses the real-time data menu in place of the plain data menu.
    bool realtime = false;
    MemView view;
    int32_t clientwidth = 0, clientheight = 0;
    int32_t offset = 0;          // columns scrolled off to the left
    int32_t linelength = 0;
    int32_t visiblecolumns = 0;
    // buildcode sets these three for drawline: the PC line is highlighted and the lines inside its
    // source line's range are banded.
    uint16_t pc = 0;             // code: the PC at the last full paint
    uint32_t linestart = 0, lineend = 0;   // and its source line's range
    bool insource = false;
    // drawline, instructionword and the mouse handlers index this by screen row, so a row is valid
    // only below its size.
    std::vector<std::string> lines;        // the texts last painted
    int32_t charwidth = 8, charheight = 16;
};

// Loaded once in RegisterMemClass and shared by every window of a kind, so enabling an item
// affects them all.
static HMENU codemenu, datamenu, rtdatamenu;
constexpr int MEMID = 1100;

// Any HWND may be passed. Only a "MEMWIN" window yields its record, and a window still being
// created or already destroyed yields null because its slot is 0.
static MemRecord* record(HWND work) {
    if (!work) return nullptr;
    char name[16] = "";
    GetClassNameA(work, name, sizeof name);
    if (std::strcmp(name, "MEMWIN") != 0) return nullptr;
    return reinterpret_cast<MemRecord*>(GetWindowLongPtrA(work, 0));
}

// Exposes the view only, for callers outside this file.
MemView* memview(HWND work) {
    MemRecord* r = record(work);
    return r ? &r->view : nullptr;
}

// Every memory work window, in the order they were made: kept as they
// open and close, for the refreshes of a run.
static std::vector<HWND> memworks;
// Returns a copy so that loops which destroy windows, and WM_DESTROY erases from memworks, never
// iterate a vector being changed.
static std::vector<HWND> memwindows() { return memworks; }

// ---------------------------------------------------------------------------
// The last configuration

struct MemConfig {
    // Serves both as the radio button id in MemConfDlgProc and as the value compared with
    // MEMKIND_CODE, so those ids and kinds must coincide.
    int kind = MEMKIND_DATA;
    bool ascii = true;
    bool placeatrect = false;
    // Maps onto consecutive radio buttons: base b checks IDC_MEMORY_BINARY - 1 + b.
    int base = BASE_HEX;
    int itemsize = 2;
    uint32_t dataaddress = 0, codeaddress = 0;
    std::string addresstext = "0x0", datatitle = "data:0x0", codetitle = "code:0x0";
};
// One configuration for all dialogs, so each dialog opens with the choices last confirmed in any
// of them.
static MemConfig config;
// Each new window stores its host rectangle here, moved 10 pixels down and right, for the next
// window when placeatrect is set.
static RECT storedrect;
// The place a session gives the next window, taken once (free tiling only).
static RECT sessionrect;
static bool sessionplace;

// Used by the next CreateMemWindow only, which clears the flag whether or not it applies the
// rectangle.
void PlaceNextMemWindow(const RECT& rect) {
    sessionrect = rect;
    sessionplace = true;
}

void InitMemAddresses() { config = MemConfig{}; }
// Clears only the address text; the other settings stay.
void FreeMemAddresses() { config.addresstext.clear(); }

// ---------------------------------------------------------------------------
// Layout

static void measure(HWND work, MemRecord& r) {
    // The line count rounds up so a partly visible last line is built, while the column count
    // rounds down. For example, height 100 with 16-pixel lines gives 7 lines. The text metrics are
    // floored at 1, which keeps the divisions safe. A code window's line length is set in
    // buildcode instead.
    HDC dc = GetDC(work);
    HGDIOBJ old = SelectObject(dc, fonts[FONT_MEMORY].font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(work, dc);
    r.charwidth = std::max<int32_t>(tm.tmAveCharWidth, 1);
    r.charheight = std::max<int32_t>(tm.tmHeight + tm.tmExternalLeading, 1);
    RECT client;
    GetClientRect(work, &client);
    r.clientwidth = client.right;
    r.clientheight = client.bottom;
    r.view.visiblelines = std::max<int32_t>((r.clientheight + r.charheight - 1) / r.charheight, 1);
    r.visiblecolumns = r.clientwidth / r.charwidth;
    if (r.view.kind == MEM_DATA) r.linelength = r.view.layout.linelength();
}

// A line that fits collapses the scroll range and resets the offset. Otherwise the offset is
// clamped, so a wider window or a shorter line never leaves blank columns on the left.
static void sethorizontal(HWND work, MemRecord& r) {
    r.visiblecolumns = r.clientwidth / r.charwidth;
    if (r.linelength <= r.visiblecolumns) {
        r.offset = 0;
        MoveScrollRange(work, SB_HORZ, 0, 0);
    } else {
        r.offset = std::min(r.offset, r.linelength - r.visiblecolumns);
        MoveScrollBar(work, SB_HORZ, 0, r.linelength - r.visiblecolumns, r.offset);
    }
}

// ---------------------------------------------------------------------------
// Building the lines

static void builddata(MemRecord& r) {
    // end is not cut to 16 bits, so near the top it can pass 0xFFFF.
    MemView& v = r.view;
    const DataLayout& l = v.layout;
    v.end = v.start + static_cast<uint32_t>(l.bytesperline * v.visiblelines);
    // For example, 8 bytes of 2-byte items over 7 lines gives 28 slots, and row 3 compares against
    // slots 12 to 15. A size mismatch, such as after a resize, forces a new snapshot as a full
    // refresh would.
    std::size_t slots = static_cast<std::size_t>(v.visiblelines * l.items());
    bool full = r.fullrefresh || v.cache.size() != slots;
    // A full build snapshots first and passes no snapshot to the lines, so nothing is marked. The
    // next paints compare against this one.
    if (full) takesnapshot(v, *memport);
    r.lines.clear();
    std::vector<uint32_t> values(static_cast<std::size_t>(l.items()));
    for (int32_t i = 0; i < v.visiblelines; ++i) {
        const uint32_t* snapshot = full ? nullptr : &v.cache[static_cast<std::size_t>(i * l.items())];
        r.lines.push_back(datalinetext(l, v.start + static_cast<uint32_t>(i * l.bytesperline), values.data(), snapshot));
    }
}

// Also records the PC and its source-line range for drawline. The range falls back to the PC when
// no line is known, which leaves the band empty.
static void buildcode(MemRecord& r) {
    MemView& v = r.view;
    r.pc = getpc();
    r.insource = insource(r.pc) != 0;
    DebugEntry* line = lineat(r.pc);
    DebugEntry* next = nextline(r.pc, 1);
    r.linestart = line ? line->addr : r.pc;
    r.lineend = next ? next->addr : r.pc;
    // The cache gets one start per row plus the address after the last line, which becomes end.
    // Addresses wrap at 16 bits.
    v.cache.clear();
    r.lines.clear();
    r.linelength = 0;
    uint32_t at = v.start & 0xFFFF;
    for (int32_t i = 0; i < v.visiblelines; ++i) {
        uint16_t length;
        std::string text = codelinetext(static_cast<uint16_t>(at), length);
        // Code lines differ in length, so the horizontal range follows the longest text built.
        r.linelength = std::max(r.linelength, measuretext(text).longest);
        v.cache.push_back(at);
        r.lines.push_back(std::move(text));
        at = (at + length) & 0xFFFF;
    }
    v.cache.push_back(at);
    v.end = at;
}

// ---------------------------------------------------------------------------
// Painting

static COLORREF addresscolour(uint16_t address) {
    // An event at the address takes precedence over one at its symbol. With neither, the paper
    // stays the window's white.
    Event* e = evtataddr(address);
    if (!e) e = evtatsym(address);
    if (!e) return RGB(255, 255, 255);
    return static_cast<COLORREF>(FrameColour(e->active ? "BkptOn" : "BkptOff"));
}

// Draws a run of characters on their cells from x; the x after them.
static int run(HDC dc, const MemRecord& r, int x, int y, const std::string& text, COLORREF ink, COLORREF paper) {
    if (text.empty()) return x;
    SetTextColor(dc, ink);
    SetBkColor(dc, paper);
    RECT box{x, y, x + static_cast<int>(text.size()) * r.charwidth, y + r.charheight};
    GridTextOut(dc, x, y, ETO_OPAQUE, &box, text, r.charwidth);
    return box.right;
}

// Splits the line into runs of equal colour index and draws each on its paper. In a code window
// the four address cells use the event colour, the PC line uses the Instruction paper with white
// ink, and the current source line's other lines use the Assembler paper. Cells before the
// horizontal offset are skipped, so x starts at the window's left edge.
static void drawline(HDC dc, const MemRecord& r, int32_t row, bool addressonly) {
    const MemView& v = r.view;
    const std::string& line = r.lines[static_cast<std::size_t>(row)];
    int y = row * r.charheight, x = 0;
    COLORREF text = fonts[FONT_MEMORY].textcolour, white = RGB(255, 255, 255);
    bool code = v.kind == MEM_CODE;
    uint32_t at = code ? v.cache[static_cast<std::size_t>(row)] : 0;
    bool pcline = code && at == r.pc;
    bool band = code && !pcline && r.insource && at >= r.linestart && at < r.lineend;
    // Code windows use the palette only with syntax colouring on, and never on the PC line. Data
    // windows always use it for their change marks.
    bool colours = !code || (frameflags.syntaxcolour && !pcline);
    std::vector<Cell> cells = linecells(line, 0, 1);
    // An address-only redraw covers the first four cells, for the event marks.
    int32_t last = addressonly ? std::min<int32_t>(4, static_cast<int32_t>(cells.size())) : static_cast<int32_t>(cells.size());
    for (int32_t i = r.offset; i < last;) {
        COLORREF paper = white, ink = text;
        if (code && i < 4) paper = addresscolour(static_cast<uint16_t>(at));
        else if (pcline) paper = static_cast<COLORREF>(FrameColour("Instruction")), ink = white;
        else if (band) paper = static_cast<COLORREF>(FrameColour("Assembler"));
        int8_t index = cells[static_cast<std::size_t>(i)].colour;
        if (colours && index >= 0 && index != DEFAULTCOLOUR && !(pcline && i >= 4))
            ink = static_cast<COLORREF>(textpalette[static_cast<std::size_t>(index)]);
        std::string chunk;
        int32_t j = i;
        // A run that starts among the address cells of a code line ends at cell 4, so its event
        // paper never spreads past the address.
        while (j < last && cells[static_cast<std::size_t>(j)].colour == cells[static_cast<std::size_t>(i)].colour &&
               !(code && j == 4 && i < 4)) {
            chunk += cells[static_cast<std::size_t>(j++)].ch;
        }
        x = run(dc, r, x, y, chunk, ink, paper);
        i = j;
    }
    if (addressonly) return;
    // Blanks to the right edge, on the line's background.
    COLORREF paper = pcline ? static_cast<COLORREF>(FrameColour("Instruction"))
                     : band ? static_cast<COLORREF>(FrameColour("Assembler"))
                            : white;
    RECT rest{x, y, r.clientwidth, y + r.charheight};
    if (rest.left < rest.right) {
        SetBkColor(dc, paper);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rest, "", 0, nullptr);
    }
}

// InvertRect toggles, so this must follow a full line redraw. Drawing it twice on the same picture
// would erase the cursor. The column is shifted by the horizontal offset.
static void invertcursor(HWND work, HDC dc, const MemRecord& r) {
    if (r.view.mode == EDIT_NONE) return;
    int32_t column = r.view.cursorcolumn() - r.offset;
    RECT cell{column * r.charwidth, r.view.row * r.charheight, (column + 1) * r.charwidth,
              (r.view.row + 1) * r.charheight};
    InvertRect(dc, &cell);
}

// Draws the lines last built, with the edit cursor.
static void drawlines(HWND work, MemRecord& r, HDC dc) {
    HGDIOBJ old = SelectObject(dc, fonts[FONT_MEMORY].font);
    SetBkMode(dc, OPAQUE);
    for (int32_t row = 0; row < static_cast<int32_t>(r.lines.size()); ++row) drawline(dc, r, row, false);
    SelectObject(dc, old);
    invertcursor(work, dc, r);
}

// Chosen by kind. Both fill r.lines, which every drawing step reads.
static void build(MemRecord& r) {
    if (r.view.kind == MEM_CODE) buildcode(r);
    else builddata(r);
}

// A paint: the lines built anew, then drawn. While the target runs a paint
// reads no memory: it draws the lines that the last refresh built.
static void paint(HWND work, MemRecord& r, HDC dc) {
    // fullrefresh is cleared after the build, so the next paint marks the changes since this
    // snapshot. The scroll range is set after the build because a code window learns its line
    // length there.
    if (!RunState) build(r);
    drawlines(work, r, dc);
    r.fullrefresh = 0;
    sethorizontal(work, r);
}

// The engine's refresh. While the target runs (or a command file) it is
// kept for the run's poll and its stop (MemWindowsFlush).
static ViewChange memchange;

// For a full refresh, UpdateWindow delivers WM_PAINT at once, and that paint clears fullrefresh. A
// flag still set means no paint came, so the window is painted here through GetDC. ValidateRect
// drops the pending paint this drawing replaces.
static void paintnow(HWND work, MemRecord* r, bool full) {
    r->stale = false;
    if (full) {
        r->fullrefresh = 1;
        InvalidateRect(work, nullptr, TRUE);
        UpdateWindow(work);
        if (!r->fullrefresh) return;
        // No paint came (a hidden window): the lines are built all the same.
    } else {
        r->fullrefresh = 0;
    }
    HDC dc = GetDC(work);
    paint(work, *r, dc);
    ReleaseDC(work, dc);
    ValidateRect(work, nullptr);
}

// While memchange keeps refreshes, this only builds on a full refresh and marks the window stale.
// MemWindowsFlush paints it later.
static void repaint(HWND work, bool full) {
    MemRecord* r = record(work);
    if (!r) return;
    if (memchange.keep()) {
        // A full refresh takes its snapshot now: the values that change
        // after it are the ones marked later.
        if (full) {
            r->fullrefresh = 1;
            build(*r);
            r->fullrefresh = 0;
        }
        r->stale = true;
        return;
    }
    paintnow(work, r, full);
}

// A full data refresh measures first, because the font or size may have changed the line count.
// Always returns 1.
static int updatekind(uint16_t kind, int full) {
    for (HWND work : memwindows()) {
        MemRecord* r = record(work);
        if (r->view.kind != kind) continue;
        if (full && kind == MEM_DATA) measure(work, *r);
        repaint(work, full != 0);
    }
    return 1;
}

// Paints first the code windows whose PC moved, then, only if memchange held a refresh, every
// stale window. A stopped target paints such windows at once. A running target builds them here
// and invalidates without erasing, and the paint, which builds nothing while running, draws those
// lines.
void MemWindowsFlush() {
    // At a stop a code window marks the PC where the run left it.
    if (!RunState)
        for (HWND work : memwindows())
            if (MemRecord* r = record(work); r && r->view.kind == MEM_CODE && r->pc != getpc()) paintnow(work, r, false);
    if (!memchange.take()) return;
    for (HWND work : memwindows()) {
        MemRecord* r = record(work);
        if (!r || !r->stale) continue;
        if (!RunState) {
            paintnow(work, r, false);
            continue;
        }
        // While the target runs the lines are built here, between two
        // instructions, and the paint draws them.
        r->stale = false;
        r->fullrefresh = 0;
        build(*r);
        InvalidateRect(work, nullptr, FALSE);
    }
}

// Code windows only.
int CodeMemUpdate(int full) { return updatekind(MEM_CODE, full); }
// Data windows only.
int DataMemUpdate(int full) { return updatekind(MEM_DATA, full); }

// The engine's calls: after a stop the data windows compare, after a
// command or an edit wrote memory every window and the plug-in read anew.
void VyrDataMemUpdate(int full) { DataMemUpdate(full); }

// The I/O-register plug-in is refreshed before the windows.
void UpdateMemWindows(int full) {
    IORegRefresh();
    CodeMemUpdate(full);
    DataMemUpdate(full);
}

// Redraws only the address cells, so an event change costs no rebuild. Windows scrolled past those
// cells, or not yet built, are skipped.
void RedrawMemEventMarks() {
    for (HWND work : memwindows()) {
        MemRecord* r = record(work);
        if (r->view.kind != MEM_CODE || r->offset >= 4 || r->lines.empty()) continue;
        HDC dc = GetDC(work);
        HGDIOBJ old = SelectObject(dc, fonts[FONT_MEMORY].font);
        for (int32_t row = 0; row < static_cast<int32_t>(r->lines.size()); ++row) drawline(dc, *r, row, true);
        SelectObject(dc, old);
        ReleaseDC(work, dc);
    }
}

// The code and data menus are shared, so one EnableMenuItem covers all windows of a kind. The bar
// is invalidated so the greyed item shows.
void GrayMemAddressItems(bool running) {
    for (HWND work : memwindows()) {
        HWND host = GetParent(work);
        HWND bar = hostbar(host);
        MemRecord* r = record(work);
        HMENU menu = r->view.kind == MEM_CODE ? codemenu : r->realtime ? rtdatamenu : datamenu;
        EnableMenuItem(menu, IDM_MEM_ADDRESS, MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
        if (bar) InvalidateRect(bar, nullptr, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Scrolling

static void dropcursor(MemRecord& r) {
    if (r.view.mode != EDIT_NONE) endediting(r.view, *memport);
}

// Code windows step by one instruction with previnstr or instrlength. Data windows step 8 bytes a
// line, or 8 times the whole lines shown a page, wrapping at 16 bits, so 0x0004 a line up becomes
// 0xFFFC. A moved data window takes a new snapshot. The thumb is put back at 1, the middle of the
// 0 to 2 range set at creation, so both directions keep giving line and page messages.
static void vscroll(HWND work, MemRecord& r, int code) {
    if (RunState) {
        ErrorBeep();
        return;
    }
    bool up = code == SB_LINEUP || code == SB_PAGEUP, down = code == SB_LINEDOWN || code == SB_PAGEDOWN;
    if (!up && !down) return;
    dropcursor(r);
    MemView& v = r.view;
    if (v.kind == MEM_CODE) {
        auto start = static_cast<uint16_t>(v.start);
        v.start = up ? previnstr(start) : static_cast<uint16_t>(start + instrlength(start));
        InvalidateRect(work, nullptr, FALSE);
    } else {
        uint32_t step = code == SB_LINEUP || code == SB_LINEDOWN ? 8u : static_cast<uint32_t>(r.clientheight / r.charheight) * 8u;
        v.start = (up ? v.start - step : v.start + step) & 0xFFFF;
        r.fullrefresh = 1;
        InvalidateRect(work, nullptr, TRUE);
    }
    MoveScrollPos(work, SB_VERT, 1);
}

// The new offset is clamped to the scroll range, and an unchanged offset does nothing. Editing
// ends before the columns shift, so the cursor never points at another column.
static void hscroll(HWND work, MemRecord& r, int code, int thumb) {
    int32_t range = std::max(r.linelength - r.visiblecolumns, 0);
    int32_t offset = r.offset;
    switch (code) {
    case SB_LINELEFT: --offset; break;
    case SB_LINERIGHT: ++offset; break;
    case SB_PAGELEFT: offset -= r.visiblecolumns; break;
    case SB_PAGERIGHT: offset += r.visiblecolumns; break;
    case SB_THUMBPOSITION: offset = thumb; break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = range; break;
    default: return;
    }
    offset = std::clamp(offset, 0, range);
    if (offset == r.offset) return;
    dropcursor(r);
    r.offset = offset;
    MoveScrollPos(work, SB_HORZ, offset);
    InvalidateRect(work, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Mouse


// A double click on the address of a code line: a breakpoint (a watchpoint
// with W held) where there is no event, else the event's pop-up.
static void addressclick(HWND work, int x, int y, uint16_t address) {
    // An event at the address, or at its symbol, opens its pop-up. Otherwise the command is given
    // as if typed, which sets a watchpoint with W held and a breakpoint without.
    if (Event* e = evtataddr(address) ? evtataddr(address) : evtatsym(address)) {
        EventPopup(work, x, y, e, false);
        return;
    }
    std::string command = (heldkeys().w ? "watch @" : "break @") + hexaddr(address);
    docmd(command.c_str(), 1);
}

// The column counts the scrolled-off columns, so it is a position in the line text.
static void doubleclick(HWND work, MemRecord& r, int x, int y) {
    if (RunState) {
        ErrorBeep();
        return;
    }
    SetFocus(work);
    int32_t column = r.offset + x / r.charwidth, row = y / r.charheight;
    MemView& v = r.view;
    if (v.kind == MEM_DATA) {
        // Columns 0 to 4 are the address and its blank. Digits already typed are written before
        // the cursor moves.
        if (column <= 4) return;
        commitpending(v, *memport);
        placedatacursor(v, column, row);
        InvalidateRect(work, nullptr, FALSE);
        return;
    }
    // Code-line columns: 0 to 3 are the address, 5 to 14 the bytes, and 17 on the instruction
    // text. Columns 4, 15 and 16 do nothing.
    if (row < 0 || row >= static_cast<int32_t>(r.lines.size())) return;
    if (column < 4) {
        addressclick(work, x, y, static_cast<uint16_t>(v.cache[static_cast<std::size_t>(row)]));
    } else if (column >= 5 && column <= 14) {
        placecodecursor(v, column, row);
        InvalidateRect(work, nullptr, FALSE);
    } else if (column >= 17) {
        std::string word = instructionword(r.lines[static_cast<std::size_t>(row)], column);
        if (!word.empty()) AsmWordPopup(work, x, y, word, false);
    }
}

// ---------------------------------------------------------------------------
// Keys

// Target memory for the windows' edits: each write tells the I/O-register
// plug-in.
static void afteredit() { IORegRefresh(); }

// A code edit calls back UpdateMemWindows(1), which rebuilds every window, including this one's
// line starts. A data edit tells the plug-in only when the key was taken. The window is always
// invalidated, so the cursor follows each key.
static void character(HWND work, MemRecord& r, char ch) {
    MemView& v = r.view;
    EditResult result;
    if (v.kind == MEM_CODE) {
        result = codechar(v, ch, *memport, [&](MemView&) {
            UpdateMemWindows(1);
            // The repaint decoded the lines anew.
        });
    } else {
        result = datachar(v, ch, *memport);
        if (result == EditResult::moved || result == EditResult::ended) afteredit();
    }
    if (result == EditResult::beep) ErrorBeep();
    InvalidateRect(work, nullptr, FALSE);
}

// Only a data window that is editing takes arrows. Any key that is not left, right or up counts as
// down. The plug-in is told after every arrow, since the commit may have written.
static void arrow(HWND work, MemRecord& r, WPARAM key) {
    if (r.view.kind != MEM_DATA || r.view.mode == EDIT_NONE) return;
    Arrow a = key == VK_LEFT ? Arrow::left : key == VK_RIGHT ? Arrow::right : key == VK_UP ? Arrow::up : Arrow::down;
    if (dataarrow(r.view, a, *memport) == EditResult::beep) ErrorBeep();
    afteredit();
    InvalidateRect(work, nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// Dialogs

// The configuration dialogs: VYRDATA_CONF, VYRASMDATA_CONF (no Bin, an Ok
// of its own) and VYRDATA_FMT (no address). lParam: the proposed name or null.
static INT_PTR CALLBACK ConfDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG: {
        dialogopened(5);
        CheckRadioButton(dialog, IDC_MEMORY_ASCII, IDC_MEMORY_NOASCII, config.ascii ? IDC_MEMORY_ASCII : IDC_MEMORY_NOASCII);
        CheckRadioButton(dialog, IDC_MEMORY_BYTE, IDC_MEMORY_LONG,
                         config.itemsize == 4   ? IDC_MEMORY_LONG
                         : config.itemsize == 2 ? IDC_MEMORY_WORD
                                                : IDC_MEMORY_BYTE);
        CheckRadioButton(dialog, IDC_MEMORY_BINARY, IDC_MEMORY_HEX, IDC_MEMORY_BINARY - 1 + config.base);
        if (const char* name = reinterpret_cast<const char*>(lparam)) {
            config.dataaddress = config.codeaddress;
            config.datatitle = std::string("data:") + name;
        }
        // Shows the title without its "data:" prefix, which every assignment above gives it.
        SetDlgItemTextA(dialog, IDC_VALUE_TEXT, config.datatitle.substr(5).c_str());
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id == IDC_VALUE_CANCEL || id == IDCANCEL) {
            dialogended(dialog, 0);
            return TRUE;
        }
        if (id != IDC_VALUE_OK && id != IDC_MEMORY_ASMOK && id != IDOK) return FALSE;
        config.ascii = IsDlgButtonChecked(dialog, IDC_MEMORY_ASCII) == BST_CHECKED;
        config.itemsize = IsDlgButtonChecked(dialog, IDC_MEMORY_LONG) ? 4 : IsDlgButtonChecked(dialog, IDC_MEMORY_WORD) ? 2 : 1;
        for (int b = IDC_MEMORY_BINARY; b <= IDC_MEMORY_HEX; ++b)
            if (IsDlgButtonChecked(dialog, b)) config.base = b - (IDC_MEMORY_BINARY - 1);
        if (!GetDlgItem(dialog, IDC_VALUE_TEXT)) {
            dialogended(dialog, 1);
            return TRUE;
        }
        std::string text = fieldtext(dialog, IDC_VALUE_TEXT);
        if (text.empty()) return TRUE;
        uint32_t value;
        // An unknown name is refused as in the data dialog: no window at 0.
        if (!expressionorsymbol(text, value)) {
            dberror({"Can't evaluate ", text});
            return TRUE;
        }
        config.dataaddress = value;
        config.datatitle = "data:" + text;
        dialogended(dialog, 1);
        return TRUE;
    }
    }
    return FALSE;
}

// The radio buttons set the kind immediately, so the kind stays changed even after a cancel. An
// empty address ends the dialog with 0. The text is kept, cut to 19 characters, before the range
// check, so the next dialog shows even a refused address. Values of 0x10000 and above are refused.
static INT_PTR CALLBACK MemConfDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(4);
        CheckRadioButton(dialog, IDC_MEMORY_CODE, IDC_MEMORY_DATA, config.kind);
        SetDlgItemTextA(dialog, IDC_VALUE_TEXT, config.addresstext.c_str());
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id == IDC_MEMORY_CODE || id == IDC_MEMORY_DATA) config.kind = id;
        if (id == IDC_VALUE_CANCEL || id == IDCANCEL) dialogended(dialog, 0);
        if (id != IDC_VALUE_OK && id != IDOK) return TRUE;
        std::string text = fieldtext(dialog, IDC_VALUE_TEXT);
        if (text.empty()) {
            dialogended(dialog, 0);
            return TRUE;
        }
        uint32_t value;
        if (!expressionorsymbol(text, value)) {
            dberror({"Can't evaluate ", text});
            return TRUE;
        }
        config.addresstext = text.substr(0, 19);
        if (value >= 0x10000) {
            dberror({"Illegal address"});
            return TRUE;
        }
        config.codeaddress = value;
        config.codetitle = "code:" + text;
        dialogended(dialog, 1);
        return TRUE;
    }
    }
    return FALSE;
}

// Null when the dialog was not confirmed with 1. The line length follows the base as datalayout
// does.
static HWND opendata(const char* template_, const char* name) {
    if (DialogBoxParamA(hinst, template_, hwndFrame, ConfDlgProc, reinterpret_cast<LPARAM>(name)) != 1) return nullptr;
    return CreateMemWindow(MEMKIND_DATA, config.base == BASE_BINARY ? 4 : 8, config.ascii, config.itemsize, config.base,
                           config.dataaddress, config.datatitle.c_str(), false);
}

// A code window always shows 8 bytes a line, in hex, without the character column. A data choice
// passes the address text as the name, so ConfDlgProc takes the address already evaluated here.
void ConfigMemWindow() {
    if (DialogBoxParamA(hinst, "VYRMEM_CONF", hwndFrame, MemConfDlgProc, 0) != 1) return;
    if (config.kind == MEMKIND_CODE) {
        CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, config.codeaddress, config.codetitle.c_str(), false);
        return;
    }
    opendata("VYRDATA_CONF", config.addresstext.c_str());
}

// The data configuration dialog with an address field.
void OpenDataMemWindow(const char* name) { opendata("VYRDATA_CONF", name); }
// The same with the dialog of the assembler window.
void OpenAsmDataMemWindow(const char* name) { opendata("VYRASMDATA_CONF", name); }

// The Address dialog of a window: a new start address and title.
static void addressdialog(HWND work, MemRecord& r) {
    // The new start is cut to 16 bits, and the title is made from that hex value, not from what
    // was typed. A full refresh is asked for, so the moved window marks nothing.
    AddressDialog("Data Window Address", 18, hexstr(r.view.start), [&](uint32_t value) {
        r.view.start = value & 0xFFFF;
        r.fullrefresh = 1;
        std::string title = (r.view.kind == MEM_CODE ? "code:" : "data:") + std::string(hexstr(value & 0xFFFF));
        SetWindowTextA(GetParent(work), title.c_str());
        InvalidateRect(work, nullptr, TRUE);
    });
}

// The dialog is seeded from this window's layout, not from the last configuration. Editing ends
// before the layout changes, because cursor positions depend on it. measure then takes the new
// line length.
static void formatdialog(HWND work, MemRecord& r) {
    config.ascii = r.view.layout.ascii;
    config.itemsize = r.view.layout.itemsize;
    config.base = r.view.layout.base;
    if (DialogBoxParamA(hinst, "VYRDATA_FMT", hwndFrame, ConfDlgProc, 0) != 1) return;
    dropcursor(r);
    r.view.layout = datalayout(config.base, config.itemsize, config.ascii);
    measure(work, r);
    r.fullrefresh = 1;
    InvalidateRect(work, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Fill

struct FillRequest {
    int size = 1;
    bool verify = false, random = false;
    uint32_t from = 0, to = 0, value = 0;
};
// Kept between dialogs, so the fields open with the last confirmed fill.
static FillRequest fillrequest;

static INT_PTR CALLBACK FillDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (dialoglook(dialog, message, wparam, result)) return result;
    FillRequest& f = fillrequest;
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(5);
        CheckRadioButton(dialog, IDC_MEMORY_BYTE, IDC_MEMORY_LONG,
                         f.size == 4 ? IDC_MEMORY_LONG : f.size == 2 ? IDC_MEMORY_WORD : IDC_MEMORY_BYTE);
        CheckDlgButton(dialog, IDC_MEMORY_VERIFY, f.verify ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_MEMORY_RANDOM, f.random ? BST_CHECKED : BST_UNCHECKED);
        // Fields are filled only after a fill with a nonzero bound has been confirmed.
        if (f.from || f.to) {
            SetDlgItemTextA(dialog, IDC_MEMORY_FROM, hexstr(f.from));
            SetDlgItemTextA(dialog, IDC_MEMORY_TO, hexstr(f.to));
            SetDlgItemTextA(dialog, IDC_MEMORY_WITH, hexstr(f.value));
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_VALUE_OK:
        case IDOK: {
            // Gathered apart from the stored request, so a refused entry leaves the previous one
            // untouched. With Random the value is not read and stays 0.
            FillRequest n;
            n.size = IsDlgButtonChecked(dialog, IDC_MEMORY_LONG) ? 4 : IsDlgButtonChecked(dialog, IDC_MEMORY_WORD) ? 2 : 1;
            n.verify = IsDlgButtonChecked(dialog, IDC_MEMORY_VERIFY) == BST_CHECKED;
            n.random = IsDlgButtonChecked(dialog, IDC_MEMORY_RANDOM) == BST_CHECKED;
            if (!wholenumber(fieldtext(dialog, IDC_MEMORY_FROM), n.from)) {
                dberror({"Wrong Start Address"});
                ErrorBeep();
                return TRUE;
            }
            if (!wholenumber(fieldtext(dialog, IDC_MEMORY_TO), n.to)) {
                dberror({"Wrong End Address"});
                ErrorBeep();
                return TRUE;
            }
            if (!n.random && !wholenumber(fieldtext(dialog, IDC_MEMORY_WITH), n.value)) {
                dberror({"Wrong value"});
                ErrorBeep();
                return TRUE;
            }
            // Reversed bounds beep without a message and keep the dialog open.
            if (n.from > n.to) {
                ErrorBeep();
                return TRUE;
            }
            f = n;
            dialogended(dialog, 1);
            return TRUE;
        }
        case IDC_VALUE_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); return TRUE;
        }
    }
    return FALSE;
}

// Fills, then forces a full refresh of every window, so the filled values appear unmarked.
static void filldialog() {
    if (DialogBoxParamA(hinst, "VYRDATA_FILL", hwndFrame, FillDlgProc, 0) != 1) return;
    BeginWait();
    LeftStatus(" Filling Memory ");
    const FillRequest& f = fillrequest;
    fillmem(f.from, f.to, f.size, f.verify, f.value, f.random, *memport);
    UpdateMemWindows(1);
    LeftStatus(" Command ");
    EndWait();
}

// ---------------------------------------------------------------------------
// Dumps

struct DumpRange {
    // Passed to the hook through lCustData and filled in place on OK.
    uint32_t from, to;
};

// The hook of the old-style save dialogs VYRMEM_CDUMP and VYRMEM_DDUMP:
// From and To beside the standard controls.
extern "C" __declspec(dllexport) UINT_PTR CALLBACK MemHookProc(HWND dialog, UINT message, WPARAM wparam,
                                                                 LPARAM lparam) {
    // The range pointer is kept in DWLP_USER at WM_INITDIALOG, because later messages carry no
    // OPENFILENAME.
    switch (message) {
    case WM_INITDIALOG: {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, static_cast<LONG_PTR>(ofn->lCustData));
        auto* range = reinterpret_cast<DumpRange*>(ofn->lCustData);
        SetDlgItemTextA(dialog, IDC_MEMORY_FROM, hexstr(range->from));
        SetDlgItemTextA(dialog, IDC_MEMORY_TO, hexstr(range->to));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: return static_cast<UINT_PTR>(DialogGrey(reinterpret_cast<HDC>(wparam)));
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            auto* range = reinterpret_cast<DumpRange*>(GetWindowLongPtrA(dialog, DWLP_USER));
            uint32_t from, to;
            if (!wholenumber(fieldtext(dialog, IDC_MEMORY_FROM), from) || !wholenumber(fieldtext(dialog, IDC_MEMORY_TO), to) || from > to) {
                ErrorBeep();
                return TRUE;   // the dialog stays
            }
            // A valid range is stored, and returning FALSE lets the standard dialog finish its own
            // OK.
            range->from = from;
            range->to = to;
        }
        break;
    }
    return FALSE;
}

// Returns "" on cancel and leaves from and to unchanged then. They are updated only after a
// successful save dialog.
std::string SaveDumpDialog(const char* title, const char* filter, const char* template_, uint32_t& from,
                           uint32_t& to) {
    DumpRange range{from, to};
    char name[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndFrame;
    ofn.hInstance = hinst;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    ofn.lpTemplateName = template_;
    ofn.lpfnHook = MemHookProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(&range);
    if (!GetSaveFileNameA(&ofn)) return "";
    from = range.from;
    to = range.to;
    return name;
}

// Nothing while the target runs. The proposed range is the window's start through the byte before
// end, or 0 when end is 0. A data window's end may pass 0xFFFF, and srecords cuts it to 16 bits.
// S-records are offered only in data windows by WM_COMMAND.
static void dumpmemory(MemRecord& r, bool srecs) {
    if (RunState) return;
    MemView& v = r.view;
    DumpRange range{v.start, v.end ? v.end - 1 : 0};
    bool code = v.kind == MEM_CODE;
    std::string path =
        srecs  ? SaveDumpDialog("Memory Data Dump", "S-Record Files(*.mem)\0*.S19\0", "VYRMEM_DDUMP", range.from, range.to)
        : code ? SaveDumpDialog("Memory Code Dump", "Dump Files(*.mem)\0*.mem\0", "VYRMEM_CDUMP", range.from, range.to)
               : SaveDumpDialog("Memory Data Dump", "Dump Files(*.mem)\0*.mem\0", "VYRMEM_DDUMP", range.from, range.to);
    if (path.empty()) return;
    LeftStatus(" Dumping Memory ");
    BeginWait();
    SaveViewText(path, srecs  ? srecords(range.from, range.to)
                    : code ? codedump(range.from, range.to)
                           : datadump(v.layout, range.from, range.to));
    EndWait();
    LeftStatus(" Command ");
}

// ---------------------------------------------------------------------------
// The window

static LRESULT CALLBACK MemWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages before the record is attached or after it is freed get default handling.
    MemRecord* r = record(work);
    if (!r) return DefWindowProcA(work, message, wparam, lparam);
    switch (message) {
    case WM_SIZE:
        // Measures again and asks for a full refresh, since the line count may change the
        // snapshot's slots.
        measure(work, *r);
        r->fullrefresh = 1;
        sethorizontal(work, *r);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(work, &ps);
        paint(work, *r, dc);
        EndPaint(work, &ps);
        return 0;
    }
    // Draws the lines last built, without reading memory.
    case WM_PRINTCLIENT:
        drawlines(work, *r, reinterpret_cast<HDC>(wparam));
        return 0;
    case VWM_SETFONT:
        // Drawn in the memory font of the settings: measured again, the
        // lines built anew for it and painted.
        measure(work, *r);
        repaint(work, true);
        return 0;
    case WM_KILLFOCUS:
        // Losing focus commits pending digits and tells the plug-in, so nothing typed is lost.
        if (r->view.mode != EDIT_NONE) {
            endediting(r->view, *memport);
            afteredit();
            InvalidateRect(work, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wparam >= VK_F1 && wparam <= VK_F12) DispatchFunctionKey(wparam);
        if (wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_UP || wparam == VK_DOWN) arrow(work, *r, wparam);
        return 0;
    case WM_CHAR:
        character(work, *r, static_cast<char>(wparam));
        return 0;
    case WM_VSCROLL: vscroll(work, *r, LOWORD(wparam)); return 0;
    case WM_HSCROLL: hscroll(work, *r, LOWORD(wparam), HIWORD(wparam)); return 0;
    case WM_LBUTTONDBLCLK:
        doubleclick(work, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_RBUTTONDOWN:
        if (r->view.kind == MEM_CODE) {
            // A right click on a word of the instruction text starts a drag, but only for a word
            // that rensym accepts.
            int32_t row = static_cast<short>(HIWORD(lparam)) / r->charheight;
            int32_t column = r->offset + static_cast<short>(LOWORD(lparam)) / r->charwidth;
            if (column >= 17 && row >= 0 && row < static_cast<int32_t>(r->lines.size())) {
                std::string word = instructionword(r->lines[static_cast<std::size_t>(row)], column);
                if (!word.empty() && rensym(word.c_str())) BeginDrag(work, 3, word.c_str());
            }
        }
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDM_MEM_ADDRESS: addressdialog(work, *r); break;
        case IDM_MEM_FORMAT: if (r->view.kind == MEM_DATA) formatdialog(work, *r); break;
        case IDM_MEM_FILL: if (r->view.kind == MEM_DATA) filldialog(); break;
        case IDM_MEM_DUMP: dumpmemory(*r, false); break;
        case IDM_MEM_SRECORDS: if (r->view.kind == MEM_DATA) dumpmemory(*r, true); break;
        default:
            // Commands 920 to 943 go to the symbol commands.
            if (LOWORD(wparam) >= 920 && LOWORD(wparam) <= 943) AsmSymbolCommand(work, LOWORD(wparam));
        }
        return 0;
    case WM_DESTROY:
        // The window leaves the list and its slot is cleared before the record is freed, so
        // record() gives null to any later message.
        std::erase(memworks, work);
        SetWindowLongPtrA(work, 0, 0);
        delete r;
        return 0;
    }
    return DefWindowProcA(work, message, wparam, lparam);
}

bool RegisterMemClass() {
    codemenu = LoadMenuA(hinst, "VYRMEMCODE");
    datamenu = LoadMenuA(hinst, "VYRMEMDATA");
    rtdatamenu = LoadMenuA(hinst, "VYRRTMEMDATA");
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive. The extra slot holds the record
    // pointer.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MemWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "DATAIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "MEMWIN";
    // Fails if any of the three menus did not load, as well as if registration fails.
    return codemenu && datamenu && rtdatamenu && RegisterClassA(&wc) != 0;
}

void UnregisterMemClass() {
    // Windows are closed before the menus they use are destroyed.
    CloseMemWindows();
    for (HMENU* m : {&codemenu, &datamenu, &rtdatamenu}) {
        if (*m) DestroyMenu(*m);
        *m = nullptr;
    }
    UnregisterClassA("MEMWIN", hinst);
}

// Creates the host, places it, then creates the work window under the child menu bar and attaches
// the menu. Each failure undoes the steps already done and frees the record. The work window's
// first messages arrive before its record is attached, so measure and sethorizontal run here. Data
// layouts are checked: 4 or 8 bytes a line, items of 1, 2 or 4, base 1 to 4, else hex.
HWND CreateMemWindow(int kind, int bytesperline, bool ascii, int itemsize, int base, uint32_t start, const char* title,
                     bool realtime) {
    if (!hwndClient) return nullptr;
    auto* r = new (std::nothrow) MemRecord;
    if (!r) return nullptr;
    bool code = kind == MEMKIND_CODE;
    MDICREATESTRUCTA mc{};
    mc.szClass = "MEMHOST";
    mc.szTitle = title;
    mc.hOwner = hinst;
    mc.x = mc.y = CW_USEDEFAULT;
    mc.cx = code ? 400 : ascii ? 350 : 250;
    mc.cy = 150;
    auto host = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    if (!host) {
        delete r;
        return nullptr;
    }
    MDIUpdate();
    // In free tiling, a session rectangle comes first and the stored rectangle second. The session
    // place is dropped either way.
    if (sessionplace && tilemode == TILE_FREE)
        MoveWindow(host, sessionrect.left, sessionrect.top, sessionrect.right - sessionrect.left,
                   sessionrect.bottom - sessionrect.top, TRUE);
    else if (config.placeatrect && tilemode == TILE_FREE)
        MoveWindow(host, storedrect.left, storedrect.top, storedrect.right - storedrect.left,
                   storedrect.bottom - storedrect.top, TRUE);
    sessionplace = false;
    RECT client;
    GetClientRect(host, &client);
    int bar = childmenuheight();
    HWND work = CreateWindowA("MEMWIN", "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, bar,
                              client.right, client.bottom - bar, host,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(MEMID)), hinst, nullptr);
    HMENU menu = code ? codemenu : realtime ? rtdatamenu : datamenu;
    HWND menubar = work ? AttachChildMenu(host, menu) : nullptr;
    if (!menubar) {
        if (work) DestroyWindow(work);
        delete r;
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        return nullptr;
    }
    sethostwindows(host, menubar, work);
    r->view.kind = code ? MEM_CODE : MEM_DATA;
    r->view.start = start & 0xFFFF;
    r->realtime = realtime;
    if (!code) {
        r->view.layout = DataLayout{bytesperline == 4 ? 4 : 8, itemsize == 4 || itemsize == 2 ? itemsize : 1,
                                    base >= 1 && base <= 4 ? base : BASE_HEX, ascii};
    }
    SetWindowLongPtrA(work, 0, reinterpret_cast<LONG_PTR>(r));
    memworks.push_back(work);
    // The vertical bar is a 0 to 2 range with the thumb at 1, which vscroll keeps.
    MoveScrollBar(work, SB_VERT, 0, 2, 1);
    measure(work, *r);
    sethorizontal(work, *r);
    // This window's rectangle, moved by 10, is where the next one goes when placeatrect is set.
    GetWindowRect(host, &storedrect);
    OffsetRect(&storedrect, 10, 10);
    ShowWindow(host, SW_SHOW);
    SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(host), 0);
    PaintView(host);
    return host;
}

void CloseMemWindows() {
    // Holds tiling while the windows are destroyed. The loop walks a copy, since each destroy
    // erases from the list.
    TilingHold hold;
    for (HWND work : memwindows()) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(work)), 0);
}

// ---------------------------------------------------------------------------
// The application map

void ShowMemoryMap() {
    // The map is a list window filled with a single append of the whole text. If the buffer cannot
    // open, the window is destroyed again.
    HWND list = CreateListWindow("Map", LIST_MEMORYMAP, 0, nullptr);
    if (!list) {
        dberror({"Can't create window for Mapping"});
        return;
    }
    BeginWait();
    TextBuf& buf = viewrecord(list)->text;
    if (!TextBufOpen(buf)) {
        dberror({"Not Enough Memory for Application Mapping"});
        DestroyListWindow(list);
        EndWait();
        return;
    }
    std::string text = maptext(programsections());
    TextBufAppend(buf, static_cast<uint32_t>(text.size()), text.data());
    // Tells the list window that its text is complete before it is shown.
    SendMessageA(list, VWM_TEXTREADY, 0, 0);
    InvalidateRect(list, nullptr, TRUE);
    ShowWindow(list, SW_SHOW);
    PaintView(list);
    EndWait();
}

}  // namespace vy
