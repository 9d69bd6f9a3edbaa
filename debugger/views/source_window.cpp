/*
 * Window procedure and module state for the VYRWIN class, which draws source browsers, frame
 * browsers, the current-source window and, by mode, the variables and events lists. Each work
 * window carries a SourceRecord in its window long, created in createsourcehost and deleted on
 * WM_NCDESTROY. withrecords lists those windows, so the broadcasts (RepaintSourceKinds,
 * SourceEventMarks, SourceReloadAfterPath) need no walk of the MDI client. Text comes through
 * LoadSourceText, which reads the file, builds the colour cache and copies it into the record's
 * TextBuf; VWM_TEXTREADY then measures it. At a stop, SourceGotoPCLine decides what the
 * current-source window shows, and mostly only the changed rows are repainted.
 */
#include "debugger/views/source_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/search_dialog.h"
#include "debugger/frame/shared/path_editor.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/views/event_dialogs.h"
#include "debugger/analysis/cover_window.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/letter_keys.h"
#include "debugger/views/list_text.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/pc_place.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/source_cache.h"
#include "debugger/views/source_files.h"
#include "debugger/views/vars_window.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

// View messages of this window. SourceWndProc answers 0 to any number from 1025 to 1045 that has
// no row in the table.
enum : uint32_t {
    VWM_CENTERLINE = 1025,
    VWM_MARKLINE = 1033,
};

// The child id of each work window under its host.
constexpr int SOURCEID = 1100;
constexpr COLORREF WHITE = RGB(255, 255, 255), BLACK = RGB(0, 0, 0);
// COLORREF is 0x00BBGGRR, so EXECUTED is a green and NEVEREXECUTED a red.
constexpr COLORREF EXECUTED = 0x008000, NEVEREXECUTED = 0x0000FF;

// Loaded once in RegisterSourceClass and shared by every host. registered tells
// UnregisterSourceClass whether the class is there to remove.
static HMENU sourcemenu;     // "CSRC_MENU"
static HMENU listkindmenu;   // "GENERIC_MENU2": the variables and events kinds
static bool registered;

// Module state: what the current-source window shows.
static std::string shownfile;   // the file the current-source window holds ("" none)
// False while the PC is outside C code. Painting, the broadcasts and the path reload then leave
// the current-source window blank and untouched.
static bool sourceshown;     // a PC line was put into the current-source window

// The class defaults a window takes while its gutter is unset.
static Gutter defaultgutter{COVER_ICONIC, false};

// A null window or a failed lookup is false. The 16-byte buffer is enough for the class names
// compared here.
static bool isclass(HWND window, const char* cls) {
    char name[16] = "";
    return window && GetClassNameA(window, name, sizeof name) && std::strcmp(name, cls) == 0;
}

// The variables pane's class VYRVARS is a VYRWIN with its own procedure in
// front.
SourceRecord* sourcerecord(HWND window) {
    // Only these two classes keep a SourceRecord behind their view record, so any other window
    // gives null.
    if (!isclass(window, "VYRWIN") && !isclass(window, "VYRVARS")) return nullptr;
    return static_cast<SourceRecord*>(viewrecord(window));
}

// The windows with a record, kept as they are made and destroyed: a stop
// looks for them more than once, and a walk of the MDI client's windows
// takes about a millisecond under Wine.
static std::vector<HWND> withrecords;

// A copy, so callers may destroy windows while they walk it.
std::vector<HWND> recordwindows() { return withrecords; }

// The cached text with its colour pairs, as built by buildcache.
static std::string_view sourcetext(const SourceRecord& r) { return r.text.text(); }

// ---------------------------------------------------------------------------
// Measuring

static void measure(HWND window, SourceRecord& r, LPARAM wanted, bool layout) {
    // A window measured before any gutter choice takes the class default, the iconic coverage
    // gutter, and keeps it from then on.
    if (!r.gutterset) {
        r.gutter = defaultgutter;
        r.gutterset = true;
    }
    // Only source kinds reserve the line-number columns.
    SourceSize size = measuresource(sourcetext(r), issourcekind(r.mode), r.gutter);
    r.textwidth = size.textwidth;
    r.longest = size.longest;
    r.linecount = size.lines;
    // The line asked for in the message's lparam (0 when none) sets the top through toplinefor.
    r.topline = toplinefor(static_cast<int32_t>(wanted));
    // Only VWM_TEXTREADY lays the window out again; VWM_TEXTMEASURE only measures. The
    // current-source window is never moved to its own place.
    if (layout && r.mode != SW_CURRENT) {
        MoveToOwnPlace(window);
        SendMessageA(window, VWM_RELAYOUT, 0, 0);
    }
}

static void setgutter(HWND window, SourceRecord& r, const Gutter& g) {
    // The text width does not depend on the gutter, so only the extent is worked out again.
    // firstcolumn goes back to 0 so that the new gutter columns are in view.
    r.gutter = g;
    r.gutterset = true;
    r.longest = r.textwidth + gutterextent(g);
    r.firstcolumn = 0;
    SendMessageA(window, VWM_RELAYOUT, 0, 0);
    InvalidateRect(window, nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// Painting

struct PaintCell {
    // One drawn column of a line: its byte, its colours and an optional bitmap drawn over it.
    char ch;
    COLORREF fg, bg;
    HBITMAP mark = nullptr;   // drawn over the cell: a coverage mark
};

// Loaded in RegisterSourceClass and deleted in UnregisterSourceClass.
static HBITMAP coveron, coveroff;   // "COVERONMAP", "COVEROFFMAP"

// The PC statement of this window, from the selected frame while stopped.
static void takepcline(SourceRecord& r) {
    // While the target runs, the last PC line stays as it was drawn. When stopped it is cleared,
    // and set again only when the selected frame lies in this window's file.
    if (RunState) return;
    r.pcline = 0;
    if (!issourcekind(r.mode) || (r.mode == SW_CURRENT && !sourceshown)) return;
    PCPlace p = pcplace(getpc());
    if (p.how != PCPlace::FRAME || r.filename != p.filename) return;
    r.pcline = static_cast<int32_t>(p.line);
    r.pccol = static_cast<int32_t>(p.col);
    r.pcendcol = static_cast<int32_t>(p.endcol);
}

// Only user trace events ('t') of this file. first 0 covers the whole file, and the range runs to
// max(first, last), so an event without a last line covers its first. The first match in list
// order wins.
static const Event* eventon(const SourceRecord& r, FileRec* file, int32_t line) {
    if (!file) return nullptr;
    for (const Event* e = events; e; e = e->next)
        if (e->user && e->kind == 't' && e->file == file &&
            (e->first == 0 || (static_cast<uint32_t>(line) >= e->first && static_cast<uint32_t>(line) <= std::max(e->first, e->last))))
            return e;
    return nullptr;
}

// One cell per drawn column: the number and gutter for source kinds, then the text from textstart.
// The background bands (PC statement, mark, search) are laid over the text cells at the end.
static std::vector<PaintCell> linecellsof(const SourceRecord& r, FileRec* file, int32_t n, std::string_view line,
                                          const SearchState* search) {
    std::vector<PaintCell> cells;
    auto put = [&](std::string_view text, COLORREF fg, COLORREF bg) {
        for (char c : text) cells.push_back({c, fg, bg});
    };
    bool source = issourcekind(r.mode);
    if (source) {
        COLORREF fg = r.textcolour, bg = WHITE;
        // A line without code has a grey number. A line with code that lies in a trace event's
        // range gets the event's colour (414 active, 415 not) behind a white number.
        if (!file || !linehascode(file, static_cast<uint32_t>(n))) fg = GetSysColor(COLOR_GRAYTEXT);
        else if (const Event* e = eventon(r, file, n)) {
            bg = FrameColour(e->active ? 414 : 415);
            fg = WHITE;
        }
        put(std::to_string(n), fg, bg);
        DebugEntry* record = file ? linecode(file, static_cast<uint32_t>(n)) : nullptr;
        // The line's debug record colours the gutter: EXECUTED once it has been called,
        // NEVEREXECUTED otherwise, or when there is no record.
        COLORREF figure = record && record->calls ? EXECUTED : NEVEREXECUTED;
        if (r.gutter.address) {
            // Four blanks stand in for a line without a record, so every row keeps the same gutter
            // width. Only the low 16 bits of the address are shown.
            char hex[8] = "    ";
            if (record) std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(record->addr & 0xFFFF));
            put(std::string(" ") + hex + " ", figure, WHITE);
        } else if (r.gutter.coverage == COVER_TIMING || r.gutter.coverage == COVER_EXECUTIONS) {
            uint32_t value = record ? (r.gutter.coverage == COVER_TIMING ? record->cycles : record->calls) : 0;
            // A line without a record shows FIGUREWIDTH blanks. A figure of zero is drawn in
            // NEVEREXECUTED.
            std::string digits = record ? coveragefigure(value) : std::string(FIGUREWIDTH, ' ');
            COLORREF fg = record && value ? EXECUTED : NEVEREXECUTED;
            put(" " + digits + " ", fg, WHITE);
        } else if (r.gutter.coverage == COVER_ICONIC && record && r.firstcolumn == 0) {
            put(" ", r.textcolour, WHITE);
            cells.back().mark = record->calls ? coveron : coveroff;
        } else {
            put(" ", r.textcolour, WHITE);
        }
    }
    std::size_t textstart = cells.size();
    bool marked = n == r.markedline;
    bool pc = n == r.pcline;
    // The PC statement in the line's own characters, and the cells it
    // covers once they are laid out; inside it the text is white whatever
    // its colour codes say.
    SourceSpan statement = pc ? pcstatement(line, static_cast<uint32_t>(r.pccol), static_cast<uint32_t>(r.pcendcol))
                              : SourceSpan{};
    // sourcecharacter runs once for each source character before its cells are pushed. bandfrom
    // and bandto therefore become the cell index where the statement's first character, and the
    // character after its end, are drawn. A to of INT32_MAX is never reached, so bandto stays -1
    // and the band runs to the line's end.
    int32_t at = 0, bandfrom = -1, bandto = -1;   // at: the source characters so far
    auto sourcecharacter = [&] {
        int32_t cell = static_cast<int32_t>(cells.size() - textstart);
        if (at == statement.from) bandfrom = cell;
        if (at == statement.to) bandto = cell;
        ++at;
    };
    // A marked line is drawn without syntax colours; its colour pairs are still consumed.
    bool colouring = frameflags.syntaxcolour && !marked;
    COLORREF fg = r.textcolour;
    int32_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x01 && i + 1 < line.size()) {
            uint8_t index = static_cast<uint8_t>(line[++i]);
            // The palette byte goes through paletteindex into textpalette.
            if (colouring) fg = static_cast<COLORREF>(textpalette[static_cast<std::size_t>(paletteindex(index))]);
            continue;
        }
        // 0x15 takes its following byte with it, the same as in pcstatement.
        if (c == 0x15) {
            ++i;
            continue;
        }
        // In the events window, 0x0E and 0x0F switch to the inactive and active event colours.
        // Like the other codes here, they take no cell.
        if ((c == 0x0E || c == 0x0F) && r.mode == SW_EVENTS) fg = FrameColour(c == 0x0F ? 414 : 415);
        if (c == 0x0D || (c >= 0x13 && c <= 0x1A) || c == 0x0E || c == 0x0F) continue;
        sourcecharacter();
        if (c == '\t') {
            int32_t next = (column / SOURCETABWIDTH + 1) * SOURCETABWIDTH;
            for (; column < next; ++column) cells.push_back({' ', fg, WHITE});
            continue;
        }
        // Any other control byte is drawn as a blank so that it keeps its column.
        cells.push_back({c < ' ' ? ' ' : static_cast<char>(c), fg, WHITE});
        ++column;
    }
    // The range is in text cells from textstart, clamped to 0 and to the cells there are, and its
    // text turns white. The PC band goes down first, then the mark, then the search hit, so a
    // later band covers an earlier one.
    auto highlight = [&](int32_t from, int32_t to, COLORREF bg) {
        for (int32_t k = std::max(from, 0); k < to && textstart + static_cast<std::size_t>(k) < cells.size(); ++k) {
            cells[textstart + static_cast<std::size_t>(k)].bg = bg;
            cells[textstart + static_cast<std::size_t>(k)].fg = WHITE;
        }
    };
    int32_t width = static_cast<int32_t>(cells.size() - textstart);
    if (pc && bandfrom >= 0) highlight(bandfrom, bandto >= 0 ? bandto : width, FrameColour(411));
    // A mark whose end is not past its start runs to the line's end.
    if (marked) highlight(r.markstart, r.markend > r.markstart ? r.markend : width, BLACK);
    if (search && search->column >= 0 && static_cast<int32_t>(search->line) == n)
        highlight(search->column, static_cast<int32_t>(search->endcolumn), FrameColour("Search"));
    return cells;
}

// A coverage mark stretched into its cell from its full width and its
// height less one row. The stretch is made once for each mark and cell
// size and kept in a memory DC of its own: a paint copies it (a stretch
// with its own DC at every mark cost about 0.2 ms under Wine, most of the
// repaint of a stop).
struct ScaledMark {
    // mark and the cell size are the key. dc holds scaled selected for copying, and old is the
    // DC's own bitmap, selected back before the DC is deleted.
    HBITMAP mark;
    int width, height;
    HDC dc;
    HBITMAP scaled;
    HGDIOBJ old;
};
static std::vector<ScaledMark> scaledmarks;

// Each scaled bitmap is deselected before it is deleted, and then its DC is deleted.
static void dropscaledmarks() {
    for (ScaledMark& m : scaledmarks) {
        SelectObject(m.dc, m.old);
        DeleteObject(m.scaled);
        DeleteDC(m.dc);
    }
    scaledmarks.clear();
}

static HDC scaledmark(HBITMAP mark, int width, int height) {
    for (const ScaledMark& m : scaledmarks)
        if (m.mark == mark && m.width == width && m.height == height) return m.dc;
    BITMAP size{};
    // A handle that is not a bitmap, or a cell with no size, gives null, and drawmark then draws
    // nothing.
    if (!GetObjectA(mark, sizeof size, &size) || width <= 0 || height <= 0) return nullptr;
    // Past eight kept sizes, all of them are dropped at once rather than one at a time.
    if (scaledmarks.size() >= 8) dropscaledmarks();   // fonts chosen again and again
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!dc || !scaled) {
        if (dc) DeleteDC(dc);
        if (scaled) DeleteObject(scaled);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, scaled);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldsource = SelectObject(source, mark);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, width, height, source, 0, 0, size.bmWidth, size.bmHeight - 1, SRCCOPY);
    SelectObject(source, oldsource);
    DeleteDC(source);
    // The DC keeps the scaled bitmap selected, so each later paint is one BitBlt from it.
    scaledmarks.push_back({mark, width, height, dc, scaled, old});
    return dc;
}

static void drawmark(HDC dc, HBITMAP mark, int x, int y, int width, int height) {
    if (HDC scaled = scaledmark(mark, width, height)) BitBlt(dc, x, y, width, height, scaled, 0, 0, SRCCOPY);
}

// Draws the rows the update area covers, each built by linecellsof and drawn in runs of one colour
// pair. takepcline runs first so that the cells see the PC line as it is now.
static void paintsource(HWND window, SourceRecord& r, HDC dc, const RECT& area) {
    takepcline(r);
    HGDIOBJ oldfont = SelectObject(dc, r.font ? r.font : GetStockObject(ANSI_FIXED_FONT));
    SetBkMode(dc, OPAQUE);
    HBRUSH paper = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    std::string_view text = sourcetext(r);
    FileRec* file = issourcekind(r.mode) && !r.filename.empty() ? findfile(r.filename.c_str()) : nullptr;
    // Rows are whole line heights from the client's top. Row k holds line topline + k + 1, since
    // line numbers start at 1.
    int32_t first = area.top / r.lineheight;
    std::size_t at = text.empty() ? std::string_view::npos : linestart(text, r.topline + first + 1);
    int32_t row = first;
    for (; at != std::string_view::npos && row * r.lineheight < area.bottom; ++row) {
        // A text that ends with a line feed has no line after it to draw.
        if (at >= text.size()) break;   // no line after the last line feed
        std::size_t next;
        std::string_view line = linefrom(text, at, next);
        int y = row * r.lineheight;
        std::vector<PaintCell> cells = linecellsof(r, file, r.topline + row + 1, line, GetSearchState(window));
        int x = 0;
        // The cells before firstcolumn are the horizontal scroll. Each run of equal colours goes
        // out in one GridTextOut, so a row costs one call per colour change.
        for (std::size_t i = static_cast<std::size_t>(std::max(r.firstcolumn, 0)); i < cells.size() && x < area.right;) {
            std::size_t j = i;
            std::string run;
            while (j < cells.size() && cells[j].fg == cells[i].fg && cells[j].bg == cells[i].bg) run += cells[j++].ch;
            SetTextColor(dc, cells[i].fg);
            SetBkColor(dc, cells[i].bg);
            RECT box{x, y, x + static_cast<int>(run.size()) * r.charwidth, y + r.lineheight};
            GridTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, run, r.charwidth);
            x = box.right;
            i = j;
        }
        // Marks are drawn after the text, over their gutter cells, and only while the window is
        // not scrolled sideways.
        for (std::size_t i = 0; r.firstcolumn == 0 && i < cells.size(); ++i)
            if (cells[i].mark) drawmark(dc, cells[i].mark, static_cast<int>(i) * r.charwidth, y, r.charwidth, r.lineheight);
        // The row's remainder and the rows below the last line are filled white, since painting
        // never erases first.
        RECT rest{x, y, area.right, y + r.lineheight};
        if (rest.left < rest.right) FillRect(dc, &rest, paper);
        at = next;
    }
    RECT below{area.left, row * r.lineheight, area.right, area.bottom};
    if (below.top < below.bottom) FillRect(dc, &below, paper);
    SelectObject(dc, oldfont);
    // The scroll bars follow the top line and the first column.
    MoveScrollPos(window, SB_VERT, r.topline);
    MoveScrollPos(window, SB_HORZ, r.firstcolumn);
    // Bit 1 means the window has painted at least once. The view messages only invalidate after
    // that.
    r.paintflags |= 1;
}

// ---------------------------------------------------------------------------
// Lines through the messages

static LRESULT copyout(std::string_view line, LPARAM buffer) {
    // The buffer's first two bytes give its capacity and are then overwritten by the line. The
    // result is the count copied, without a terminator.
    if (!buffer) return 0;
    uint16_t capacity = *reinterpret_cast<const uint16_t*>(buffer);
    std::size_t n = std::min<std::size_t>(line.size(), capacity);
    std::memcpy(reinterpret_cast<char*>(buffer), line.data(), n);
    return static_cast<LRESULT>(n);
}

static LRESULT linemessage(const SourceRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
    // No text, or a line number below 1, answers 0. wparam is the line, counted from 1.
    if (!r.text.base) return 0;
    int32_t n = static_cast<int32_t>(wparam);
    if (n < 1) return 0;
    std::string_view line = textline(sourcetext(r), n);
    switch (message) {
    // The raw cached line, or the same line with its tabs expanded; the lengths match what the
    // copies would give.
    case VWM_GETLINELEN: return static_cast<LRESULT>(line.size());
    case VWM_GETLINELENTABS: return static_cast<LRESULT>(expandtabs(line).size());
    case VWM_GETLINE: return copyout(line, lparam);
    case VWM_GETLINETABS: return copyout(expandtabs(line), lparam);
    // The tab-expanded line passed through plaintext before it is copied.
    case VWM_GETPLAINLINE: return copyout(plaintext(expandtabs(line)), lparam);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Selection and clicks

static struct {
    // A single selection for all windows. down holds from button down until release, and owner is
    // the window that took the capture.
    bool down = false;
    HWND owner = nullptr;
    POINT start{};
    RECT shown{};   // inverted, in client pixels; empty: none
} selection;

// Snaps both points out to whole cells, so both end cells are covered. With cells 8 wide, x = 10
// and x = 3 give left 0 and right 16. The max with 1 keeps a window without metrics from dividing
// by zero.
static RECT gridrect(const SourceRecord& r, POINT a, POINT b) {
    int cw = std::max(r.charwidth, 1), lh = std::max(r.lineheight, 1);
    int left = std::min(a.x, b.x) / cw * cw, top = std::min(a.y, b.y) / lh * lh;
    int right = (std::max(a.x, b.x) / cw + 1) * cw, bottom = (std::max(a.y, b.y) / lh + 1) * lh;
    return {left, top, right, bottom};
}

static void invert(HWND window, const RECT& rect) {
    // InvertRect toggles, so inverting the same rectangle a second time takes it off again; the
    // selection code relies on this.
    if (IsRectEmpty(&rect)) return;
    HDC dc = GetDC(window);
    InvertRect(dc, &rect);
    ReleaseDC(window, dc);
}

static void dropselection() {
    // Takes the inverted rectangle off its window and releases the capture only when the owner
    // still holds it.
    if (selection.owner) invert(selection.owner, selection.shown);
    selection.shown = {};
    selection.down = false;
    if (GetCapture() == selection.owner) ReleaseCapture();
    selection.owner = nullptr;
}

// The window's file in the debug tables, or null for a window without a file name or a file the
// program does not hold.
static FileRec* windowfile(const SourceRecord& r) { return r.filename.empty() ? nullptr : findfile(r.filename.c_str()); }

// The scope of a word on a line of the window's file, for its expression.
static WordScope scopeof(const SourceRecord& r, int32_t line, const std::string& word) {
    // No debug file gives an empty scope, so the expression is the bare word.
    WordScope scope;
    FileRec* file = windowfile(r);
    if (!file) return scope;
    // The last function in the chain whose lines include the line is taken. Names that are empty
    // or start with '.' are skipped.
    for (FuncRec* f = file->funcs; f; f = f->next)
        if (f->name && f->name[0] && f->name[0] != '.' && static_cast<uint32_t>(line) >= f->firstline &&
            static_cast<uint32_t>(line) <= f->lastline)
            scope.function = f->name;
    // Whether the word is a function is looked up across the whole program. A local is looked for
    // only inside a function.
    scope.isfunction = findfunc(word.c_str()) != nullptr;
    if (!scope.function.empty()) scope.functionvariable = IsLocalName(findfunc(scope.function.c_str()), word.c_str());
    scope.filestatic = IsFileStatic(file, word.c_str());
    return scope;
}

// The line numbers of an event's lines in view (only its first line when it
// has no last) drawn on white in the event's colour, numbers of lines
// without code in grey: the range the event covers, while its menu is up.
void ShowEventRange(const Event* e, HWND window) {
    SourceRecord* r = sourcerecord(window);
    if (!e || !r || !r->lineheight) return;
    FileRec* file = windowfile(*r);
    // Clamped to the lines in view: from the first line shown to the event's last (its first when
    // it has none), the last line shown and the line count.
    int32_t first = std::max<int32_t>(static_cast<int32_t>(std::min<uint32_t>(e->first, INT32_MAX)), r->topline + 1);
    int32_t last = static_cast<int32_t>(std::min<uint32_t>(e->last ? std::max(e->first, e->last) : e->first, INT32_MAX));
    last = std::min({last, r->topline + r->visiblelines + 1, r->linecount});
    HDC dc = GetDC(window);
    HGDIOBJ oldfont = SelectObject(dc, r->font ? r->font : GetStockObject(ANSI_FIXED_FONT));
    SetBkColor(dc, WHITE);
    for (int32_t n = first; n <= last; ++n) {
        bool code = file && linehascode(file, static_cast<uint32_t>(n));
        SetTextColor(dc, code ? FrameColour(e->active ? 414 : 415) : GetSysColor(COLOR_GRAYTEXT));
        std::string number = std::to_string(n);
        // The numbers are drawn straight into the window's DC with the horizontal scroll taken
        // off, so the next paint restores their usual colours. A number scrolled wholly off the
        // left edge is not drawn.
        int y = (n - 1 - r->topline) * r->lineheight;
        int x = -r->firstcolumn * r->charwidth;
        RECT box{0, y, x + static_cast<int>(number.size()) * r->charwidth, y + r->lineheight};
        if (box.right > 0) GridTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, number, r->charwidth);
    }
    SelectObject(dc, oldfont);
    ReleaseDC(window, dc);
}

// What a selection from a to b (a double-click: at b) lands on.
static SourceClick classifyat(const SourceRecord& r, POINT a, POINT b, bool doubleclick, SourceSelection& s) {
    // lineat gives the line under each y. Columns run from the leftmost x, and a drag's end column
    // is one past its rightmost column.
    s.firstline = lineat(r, std::min(a.y, b.y));
    s.lastline = lineat(r, std::max(a.y, b.y));
    s.startcolumn = pointercolumn(std::min(a.x, b.x), r.firstcolumn, r.charwidth);
    s.endcolumn = doubleclick ? s.startcolumn : pointercolumn(std::max(a.x, b.x), r.firstcolumn, r.charwidth) + 1;
    s.doubleclick = doubleclick;
    std::string_view text = sourcetext(r);
    return classifyselection(s, r.gutter, [&](int32_t n, std::string& line) {
        // No text, or a line past the count, ends the selection as nothing.
        if (!r.text.base || n > r.linecount) return false;
        line.assign(textline(text, n));
        return true;
    });
}

// The right button on a word of the text drags the expression the word
// stands for (a name, item kind 1); on the numbers, a blank or past the
// line's end nothing happens.
static void dragword(HWND window, const SourceRecord& r, POINT at) {
    // A right-button press is classified as a double-click at that point, so only a word of the
    // text, never the numbers or gutter, starts a drag.
    SourceSelection s;
    SourceClick click = classifyat(r, at, at, true, s);
    if (click.kind != SourceClick::WORD) return;
    std::string expression = wordexpression(click.word, r.filename, scopeof(r, s.firstline, click.word));
    BeginDrag(window, 1, expression.c_str());
}

static void selectinsource(HWND window, SourceRecord& r, POINT a, POINT b, WPARAM keys, bool doubleclick) {
    // The variables pane hands every selection, drag or double-click, to its list at the release
    // point.
    if (r.mode == SW_VARIABLES) {
        ListDoubleClick(window, b.x, b.y, keys);
        return;
    }
    SourceSelection s;
    SourceClick click = classifyat(r, a, b, doubleclick, s);
    switch (click.kind) {
    // NOTHING includes a double-click on the address gutter's digits.
    case SourceClick::NOTHING:
        return;
    case SourceClick::COVERAGE:
        if (FileRec* file = windowfile(r)) LineCoverPopup(window, file->name, linecode(file, static_cast<uint32_t>(s.firstline)));
        return;
    case SourceClick::ILLEGAL:
        dberror({"Illegal Selection"});
        return;
    // An event on the line comes first. A single click on its number does nothing, and a
    // double-click shows the event's range and puts its menu up just right of the number, with the
    // pointer moved there.
    case SourceClick::LINENUMBER: {
        FileRec* file = windowfile(r);
        if (Event* e = file ? evtatline(static_cast<uint32_t>(s.firstline), file, nullptr) : nullptr) {
            if (!doubleclick) return;
            ShowEventRange(e, window);
            // The pointer just right of the number, and the menu there.
            POINT right{(static_cast<int>(std::to_string(s.firstline).size()) - r.firstcolumn) * r.charwidth + 1,
                        (s.firstline - 1 - r.topline) * r.lineheight + r.lineheight / 2};
            POINT screen = right;
            ClientToScreen(window, &screen);
            SetCursorPos(screen.x, screen.y);
            EventPopup(window, right.x, right.y, e, true, static_cast<uint32_t>(s.firstline), file->name);
            return;
        }
        // Shift alone shows the line's address instead of setting a break.
        if ((keys & MK_SHIFT) && !(keys & MK_CONTROL)) {
            if (file) ShowLineAddress(window, static_cast<uint32_t>(s.firstline), file);
            return;
        }
        // Any other click on the numbers runs the command linebreakcommand gives. Shift with
        // Control gives none.
        std::string command = linebreakcommand(r.filename, s.firstline, s.lastline, static_cast<uint32_t>(keys),
                                               doubleclick, heldkeys().w);
        if (!command.empty()) docmd(command.c_str(), 1);
        return;
    }
    case SourceClick::WORD:
        // The pop-up's selection holds both the word's expression and the word itself, and the
        // menu opens at the release point.
        SetPopupSelection(wordexpression(click.word, r.filename, scopeof(r, s.firstline, click.word)), click.word);
        WordPopup(window, b.x, b.y);
        return;
    }
}

// ---------------------------------------------------------------------------
// The window

static void gutteritems(HWND window, int id) {
    // The "show" pop-up is at position 2 of the source menu. All five gutter items are unchecked,
    // then the chosen one is checked. The address gutter also checks the "none" coverage item,
    // since it replaces the coverage display.
    SourceRecord* r = sourcerecord(window);
    HMENU show = sourcemenu ? GetSubMenu(sourcemenu, 2) : nullptr;
    if (!r) return;
    if (show) {
        for (int item : {10010, 10011, 10012, 10013, 10014}) CheckMenuItem(show, static_cast<UINT>(item), MF_UNCHECKED);
        if (id != IDM_SHOW_ADDRESS) CheckMenuItem(show, static_cast<UINT>(id), MF_CHECKED);
        if (id == IDM_SHOW_ADDRESS) {
            CheckMenuItem(show, IDM_SHOW_ADDRESS, MF_CHECKED);
            CheckMenuItem(show, IDM_SHOW_COVER_NONE, MF_CHECKED);
        }
        // The item at position 1 is checked only for the three coverage figures or icons.
        CheckMenuItem(show, 1, MF_BYPOSITION | (id >= IDM_SHOW_COVER_ICONIC && id <= IDM_SHOW_COVER_EXECUTIONS ? MF_CHECKED : MF_UNCHECKED));
    }
    Gutter g;
    // A coverage id is stored as the gutter's coverage value itself.
    if (id == IDM_SHOW_ADDRESS) g = {COVER_ADDRESS, true};
    else if (id == IDM_SHOW_COVER_NONE) g = {COVER_NONE, false};
    else g = {static_cast<uint32_t>(id), false};
    setgutter(window, *r, g);
}

// Any other action kind does nothing.
static void runletterkey(const KeyAction& a) {
    if (a.kind == KeyAction::command) docmd(a.text, 1);
    else if (a.kind == KeyAction::frame) SendFrameCommand(a.id);
    else if (a.kind == KeyAction::beep) ErrorBeep();
}

// The frame's File menu: the pop-up that begins with "&Load..." (a
// maximised child puts its system menu first on the bar).
static HMENU filemenu() {
    // Each pop-up of the frame's bar is checked by its first item's id, not by its place.
    HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr;
    for (int i = 0, n = bar ? GetMenuItemCount(bar) : 0; i < n; ++i)
        if (HMENU sub = GetSubMenu(bar, i); sub && GetMenuItemID(sub, 0) == IDM_FILE_LOAD) return sub;
    return nullptr;
}

// The position of the item with that id, or -1 when the menu has none.
static int menuposition(HMENU menu, UINT id) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i)
        if (GetMenuItemID(menu, i) == id) return i;
    return -1;
}

// "&Print" with a separator after it, before "About" when the File menu
// holds it, else before "E&xit", while a source window is active; taken
// out again by finding them.
static void printitem(bool active) {
    HMENU file = filemenu();
    if (!file) return;
    // Looking for the item first makes repeated activations insert it once and remove it once.
    int at = menuposition(file, IDM_CHILD_PRINT);
    if (active && at < 0) {
        int before = menuposition(file, IDM_HELP_ABOUT);
        if (before < 0) before = menuposition(file, IDM_FILE_EXIT);
        // A File menu with neither About nor Exit gets no Print item.
        if (before < 0) return;
        InsertMenuA(file, static_cast<UINT>(before), MF_BYPOSITION | MF_STRING, IDM_CHILD_PRINT, "&Print");
        InsertMenuA(file, static_cast<UINT>(before + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    } else if (!active && at >= 0) {
        // After Print goes, the item that moved into its place is also removed when it is a
        // separator.
        DeleteMenu(file, static_cast<UINT>(at), MF_BYPOSITION);
        if (GetMenuState(file, static_cast<UINT>(at), MF_BYPOSITION) & MF_SEPARATOR)
            DeleteMenu(file, static_cast<UINT>(at), MF_BYPOSITION);
    }
    DrawMenuBar(hwndFrame);
}

// The messages of the window, each handed to a small function with the
// window's record (null before WM_CREATE has run and after WM_NCDESTROY).
static LRESULT oncreate(HWND window, SourceRecord*, UINT, WPARAM, LPARAM) {
    // Both scroll bars stay hidden (range 0 to 0) until the first layout.
    SetScrollRange(window, SB_VERT, 0, 0, FALSE);
    SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
    return 0;
}

// The current-source window is never closed by the user.
static LRESULT onclose(HWND window, SourceRecord* r, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_CLOSE to the current-source window is swallowed; the other kinds close as usual.
    if (r && r->mode == SW_CURRENT) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

static LRESULT ondestroy(HWND window, SourceRecord* r, UINT message, WPARAM wparam, LPARAM lparam) {
    // The window's state is taken down in order: its search dialog, the current-source state when
    // it is that window, the selection it owns (so nothing later inverts a dead window), its
    // withrecords entry, and the window long, so sourcerecord gives null for any later message.
    // Only then is the record deleted.
    CloseSearchDialog(SearchDialogOf(window));   // the search dialog goes with its window
    if (window == hwndCurSource) {
        hwndCurSource = nullptr;
        shownfile.clear();
        sourceshown = false;
    }
    if (selection.owner == window) selection = {};
    std::erase(withrecords, window);
    SetWindowLongPtrA(window, 0, 0);
    delete r;
    return DefWindowProcA(window, message, wparam, lparam);
}

static LRESULT onsize(HWND window, SourceRecord* r, UINT message, WPARAM wparam, LPARAM lparam) {
    if (r) {
        // The PC line in view before a new size (the windows tiled again)
        // stays in view.
        bool pcinview = r->mode == SW_CURRENT && sourceshown && r->pcline > r->topline &&
                        r->pcline <= r->topline + r->visiblelines;
        ViewRelayout(window, *r);
        ViewClientSize(window, *r);
        if (pcinview && (r->pcline <= r->topline || r->pcline > r->topline + r->visiblelines))
            SendMessageA(window, VWM_SETPCLINE, 0, r->pcline);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// The text, or white while the current-source window shows no file.
static void paintclient(HWND window, SourceRecord* r, HDC dc, const RECT& area) {
    // The current-source window with no PC line to show is painted white.
    if (r && !(r->mode == SW_CURRENT && !sourceshown)) paintsource(window, *r, dc, area);
    else FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

static LRESULT onpaint(HWND window, SourceRecord* r, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    paintclient(window, r, dc, ps.rcPaint);
    EndPaint(window, &ps);
    return 0;
}

// Paints the whole client area into the DC in wparam.
static LRESULT onprintclient(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM) {
    RECT client;
    GetClientRect(window, &client);
    paintclient(window, r, reinterpret_cast<HDC>(wparam), client);
    return 0;
}

static LRESULT onscroll(HWND window, SourceRecord* r, UINT message, WPARAM wparam, LPARAM) {
    // Key presses go the same way as the scroll bars.
    if (r) ViewScrollInput(window, *r, message, wparam);
    return 0;
}

// Only the current-source window takes typed characters.
static LRESULT onchar(HWND, SourceRecord* r, UINT, WPARAM wparam, LPARAM) {
    if (!r || r->mode != SW_CURRENT) ErrorBeep();
    else runletterkey(sourceletterkey(static_cast<char>(wparam), tracereplaying));
    return 0;
}

// From the host, as it comes to it.
static LRESULT onactivate(HWND window, SourceRecord*, UINT, WPARAM, LPARAM lparam) {
    // The Print item is there while this window's host is the one being activated, and taken out
    // otherwise.
    printitem(reinterpret_cast<HWND>(lparam) == GetParent(window));
    return 0;
}

// The coordinates are signed 16-bit values, so points left of or above the client area, which
// arrive under capture, come out negative.
static POINT pointof(LPARAM lparam) { return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}; }

// Any earlier selection, in any window, is dropped first. The capture keeps the moves and the
// release coming when the pointer leaves.
static LRESULT onbuttondown(HWND window, SourceRecord*, UINT, WPARAM, LPARAM lparam) {
    dropselection();
    selection.down = true;
    selection.owner = window;
    selection.start = pointof(lparam);
    SetCapture(window);
    return 0;
}

// A selection dragged out of the client area is dropped.
static LRESULT onhittest(HWND window, SourceRecord*, UINT message, WPARAM wparam, LPARAM lparam) {
    // The default hit test is kept; a hit outside the client area drops this window's selection as
    // it is dragged.
    LRESULT hit = DefWindowProcA(window, message, wparam, lparam);
    if (selection.down && selection.owner == window && hit != HTCLIENT) dropselection();
    return hit;
}

static LRESULT onmousemove(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM lparam) {
    // Only moves with the left button down on the window that owns the selection count.
    if (!r || !selection.down || selection.owner != window || !(wparam & MK_LBUTTON)) return 0;
    POINT at = pointof(lparam);
    // The capture brings the moves outside too: leaving the client area
    // drops the selection.
    RECT client;
    GetClientRect(window, &client);
    if (!PtInRect(&client, at)) {
        dropselection();
        return 0;
    }
    // Redrawn only when the snapped rectangle changes: the old one is inverted back, then the new
    // one is inverted.
    RECT now = gridrect(*r, selection.start, at);
    if (!EqualRect(&now, &selection.shown)) {
        invert(window, selection.shown);
        invert(window, now);
        selection.shown = now;
    }
    return 0;
}

static LRESULT onbuttonup(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM lparam) {
    if (!selection.down || selection.owner != window) return 0;
    // The inverted rectangle is taken off before the selection is acted on. A release at the press
    // point is no selection (a double-click comes separately), and the events window takes no
    // drags.
    POINT start = selection.start, end = pointof(lparam);
    dropselection();
    if (r && r->mode != SW_EVENTS && (start.x != end.x || start.y != end.y))
        selectinsource(window, *r, start, end, wparam, false);
    return 0;
}

static LRESULT onrightbutton(HWND window, SourceRecord* r, UINT, WPARAM, LPARAM lparam) {
    // Only source kinds drag words.
    if (r && issourcekind(r->mode)) dragword(window, *r, pointof(lparam));
    return 0;
}

static LRESULT ondoubleclick(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM lparam) {
    POINT at = pointof(lparam);
    // A double-click in the events window goes to its line handler; in any other window it selects
    // at the point.
    if (r && r->mode == SW_EVENTS) BrowserLineClick(window, at.x, at.y, wparam);
    else if (r) selectinsource(window, *r, at, at, wparam, true);
    return 0;
}

static LRESULT oncommand(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM) {
    // The ids are tried in order: gutter items, search items, Print for source kinds, Save and
    // Print for events. Anything else goes to the variables pane's commands, then to the pop-up
    // items.
    int id = LOWORD(wparam);
    if (id >= IDM_SHOW_COVER_ICONIC && id <= IDM_SHOW_ADDRESS) gutteritems(window, id);
    else if (id >= IDM_SEARCH_FIND && id <= IDM_SEARCH_CANCEL) SearchCommand(window, id);
    else if (id == IDM_CHILD_PRINT && r && issourcekind(r->mode)) PrintSource(window);
    else if (r && r->mode == SW_EVENTS && id == IDM_CHILD_SAVE) SaveEvents(window);
    else if (r && r->mode == SW_EVENTS && id == IDM_CHILD_PRINT) PrintEvents(window);
    else if (!VarsWindowCommand(window, id)) PopupItemCommand(window, id);
    return 0;
}

static LRESULT oncenterline(HWND window, SourceRecord* r, UINT, WPARAM, LPARAM lparam) {
    if (!r) return 0;
    // The page is the number of whole lines that fit, plus one.
    int32_t page = r->clientheight / std::max(r->lineheight, 1) + 1;
    r->topline = centerline(static_cast<int32_t>(lparam), r->linecount, page);
    if (r->paintflags & 1) InvalidateView(window, nullptr, false);
    return 0;
}

static LRESULT onlinetext(HWND, SourceRecord* r, UINT message, WPARAM wparam, LPARAM lparam) {
    return r ? linemessage(*r, message, wparam, lparam) : 0;
}

// The line count only while the window holds text, else 0.
static LRESULT onlinecount(HWND, SourceRecord* r, UINT, WPARAM, LPARAM) { return r && r->text.base ? r->linecount : 0; }

static LRESULT ontextready(HWND window, SourceRecord* r, UINT message, WPARAM, LPARAM lparam) {
    // lparam is the line wanted at the top; only VWM_TEXTREADY lays the window out.
    if (r) measure(window, *r, lparam, message == VWM_TEXTREADY);
    return 0;
}

static LRESULT ongotoline(HWND window, SourceRecord* r, UINT, WPARAM, LPARAM lparam) {
    if (!r) return 0;
    // lparam is a top-line index from 0.
    r->topline = gotoline(static_cast<int32_t>(lparam), r->linecount, r->visiblelines);
    MoveScrollPos(window, SB_VERT, r->topline);
    if (r->paintflags & 1) InvalidateView(window, nullptr, false);
    return 0;
}

static LRESULT onmarkline(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM lparam) {
    if (!r) return 0;
    // wparam is the line, counted from 1, so 0 marks none. lparam holds the start column in its
    // low word and the length in its high word: start 4 and length 3 mark columns 4 to 7. A length
    // of 0 marks to the line's end.
    r->markedline = static_cast<int32_t>(wparam);
    r->markstart = LOWORD(lparam);
    r->markend = r->markstart + HIWORD(lparam);
    if (HIWORD(lparam) == 0) r->markend = 0;
    if (r->paintflags & 1) InvalidateView(window, nullptr, false);
    return 0;
}

static LRESULT onsetfont(HWND window, SourceRecord* r, UINT, WPARAM wparam, LPARAM lparam) {
    if (r) ViewSetFont(window, *r, reinterpret_cast<HFONT>(wparam), static_cast<COLORREF>(lparam));
    return 0;
}

static LRESULT onsetpcline(HWND window, SourceRecord* r, UINT, WPARAM, LPARAM lparam) {
    if (!r) return 0;
    // lparam is the PC line. Nothing scrolls while it keeps its three-line margin.
    int32_t top = pclinetop(static_cast<int32_t>(lparam), r->topline, r->visiblelines, r->linecount);
    if (top >= 0) SendMessageA(window, VWM_GOTOLINE, 0, top);
    return 0;
}

static LRESULT onrelayout(HWND window, SourceRecord* r, UINT, WPARAM, LPARAM) {
    if (r) ViewRelayout(window, *r);
    return 0;
}

// One row of the dispatch table: a message and the function that handles it for this class.
struct SourceMessage {
    UINT message;
    LRESULT (*handler)(HWND window, SourceRecord* r, UINT message, WPARAM wparam, LPARAM lparam);
};
// Searched in order, and the first row with the message is taken.
static const SourceMessage sourcemessages[] = {
    {WM_CREATE,          oncreate},
    {WM_CLOSE,           onclose},
    {WM_NCDESTROY,       ondestroy},
    {WM_SIZE,            onsize},
    {WM_PAINT,           onpaint},
    {WM_PRINTCLIENT,     onprintclient},
    {WM_VSCROLL,         onscroll},
    {WM_HSCROLL,         onscroll},
    {WM_KEYDOWN,         onscroll},
    {WM_CHAR,            onchar},
    {VWM_CHAR,           onchar},
    {WM_MDIACTIVATE,     onactivate},
    {WM_LBUTTONDOWN,     onbuttondown},
    {WM_NCHITTEST,       onhittest},
    {WM_MOUSEMOVE,       onmousemove},
    {WM_LBUTTONUP,       onbuttonup},
    {WM_RBUTTONDOWN,     onrightbutton},
    {WM_LBUTTONDBLCLK,   ondoubleclick},
    {WM_COMMAND,         oncommand},
    {VWM_CENTERLINE,     oncenterline},
    {VWM_GETLINELEN,     onlinetext},
    {VWM_GETLINELENTABS, onlinetext},
    {VWM_GETLINE,        onlinetext},
    {VWM_GETLINETABS,    onlinetext},
    {VWM_GETPLAINLINE,   onlinetext},
    {VWM_GETLINECOUNT,   onlinecount},
    {VWM_TEXTREADY,      ontextready},
    {VWM_TEXTMEASURE,    ontextready},
    {VWM_GOTOLINE,       ongotoline},
    {VWM_MARKLINE,       onmarkline},
    {VWM_SETFONT,        onsetfont},
    {VWM_SETPCLINE,      onsetpcline},
    {VWM_RELAYOUT,       onrelayout},
};

static LRESULT CALLBACK SourceWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The record is looked up again for every message and is null outside its lifetime.
    for (const SourceMessage& m : sourcemessages)
        if (m.message == message) return m.handler(window, sourcerecord(window), message, wparam, lparam);
    if (message >= 1025 && message <= 1045) return 0;   // the view messages that no row names
    return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterSourceClass() {
    // The menus and bitmaps are loaded even when registration fails. registered holds only when
    // both menus loaded and the class was registered.
    sourcemenu = LoadMenuA(hinst, "CSRC_MENU");
    listkindmenu = LoadMenuA(hinst, "GENERIC_MENU2");
    coveron = LoadBitmapA(hinst, "COVERONMAP");
    coveroff = LoadBitmapA(hinst, "COVEROFFMAP");
    WNDCLASSA wc{};
    // CS_DBLCLKS makes the class receive WM_LBUTTONDBLCLK, and the window extra bytes hold one
    // pointer: the record at offset 0.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SourceWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "VIEWIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "VYRWIN";
    registered = sourcemenu && listkindmenu && RegisterClassA(&wc) != 0;
    return registered;
}

void UnregisterSourceClass() {
    // The scaled copies go first, then the mark bitmaps and menus, and the class last, only if it
    // was registered.
    dropscaledmarks();
    for (HBITMAP* mark : {&coveron, &coveroff}) {
        if (*mark) DeleteObject(*mark);
        *mark = nullptr;
    }
    if (sourcemenu) DestroyMenu(sourcemenu);
    if (listkindmenu) DestroyMenu(listkindmenu);
    sourcemenu = listkindmenu = nullptr;
    if (registered) UnregisterClassA("VYRWIN", hinst);
    registered = false;
}

// The host VYRHOST with its menu bar (by the kind) and a VYRWIN (or the
// variables pane's VYRVARS) below it.
static HWND createsourcehost(const char* title, uint16_t kind, const std::string& name, HFONT font, COLORREF colour,
                             const char* cls = "VYRWIN") {
    // Builds the MDI host, a work window of class cls under the child menu bar, and the record. On
    // any failure the record is freed here and nothing is returned.
    if (!hwndClient) return nullptr;
    auto* r = new (std::nothrow) SourceRecord;
    if (!r) return nullptr;
    MDICREATESTRUCTA mc{};
    mc.szClass = "VYRHOST";
    mc.szTitle = title;
    mc.hOwner = hinst;
    mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
    // The host is created in the client's default place and size.
    HWND host = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    if (!host) {
        delete r;
        return nullptr;
    }
    RECT client;
    GetClientRect(host, &client);
    int bar = childmenuheight();
    // The work window sits below the child menu bar and fills the rest of the host.
    HWND work = CreateWindowA(cls, "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_VISIBLE, 0, bar, client.right,
                              client.bottom - bar, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(SOURCEID)), hinst,
                              nullptr);
    HWND menubar = work ? AttachChildMenu(host, issourcekind(kind) ? sourcemenu : listkindmenu) : nullptr;
    // The record is not yet in the window long, so the work window's WM_NCDESTROY finds none to
    // delete, and it is freed here before the host is destroyed.
    if (!menubar) {
        delete r;
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        return nullptr;
    }
    sethostwindows(host, menubar, work);
    r->mode = kind;
    r->filename = name;
    // Stored through its ViewRecord base; sourcerecord casts it back.
    SetWindowLongPtrA(work, 0, reinterpret_cast<LONG_PTR>(static_cast<ViewRecord*>(r)));
    withrecords.push_back(work);
    // The client size comes before the font, then the host is shown, painted and activated.
    ViewClientSize(work, *r);
    SendMessageA(work, VWM_SETFONT, reinterpret_cast<WPARAM>(font), static_cast<LPARAM>(colour));
    ShowWindow(host, SW_SHOW);
    PaintView(host);
    SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(host), 0);
    // Made active before its work window was there to hear of it.
    if (reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDIGETACTIVE, 0, 0)) == host) printitem(true);
    return work;
}

HWND CreateSourceWindow(HFONT font, COLORREF colour) {
    // Opened with the file name "Source", which showfileincursource replaces with the frame's
    // file.
    return createsourcehost("Source", SW_CURRENT, "Source", font, colour);
}

HWND CreateBrowserWindow(const char* name, uint16_t kind) {
    // Only source kinds get a file name and a "Browser: " or "Frame Browser: " title; the list
    // kinds take the name as their title alone.
    std::string title = issourcekind(kind) ? (kind == SW_FRAME ? "Frame Browser: " : "Browser: ") + std::string(name)
                                           : std::string(name);
    return createsourcehost(title.c_str(), kind, issourcekind(kind) ? name : "", fonts[FONT_BROWSER].font,
                            fonts[FONT_SOURCE].textcolour);
}

HWND CreateVarsWindow(const char* title, uint16_t kind) {
    // The variables pane is made with the VYRVARS class in front of VYRWIN.
    return createsourcehost(title, kind, "", fonts[FONT_BROWSER].font, fonts[FONT_SOURCE].textcolour, "VYRVARS");
}

void ShowCurrentSource(bool open) {
    if (!open) {
        // Destroying the host takes the work window with it. Opening when a current-source window
        // already exists does nothing.
        if (hwndCurSource) {
            HWND host = GetParent(hwndCurSource);
            hwndCurSource = nullptr;
            SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        }
        return;
    }
    if (hwndCurSource) return;
    hwndCurSource = CreateSourceWindow(fonts[FONT_SOURCE].font, fonts[FONT_SOURCE].textcolour);
}

// ---------------------------------------------------------------------------
// Source texts

bool LoadSourceText(const char* name, bool ask, TextBuf& buf, uint16_t& kind) {
    // The buffer is freed first, so every false return leaves it empty.
    TextBufFree(buf);
    std::string text;
    // A missing file is retried only with ask set and no command file running, after the user
    // agrees to edit the search path; each pass searches again. A failed read is already reported
    // and ends the loop.
    for (;;) {
        SourceRead read = readsource(name, text);
        if (read == SourceRead::failed) return false;
        if (read == SourceRead::ok) break;
        if (!ask) return false;
        if (CmdFileRunning) {
            dberror({"Can't Open ", name, "\n"});
            return false;
        }
        if (!ErrorYesNo({"Can't Open ", name, "\n Would you like to change the PATH ??"})) return false;
        EditPathText(SourcePath);   // and the search starts again
    }
    BeginWait();
    kind = srctype(name);
    std::string cache = buildcache(text, kind, cachehints(name));
    // The buffer gets one byte more than the cache. Too large a cache counts as a memory failure,
    // the same as a failed open.
    bool ok = cache.size() < UINT32_MAX - 1 && TextBufOpen(buf, static_cast<uint32_t>(cache.size() + 1));
    if (ok) TextBufAppend(buf, static_cast<uint32_t>(cache.size()), cache.data());
    EndWait();
    if (!ok || !buf.base) {
        TextBufFree(buf);
        dberror({"Not Enough Memory for file: ", name});
        return false;
    }
    return true;
}

static void showfileincursource(FileRec* file, uint32_t line) {
    SourceRecord* r = sourcerecord(hwndCurSource);
    if (!r || !file) return;
    uint16_t kind = 0;
    // The record takes the file's name and kind whether the load succeeded or not, and
    // VWM_TEXTREADY then measures whatever text is held, with the line in lparam.
    LoadSourceText(file->name, true, r->text, kind);
    r->sourcekind = kind;
    r->pcline = 0;
    r->filename = file->name;
    SendMessageA(hwndCurSource, VWM_TEXTREADY, 0, static_cast<LPARAM>(line));
    SendMessageA(hwndCurSource, VWM_RELAYOUT, 0, 0);
    InvalidateRect(hwndCurSource, nullptr, TRUE);
}

// At a stop a window that did not scroll changes only in the rows of the
// PC statement it last drew and of the one it will draw, and in its gutter
// when that shows coverage (icons, figures or the addresses' colours,
// which a run changes on any line): those are repainted.
static void repaintpcrows(HWND window, const SourceRecord& r, int32_t oldtop) {
    // A scroll since the last paint, a window never painted or one without metrics is repainted
    // whole.
    if (r.topline != oldtop || !(r.paintflags & 1) || r.lineheight <= 0 || r.charwidth <= 0) {
        InvalidateView(window, nullptr, false);
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    if (r.gutter.coverage != COVER_NONE) {
        int32_t last = r.topline + r.visiblelines + 1;
        // The strip is the number columns of the widest number in view plus the gutter, less the
        // sideways scroll.
        int32_t columns = numberwidth(last) + gutterwidth(r.gutter) - r.firstcolumn;
        RECT strip{0, 0, columns * r.charwidth, client.bottom};
        if (columns > 0) InvalidateView(window, &strip, false);
    }
    PCPlace p = pcplace(getpc());
    int32_t now = p.how == PCPlace::FRAME && r.filename == p.filename ? static_cast<int32_t>(p.line) : 0;
    for (int32_t line : {r.pcline, now}) {
        if (line <= r.topline) continue;
        RECT row{0, (line - 1 - r.topline) * r.lineheight, client.right, (line - r.topline) * r.lineheight};
        if (row.top < client.bottom) InvalidateView(window, &row, false);
    }
}

void SourceGotoPCLine() {
    // In assembly, the current-source window is blanked (erased only if it was showing), its
    // scroll bars are taken away, and the asm pane shows the PC.
    CodeMemUpdate(0);   // the code memory windows move their PC line
    PCPlace p = pcplace(getpc());
    SourceRecord* r = sourcerecord(hwndCurSource);
    switch (p.how) {
    case PCPlace::ASSEMBLY:
        if (!curframe) SetPlaceTitle(nullptr, nullptr, 0);
        if (!AsmPaneShown()) ToggleAsmPane();
        if (r) {
            if (sourceshown) InvalidateView(hwndCurSource, nullptr, true);
            sourceshown = false;
            ResetSourceScroll();
        }
        AsmShowPC(getpc());
        RepaintSourceKinds(false);   // the browsers' PC statements go
        return;
    case PCPlace::FRAME:
        if (r) {
            // Same file as shown: only the PC line moves. The top is taken before VWM_SETPCLINE so
            // that repaintpcrows can tell whether it scrolled. A window that was blank gets a
            // relayout and a full repaint.
            if (p.file && shownfile == p.filename) {
                int32_t top = r->topline;
                SendMessageA(hwndCurSource, VWM_SETPCLINE, 0, static_cast<LPARAM>(p.line));
                if (!sourceshown) {
                    SendMessageA(hwndCurSource, VWM_RELAYOUT, 0, 0);
                    InvalidateView(hwndCurSource, nullptr, false);
                } else {
                    repaintpcrows(hwndCurSource, *r, top);
                }
                sourceshown = true;
            } else {
                sourceshown = true;
                showfileincursource(p.file, p.line);
            }
            // shownfile stays empty when the place has no file, so the next frame stop loads its
            // file.
            shownfile = p.file ? p.filename : "";
        }
        RepaintSourceKinds(false);   // the browsers draw the PC statement anew
        SetPlaceTitle(p.filename, p.function, p.line);
        if (AsmPaneShown()) {
            // The asm pane shows the address of the PC's line record, or the PC when there is
            // none.
            DebugEntry* line = ::vy::lineat(getpc());
            AsmShowPC(line ? static_cast<uint16_t>(line->addr) : getpc());
        }
        return;
    // A line record without a frame: the asm pane is forced open, and the file is loaded again
    // each time, without checking shownfile.
    case PCPlace::LINERECORD:
        SetPlaceTitle(p.filename, p.function, p.line);
        if (!AsmPaneShown()) ToggleAsmPane();
        AsmShowPC(getpc());
        sourceshown = true;
        if (r && p.file) {
            showfileincursource(p.file, p.line);
            shownfile = p.filename;
        }
        RepaintSourceKinds(false);
        return;
    case PCPlace::NOTHING:
        return;
    }
}

// The current-source window blanked (outside C code): no scroll bars, its
// own scroll handling kept out of the change by the relayout guard.
void ResetSourceScroll() {
    SourceRecord* r = sourcerecord(hwndCurSource);
    if (!r) return;
    // The earlier guard value is put back, so an outer guard stays in force.
    uint32_t guard = r->relayout;
    r->relayout = 1;
    MoveScrollRange(hwndCurSource, SB_VERT, 0, 0);
    MoveScrollRange(hwndCurSource, SB_HORZ, 0, 0);
    r->relayout = guard;
}

// Every source-kind window repainted without erasing, the current-source
// window once it shows a line: each draws the PC statement (or none) and
// the colours as they now are. With `relayout` (new colours or metrics)
// each is laid out again first; a stop only repaints, and only the rows
// of the PC statement where nothing else changed (a layout sets the scroll
// bars anew, which is no work for every step).
void RepaintSourceKinds(bool relayout) {
    // Walks VYRWIN windows only. The current-source window is skipped while blank, and at a stop
    // it is left to SourceGotoPCLine.
    for (HWND window : sourcewindows()) {
        SourceRecord* r = sourcerecord(window);
        if (!r || !issourcekind(r->mode) || (window == hwndCurSource && !sourceshown)) continue;
        if (relayout) {
            SendMessageA(window, VWM_RELAYOUT, 0, 0);
            InvalidateRect(window, nullptr, FALSE);
        } else if (window != hwndCurSource) {   // SourceGotoPCLine repaints that one
            repaintpcrows(window, *r, r->topline);
        }
    }
}

std::vector<HWND> sourcewindows() {
    // withrecords filtered to VYRWIN, which leaves out the variables pane (VYRVARS).
    std::vector<HWND> found;
    for (HWND window : withrecords)
        if (isclass(window, "VYRWIN")) found.push_back(window);
    return found;
}

void SourceReloadAfterPath() {
    // srcline's held file is forgotten, so traces read through the new path. Only windows with no
    // text, whose load failed, are tried again, without asking. A kind already set is kept.
    // shownfile is cleared so that GotoPCLine loads the current file again.
    srclineforget();
    for (HWND window : sourcewindows()) {
        SourceRecord* r = sourcerecord(window);
        if (!r || r->text.base || !issourcekind(r->mode) || r->filename.empty()) continue;
        if (window == hwndCurSource && !sourceshown) continue;
        uint16_t kind = 0;
        if (!LoadSourceText(r->filename.c_str(), false, r->text, kind)) continue;
        if (!r->sourcekind) r->sourcekind = kind;
        SendMessageA(window, VWM_TEXTREADY, 0, 0);
        InvalidateRect(window, nullptr, TRUE);
    }
    shownfile.clear();
    GotoPCLine();
}

void FreeCurSourceText() {
    if (SourceRecord* r = sourcerecord(hwndCurSource)) {
        // The buffer is freed and the window repainted, and shownfile is cleared so that the next
        // frame stop loads its file again.
        TextBufFree(r->text);
        InvalidateRect(hwndCurSource, nullptr, TRUE);
    }
    shownfile.clear();
}

void CloseSourceWindows(bool all) {
    TilingHold hold;
    for (HWND window : sourcewindows()) {
        // Without all, the current-source window stays; with it, hwndCurSource is cleared before
        // its host goes. Each host destroyed takes its work window with it.
        if (window == hwndCurSource && !all) continue;
        if (window == hwndCurSource) hwndCurSource = nullptr;
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0);
    }
}

void PrintSource(HWND window) {
    // The counter and line are shared, so each copy of the callback sees the same state. first
    // starts the count again at 0.
    auto line = std::make_shared<std::string>();
    auto next = std::make_shared<int32_t>(0);
    PrintText("Source File", [window, line, next](bool first) -> const char* {
        if (first) *next = 0;
        if (*next >= SendMessageA(window, VWM_GETLINECOUNT, 0, 0)) return nullptr;
        // A full-size buffer whose first two bytes give its capacity (0xFFFF), as copyout reads
        // them. Lines are asked for from 1, and the returned pointer stays valid until the next
        // call.
        std::string buffer(0xFFFF, '\0');
        *reinterpret_cast<uint16_t*>(buffer.data()) = 0xFFFF;
        LRESULT n = SendMessageA(window, VWM_GETLINE, static_cast<WPARAM>(++*next), reinterpret_cast<LPARAM>(buffer.data()));
        *line = plaintext(std::string_view(buffer.data(), static_cast<std::size_t>(n))) + "\n";
        return line->c_str();
    });
}

// The line numbers of an event's lines in view, repainted.
void SourceEventMarks(const Event* e) {
    // Only trace events. An event without a file matches every source window, and first 0 covers
    // the whole file.
    if (!e || e->kind != 't') return;
    for (HWND window : sourcewindows()) {
        SourceRecord* r = sourcerecord(window);
        if (!r || !issourcekind(r->mode) || (window == hwndCurSource && !sourceshown)) continue;
        if (e->file && windowfile(*r) != e->file) continue;
        int32_t first = e->first ? static_cast<int32_t>(e->first) : 1;
        int32_t last = e->first ? static_cast<int32_t>(std::max(e->first, e->last)) : r->linecount;
        first = std::max(first, r->topline + 1);
        last = std::min(last, r->topline + r->visiblelines + 1);
        if (first > last) continue;
        // The strip is as wide as the number of the last line in view, the widest of the range,
        // less the sideways scroll.
        int32_t number = static_cast<int32_t>(std::to_string(last).size());
        RECT strip{0, (first - 1 - r->topline) * r->lineheight, (number - r->firstcolumn) * r->charwidth,
                   (last - r->topline) * r->lineheight};
        if (strip.right > 0) InvalidateRect(window, &strip, FALSE);
    }
}

void RepaintSourceWindows(int colour) {
    // Only the PC band colour (411) and the event colours (414, 415) are watched. The events
    // window repaints only for the event colours.
    if (colour != 411 && colour != 414 && colour != 415) return;
    for (HWND window : sourcewindows()) {
        SourceRecord* r = sourcerecord(window);
        if (r && (issourcekind(r->mode) || (colour != 411 && r->mode == SW_EVENTS))) InvalidateRect(window, nullptr, FALSE);
    }
}

// ---------------------------------------------------------------------------
// Source browsers opened from the lists and menus

static HWND browserof(const char* name, uint16_t kind) {
    // Matched by mode and file name, so one file can be open both as a browser and as a frame
    // browser.
    for (HWND window : sourcewindows()) {
        SourceRecord* r = sourcerecord(window);
        if (r && r->mode == kind && r->filename == name) return window;
    }
    return nullptr;
}

static HWND openbrowser(const char* name, uint16_t kind) {
    // An open window for the name and mode is only activated, not read again.
    if (HWND old = browserof(name, kind)) {
        SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetParent(old)), 0);
        return old;
    }
    HWND window = CreateBrowserWindow(name, kind);
    if (!window) {
        dberror({"Can't create window for: ", name});
        return nullptr;
    }
    SourceRecord* r = sourcerecord(window);
    uint16_t sourcekind = 0;
    // A load that fails (already reported, or the user declined) takes the new window down again.
    if (!LoadSourceText(name, true, r->text, sourcekind)) {
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0);
        return nullptr;
    }
    r->sourcekind = sourcekind;
    SendMessageA(window, VWM_TEXTREADY, 0, 0);
    return window;
}

void OpenSourceFile(const char* file, int line) {
    if (!file) return;
    HWND window = openbrowser(file, SW_BROWSER);
    if (!window) return;
    if (line) SendMessageA(window, VWM_CENTERLINE, 0, line);
    InvalidateRect(window, nullptr, TRUE);
    ShowWindow(window, SW_SHOW);
    PaintView(window);
}

void OpenFunctionSource(const char* function, const char* file, int line) {
    FuncRec* f = function ? findfunc(function) : nullptr;
    if (!f) return;
    // Without a file, the function's own file from the tables is used.
    if (!file) file = f->file ? f->file->name : nullptr;
    if (!file) return;
    HWND window = openbrowser(file, line ? SW_FRAME : SW_BROWSER);
    if (!window) return;
    if (!line) {
        int32_t first = static_cast<int32_t>(f->firstline);
        SendMessageA(window, VWM_GOTOLINE, 0, first >= 0 && first <= 3 ? first : first - 2);
    } else {
        SendMessageA(window, VWM_CENTERLINE, 0, line);
    }
    ShowWindow(window, SW_SHOW);
    InvalidateRect(window, nullptr, TRUE);
    PaintView(window);
    SetFocus(window);
    if (line) SendMessageA(window, VWM_MARKLINE, static_cast<WPARAM>(line), 0);
}

}  // namespace vy
