/*
 * Implements the list window and the helpers that every text view shares. A ViewRecord, stored in
 * the window's first window word, holds the font metrics, scroll positions, line and column counts
 * and the text buffer. ListWndProc routes size changes to ViewRelayout, paint requests to
 * ViewPaintText, and scroll bar and key input through ViewScrollInput to scrolllines and
 * scrollcolumns. Text is installed by filling the record's buffer and sending VWM_TEXTREADY, which
 * measures the text before relaying out. Mouse handling reads lines back through VWM_GETLINELEN
 * and VWM_GETLINE, so it works for any window that answers those messages. The record is attached
 * after the window exists and is deleted at WM_DESTROY, so every handler must allow for a null
 * record.
 */
#include "debugger/views/list_window.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "debugger/target/debug_tables.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/list_text.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

// Loaded by RegisterListClass and passed to AttachChildMenu for each hosted list.
// UnregisterListClass destroys it only after closing the list windows.
static HMENU listmenu;   // "GENERIC_MENU2": Save 118, Print 121
// Child window id of the LISTWIN that CreateListWindow places inside its LISTHOST.
constexpr int LISTID = 1100;

// Reads the pointer stored at byte offset 0 of the window's extra bytes, which the registered
// classes reserve as one LONG_PTR. The result is also null before CreateListWindow stores the
// record and after WM_DESTROY clears it.
ViewRecord* viewrecord(HWND window) {
    return window ? reinterpret_cast<ViewRecord*>(GetWindowLongPtrA(window, 0)) : nullptr;
}

// Line numbers here start at 1. For example, with topline 10, lineheight 16 and y 40, the result
// is 10 + 2 + 1 = 13. The max() guard prevents a division by zero.
int32_t lineat(const ViewRecord& r, int y) { return r.topline + y / std::max(r.lineheight, 1) + 1; }

// Any negative x gives -1. For example, with firstcolumn 3, charwidth 8 and x 20, the result is 3
// + 20/8 = 5.
int32_t columnat(const ViewRecord& r, int x) {
    return x < 0 ? -1 : r.firstcolumn + x / std::max(r.charwidth, 1);
}

// A direct child of the MDI client must pass unhandled messages to DefMDIChildProc, so that MDI
// activation, sizing and the system menu keep working. A LISTWIN inside a LISTHOST is a plain
// child window and uses DefWindowProc instead.
static LRESULT defaultproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (GetParent(window) == hwndClient) return DefMDIChildProcA(window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

// ---------------------------------------------------------------------------
// Layout

void ViewSetFont(HWND window, ViewRecord& r, HFONT font, COLORREF colour) {
    // When neither the font nor the colour has changed, the call skips the measuring, the relayout
    // and the full repaint.
    if (font == r.font && colour == r.textcolour) return;
    r.font = font;
    r.textcolour = colour;
    HDC dc = GetDC(window);
    // A null font means the stock ANSI_FIXED_FONT, which is also what ViewPaintText selects. The
    // old object is restored before the DC is released.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // Both values are kept at 1 or more because every line and column calculation divides by them.
    r.lineheight = std::max<int32_t>(tm.tmHeight, 1);
    r.charwidth = std::max<int32_t>(tm.tmAveCharWidth, 1);
    // The relayout is sent to the window's own procedure, so a view class that handles
    // VWM_RELAYOUT itself gets its own layout.
    SendMessageA(window, VWM_RELAYOUT, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
}

void ViewClientSize(HWND window, ViewRecord& r) {
    RECT client;
    GetClientRect(window, &client);
    r.clientheight = client.bottom;
    r.clientwidth = client.right;
    // For example, a client 200 pixels high with one header row and lineheight 16 gives (200 - 16)
    // / 16 = 11 lines. A header taller than the client gives 0. Partly visible lines and columns
    // are not counted.
    r.visiblelines = std::max((r.clientheight - r.headerrows * r.lineheight) / r.lineheight, 0);
    r.visiblecolumns = r.clientwidth / r.charwidth;
}

// The scroll bars are worked out on the client area they leave, and each
// is set once: a bar shown or hidden lays the window out again (a frame
// change and a size message), and a relayout that hid both bars and showed
// them again did that four times, at every tiling of the client.
void ViewRelayout(HWND window, ViewRecord& r) {
    // Nested calls, caused by the size messages that bar changes send, return at once. Every exit
    // below clears the flag again.
    if (r.relayout) return;
    r.relayout = 1;
    // With no text block, both ranges are set to zero. The client size and scroll positions are
    // left as they were.
    if (!r.text.base) {
        MoveScrollRange(window, SB_VERT, 0, 0);
        MoveScrollRange(window, SB_HORZ, 0, 0);
        r.relayout = 0;
        return;
    }
    // The client area with neither bar, and the bars' breadths.
    RECT client;
    GetClientRect(window, &client);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    int vbreadth = GetSystemMetrics(SM_CXVSCROLL), hbreadth = GetSystemMetrics(SM_CYHSCROLL);
    // The bars shown now, read from the style bits, are added back to give the client area with
    // neither bar.
    int width = client.right + (style & WS_VSCROLL ? vbreadth : 0);
    int height = client.bottom + (style & WS_HSCROLL ? hbreadth : 0);
    // These use the same formulas as ViewClientSize, but for a given pixel height or width, with
    // negative sizes treated as 0.
    auto lines = [&](int h) { return std::max((std::max(h, 0) - r.headerrows * r.lineheight) / r.lineheight, 0); };
    auto columns = [&](int w) { return std::max(w, 0) / r.charwidth; };
    int32_t visiblelines = lines(height), visiblecolumns = columns(width);
    // Everything fits without bars, so both bars are removed and both scroll positions reset to 0.
    // ViewClientSize then measures the client as it is once the bars are gone.
    if (visiblecolumns >= r.longest && r.linecount <= visiblelines) {
        MoveScrollRange(window, SB_VERT, 0, 0);
        MoveScrollRange(window, SB_HORZ, 0, 0);
        ViewClientSize(window, r);
        r.topline = r.firstcolumn = 0;
        InvalidateRect(window, nullptr, TRUE);
        r.relayout = 0;
        return;
    }
    // A bar that is shown narrows the client area: the vertical bar the
    // columns, the horizontal one the lines, which may call for the
    // vertical bar in turn (and then the columns are fewer too).
    bool vbar = r.linecount > visiblelines;
    // Worked case: with 20 lines and 80 columns free, 19 lines of which the longest has 85
    // columns, vbar starts false (19 <= 20) and hbar is true (85 > 80). If the horizontal bar
    // costs two lines, 19 > 18 turns vbar on as well.
    bool hbar = r.longest > columns(width - (vbar ? vbreadth : 0));
    if (hbar && !vbar) vbar = r.linecount > lines(height - hbreadth);
    visiblelines = lines(height - (hbar ? hbreadth : 0));
    visiblecolumns = columns(width - (vbar ? vbreadth : 0));
    // This keeps the last page full. For example, with linecount 100, visiblelines 30 and topline
    // 80, topline is pulled back to 70, so no blank rows appear after the last line.
    if (r.linecount - r.topline < visiblelines) {
        r.topline = std::max(r.linecount - visiblelines, 0);
        InvalidateRect(window, nullptr, TRUE);
    }
    // This does the same for columns, so the longest line's end sits at the right edge instead of
    // leaving blank columns.
    if (r.longest - r.firstcolumn < visiblecolumns) {
        r.firstcolumn = std::max(r.longest - visiblecolumns, 0);
        InvalidateRect(window, nullptr, TRUE);
    }
    // The top of each range is the count minus what is visible, so the bar's last position shows
    // the last full page.
    MoveScrollRange(window, SB_VERT, 0, std::max(r.linecount - visiblelines, 0));
    MoveScrollRange(window, SB_HORZ, 0, std::max(r.longest - visiblecolumns, 0));
    MoveScrollPos(window, SB_VERT, r.topline);
    MoveScrollPos(window, SB_HORZ, r.firstcolumn);
    // The client is measured only after both bars are set, so visiblelines and visiblecolumns
    // match the real client that scrolllines and scrollcolumns clamp against.
    ViewClientSize(window, r);
    r.relayout = 0;
}

// VWM_TEXTMEASURE passes layout false to refresh the counts without a relayout. The wanted top
// line comes from lparam, which OpenListWindow sends as 0.
static void textready(HWND window, ViewRecord& r, LPARAM wanted, bool layout) {
    TextSize size = measuretext(r.text.text());
    r.longest = size.longest;
    r.linecount = size.lines;
    r.topline = toplinefor(static_cast<int32_t>(wanted));
    if (layout) SendMessageA(window, VWM_RELAYOUT, 0, 0);
}

// ---------------------------------------------------------------------------
// Painting

static COLORREF colourof(const ViewRecord& r, int8_t index) {
    // A negative index means the view's own text colour. Any other value indexes textpalette.
    return index < 0 ? r.textcolour : static_cast<COLORREF>(textpalette[static_cast<std::size_t>(index)]);
}

void ViewPaintText(HWND window, ViewRecord& r, HDC dc, const RECT& area) {
    HGDIOBJ oldfont = SelectObject(dc, r.font ? r.font : GetStockObject(ANSI_FIXED_FONT));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    HBRUSH paper = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    std::string_view text = r.text.text();
    // This is the first text row the paint area touches. For example, with area.top 40, lineheight
    // 16 and one header row, 40/16 - 1 = 1. Rows inside the header clamp to 0 and are never
    // painted here.
    int32_t first = std::max<int32_t>(area.top / r.lineheight - r.headerrows, 0);
    // linestart takes a 1-based line number, the same numbering that lineat returns. Empty text
    // starts at npos, so no rows are drawn.
    std::size_t at = text.empty() ? std::string_view::npos : linestart(text, r.topline + first + 1);
    // The loop stops at the bottom of the paint area, or when there are no more lines.
    for (int32_t row = first + r.headerrows; at != std::string_view::npos && row * r.lineheight < area.bottom; ++row) {
        std::size_t next;
        std::string_view line = linefrom(text, at, next);
        int y = row * r.lineheight, x = 0;
        // linecells drops the columns scrolled off to the left, so cell 0 is drawn at x 0.
        std::vector<Cell> cells = linecells(line, r.firstcolumn);
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t j = i;
            std::string run;
            while (j < cells.size() && cells[j].colour == cells[i].colour) run += cells[j++].ch;
            SetTextColor(dc, colourof(r, cells[i].colour));
            RECT box{x, y, x + static_cast<int>(run.size()) * r.charwidth, y + r.lineheight};
            GridTextOut(dc, x, y, ETO_OPAQUE, &box, run, r.charwidth);
            x = box.right;
            i = j;
        }
        // The rest of the row to the right edge in blanks.
        RECT rest{x, y, area.right, y + r.lineheight};
        if (rest.left < rest.right) FillRect(dc, &rest, paper);
        at = next;
    }
    SelectObject(dc, oldfont);
    // The bar thumbs are re-synchronised with topline and firstcolumn after every paint.
    MoveScrollPos(window, SB_VERT, r.topline);
    MoveScrollPos(window, SB_HORZ, r.firstcolumn);
    // Bit 0 records that the window has painted once. VWM_GOTOLINE only invalidates after that.
    r.paintflags |= 1;
}

// ---------------------------------------------------------------------------
// Scrolling

static void scrolllines(HWND window, ViewRecord& r, int32_t top, bool whole) {
    // For example, with linecount 100 and visiblelines 30, top is kept within 0..70. SB_BOTTOM
    // passes linecount, which becomes 70.
    top = std::clamp(top, 0, std::max(r.linecount - r.visiblelines, 0));
    if (top == r.topline) return;
    // A positive moved value means scrolling up: the pixels move down by moved times lineheight.
    int32_t moved = r.topline - top;
    r.topline = top;
    // With repaintvscroll set, the whole client is repainted without erasing the background,
    // instead of moving the pixels.
    if (r.repaintvscroll) InvalidateRect(window, nullptr, FALSE);
    else if (whole) InvalidateRect(window, nullptr, TRUE);
    else {
        ViewScrolled(window);
        // ScrollWindow shifts the painted pixels, and only the uncovered rows are invalidated for
        // painting.
        ScrollWindow(window, 0, moved * r.lineheight, nullptr, nullptr);
    }
    MoveScrollPos(window, SB_VERT, r.topline);
}

static void scrollcolumns(HWND window, ViewRecord& r, int32_t first, bool whole) {
    // The clamp is to 0..longest minus visiblecolumns, so SB_RIGHT, which passes longest, lands on
    // the last full page.
    first = std::clamp(first, 0, std::max(r.longest - r.visiblecolumns, 0));
    if (first == r.firstcolumn) return;
    int32_t moved = r.firstcolumn - first;
    r.firstcolumn = first;
    if (whole) {
        InvalidateRect(window, nullptr, TRUE);
    } else {
        ViewScrolled(window);
        ScrollWindow(window, moved * r.charwidth, 0, nullptr, nullptr);
        // The strip right of the last whole column shows part of a
        // character that did not move with the rest.
        if (moved == -1 && r.clientwidth % r.charwidth) {
            RECT strip{r.visiblecolumns * r.charwidth - r.charwidth, 0, r.clientwidth, r.clientheight};
            InvalidateRect(window, &strip, TRUE);
        }
    }
    MoveScrollPos(window, SB_HORZ, r.firstcolumn);
}

void ViewVScroll(HWND window, ViewRecord& r, int code, int thumb) {
    // The page is the number of whole text rows below the header, recomputed from clientheight.
    int32_t page = std::max((r.clientheight - r.headerrows * r.lineheight) / r.lineheight, 0);
    switch (code) {
    case SB_LINEUP: scrolllines(window, r, r.topline - 1, false); break;
    case SB_LINEDOWN: scrolllines(window, r, r.topline + 1, false); break;
    case SB_PAGEUP: scrolllines(window, r, r.topline - page, false); break;
    case SB_PAGEDOWN: scrolllines(window, r, r.topline + page, false); break;
    // Only SB_THUMBPOSITION moves the view. SB_THUMBTRACK is not handled, so dragging the thumb
    // scrolls when the thumb is released.
    case SB_THUMBPOSITION: scrolllines(window, r, thumb, true); break;
    case SB_TOP: scrolllines(window, r, 0, true); break;
    case SB_BOTTOM: scrolllines(window, r, r.linecount, true); break;
    // This calls PaintView once the bar's action ends.
    case SB_ENDSCROLL: PaintView(window); break;
    }
}

void ViewHScroll(HWND window, ViewRecord& r, int code, int thumb) {
    // The page is the number of whole columns across the client; the header does not enter into
    // it.
    int32_t page = r.clientwidth / r.charwidth;
    switch (code) {
    case SB_LINELEFT: scrollcolumns(window, r, r.firstcolumn - 1, false); break;
    case SB_LINERIGHT: scrollcolumns(window, r, r.firstcolumn + 1, false); break;
    case SB_PAGELEFT: scrollcolumns(window, r, r.firstcolumn - page, false); break;
    case SB_PAGERIGHT: scrollcolumns(window, r, r.firstcolumn + page, false); break;
    case SB_THUMBPOSITION: scrollcolumns(window, r, thumb, true); break;
    case SB_LEFT: scrollcolumns(window, r, 0, true); break;
    case SB_RIGHT: scrollcolumns(window, r, r.longest, true); break;
    case SB_ENDSCROLL: PaintView(window); break;
    }
}

// The keys that scroll, as the scroll bar's codes.
struct ScrollKey {
    UINT key;
    bool vertical;
    int code;
};
// Home and End scroll vertically. No key maps to a horizontal page.
static const ScrollKey scrollkeys[] = {
    {VK_PRIOR, true, SB_PAGEUP}, {VK_NEXT, true, SB_PAGEDOWN}, {VK_HOME, true, SB_TOP},
    {VK_END, true, SB_BOTTOM},   {VK_UP, true, SB_LINEUP},     {VK_DOWN, true, SB_LINEDOWN},
    {VK_LEFT, false, SB_LINELEFT}, {VK_RIGHT, false, SB_LINERIGHT},
};

// This is a linear search; the first entry with the key wins.
bool scrollkeycode(WPARAM key, bool& vertical, int& code) {
    for (const ScrollKey& k : scrollkeys) {
        if (k.key != key) continue;
        vertical = k.vertical;
        code = k.code;
        return true;
    }
    return false;
}

void ViewKeyDown(HWND window, ViewRecord& r, WPARAM key) {
    // Function keys are offered to DispatchFunctionKey first. When it takes the key, no scrolling
    // happens.
    if (DispatchFunctionKey(key)) return;
    bool vertical;
    int code;
    // The key acts like the bar: its code with thumb 0, then SB_ENDSCROLL, so painting follows at
    // once.
    if (!scrollkeycode(key, vertical, code)) return;
    (vertical ? ViewVScroll : ViewHScroll)(window, r, code, 0);
    (vertical ? ViewVScroll : ViewHScroll)(window, r, SB_ENDSCROLL, 0);
}

// The bar code is in the low word and the thumb position in the high word. The high word is read
// as a signed short.
void ViewScrollInput(HWND window, ViewRecord& r, UINT message, WPARAM wparam) {
    if (message == WM_KEYDOWN) ViewKeyDown(window, r, wparam);
    else (message == WM_VSCROLL ? ViewVScroll : ViewHScroll)(window, r, LOWORD(wparam), static_cast<short>(HIWORD(wparam)));
}

// ---------------------------------------------------------------------------
// Lines through the messages

// A line of any text view, read with the view's own messages.
static std::string readline(HWND window, int32_t n) {
    // The buffer's first two bytes carry its size, which getline reads as the capacity. For
    // example, a length of 10 gives a 12-byte buffer holding 12. The result is cut to the count
    // returned, clamped to 0..12.
    LRESULT length = SendMessageA(window, VWM_GETLINELEN, static_cast<WPARAM>(n), 0);
    // A missing or empty line gives an empty string, and VWM_GETLINE is not sent.
    if (length <= 0) return {};
    std::string line(static_cast<std::size_t>(std::min<LRESULT>(length, 0xFFFF)) + 2, '\0');
    *reinterpret_cast<uint16_t*>(line.data()) = static_cast<uint16_t>(line.size());
    LRESULT got = SendMessageA(window, VWM_GETLINE, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, static_cast<LRESULT>(line.size()))));
    return line;
}

// A null buffer or a record with no text gives 0. Otherwise copyline is limited by the two-byte
// capacity at the start of the buffer.
static LRESULT getline(const ViewRecord& r, WPARAM n, LPARAM buffer) {
    if (!buffer || !r.text.base) return 0;
    uint16_t capacity = *reinterpret_cast<const uint16_t*>(buffer);
    return copyline(r.text.text(), static_cast<int32_t>(n), reinterpret_cast<char*>(buffer), capacity);
}

// ---------------------------------------------------------------------------
// Mouse

// The link or word under a point of a view: what both buttons look at.
struct Pointed {
    std::string link, word;
};
// The line is read through the window's messages, so any view answering them works here. When a
// link is found, the word lookup is skipped; a negative x gives column -1.
static Pointed pointed(HWND window, const ViewRecord& r, int x, int y) {
    std::string line = readline(window, lineat(r, y));
    int32_t column = columnat(r, x);
    Pointed p{linkat(line, column), {}};
    if (p.link.empty()) p.word = wordat(line, column);
    return p;
}

// Links act in list windows and variables windows.
static bool linksact(const ViewRecord& r) { return (r.mode & 1) || (r.mode & 4); }

// The order is: a link goes to LinkAction, or does nothing when links do not act. Otherwise the
// word goes to a symbol popup in symbol-word mode, else to keyword help, library help, and finally
// DefineHint. Each step returns once it has taken the word.
void ListDoubleClick(HWND window, int x, int y, WPARAM keys) {
    ViewRecord* r = viewrecord(window);
    if (!r) return;
    Pointed p = pointed(window, *r, x, y);
    if (!p.link.empty()) {
        if (linksact(*r)) LinkAction(p.link, window, x, y, keys);
        return;
    }
    if (p.word.empty()) return;
    // LIST_SYMBOLS (33) carries this bit (32); LIST_MEMORYMAP (65) does not.
    if (r->mode & LIST_SYMBOLWORDS) {
        if (rensym(p.word.c_str())) OpenAsmPopup(window, x, y, p.word.c_str());
        return;
    }
    if (KeywordHelp(p.word.c_str()) || LibraryHelp(p.word.c_str())) return;
    if (!r->filename.empty() && findfile(r->filename.c_str()))
        DefineHint(window, r->filename.c_str(), p.word.c_str(), true);
}

// The right button starts a drag of a link's name: a function, a file or a
// variable.
static void rightdown(HWND window, const ViewRecord& r, int x, int y) {
    Pointed p = pointed(window, r, x, y);
    if (!p.link.empty()) {
        if (!linksact(r)) return;
        // The drag kind is chosen from the link's first letter: 'E' gives 4, 'F' or 'L' gives 5,
        // 'V' gives 1, and anything else gives 0, which means no drag. The name passed starts
        // after that letter.
        int kind = p.link[0] == 'E' ? 4 : p.link[0] == 'F' || p.link[0] == 'L' ? 5 : p.link[0] == 'V' ? 1 : 0;
        if (kind) BeginDrag(window, kind, p.link.c_str() + 1);
        return;
    }
    if (p.word.empty()) return;
    if (r.mode & LIST_SYMBOLWORDS) {
        if (rensym(p.word.c_str())) OpenAsmPopup(window, x, y, p.word.c_str());
    } else if (!r.filename.empty() && findfile(r.filename.c_str())) {
        DefineHint(window, r.filename.c_str(), p.word.c_str(), false);
    }
}

static void command(HWND window, const ViewRecord& r, int id) {
    // A list kind with both bits set acts as a file list. A kind with neither bit set ignores Save
    // and Print.
    bool functions = r.listkind & LISTKIND_FUNCTIONS, files = r.listkind & LISTKIND_FILES;
    if (id == IDM_CHILD_SAVE && files) SaveFileList();
    else if (id == IDM_CHILD_SAVE && functions) SaveFunctionList();
    else if (id == IDM_CHILD_PRINT && files) PrintFileList();
    else if (id == IDM_CHILD_PRINT && functions) PrintFunctionList();
}

// ---------------------------------------------------------------------------
// The window

LRESULT CALLBACK ListWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The record is null during creation, because WM_CREATE and the first WM_SIZE come before
    // CreateListWindow attaches it, and also after WM_DESTROY. That is why each handler checks it.
    ViewRecord* r = viewrecord(window);
    switch (message) {
    case WM_CREATE:
        // Both bars start with an empty range until text is laid out.
        SetScrollRange(window, SB_VERT, 0, 0, FALSE);
        SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
        break;
    case WM_DESTROY:
        MDIUpdate();
        // The window word is cleared before the delete, so any later message sees no record rather
        // than freed memory.
        SetWindowLongPtrA(window, 0, 0);
        delete r;
        break;
    case WM_SIZE:
        if (r) ViewRelayout(window, *r);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (r) ViewPaintText(window, *r, dc, ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    // Paints the whole client into the DC passed in wparam, not just an invalid region.
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(window, &client);
        if (r) ViewPaintText(window, *r, reinterpret_cast<HDC>(wparam), client);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_KEYDOWN:
        if (r) ViewScrollInput(window, *r, message, wparam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The coordinates are cast to short so points left of or above the client keep their
        // negative sign. ListDoubleClick looks up the record itself.
        ListDoubleClick(window, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), wparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (r) rightdown(window, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    // Single clicks and releases are taken here and not passed to the default procedure.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (r && (id == IDM_CHILD_SAVE || id == IDM_CHILD_PRINT)) {
            command(window, *r, id);
            return 0;
        }
        // Command ids 920 to 939 and 941 to 943 go to AsmSymbolCommand; 940 falls through to the
        // default procedure.
        if ((id >= 920 && id <= 939) || (id >= 941 && id <= 943)) {
            AsmSymbolCommand(window, id);
            return 0;
        }
        break;
    }
    case VWM_GETLINELEN:
        // A window with no text answers 0, which makes readline return an empty line without
        // asking for its text.
        return r && r->text.base ? static_cast<LRESULT>(textline(r->text.text(), static_cast<int32_t>(wparam)).size()) : 0;
    case VWM_GETLINE:
        return r ? getline(*r, wparam, lparam) : 0;
    case VWM_TEXTREADY:
    case VWM_TEXTMEASURE:
        // Both messages measure the text; only VWM_TEXTREADY also relays out.
        if (r) textready(window, *r, lparam, message == VWM_TEXTREADY);
        return 0;
    case VWM_GOTOLINE:
        if (r) {
            // The line index comes in lparam and is clamped the same way as in scrolllines. Unlike
            // scrolling, nothing is moved until the window repaints, and it is only invalidated
            // once it has painted.
            r->topline = std::clamp<int32_t>(static_cast<int32_t>(lparam), 0, std::max(r->linecount - r->visiblelines, 0));
            MoveScrollPos(window, SB_VERT, r->topline);
            if (r->paintflags & 1) InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case VWM_SETFONT:
        if (r) ViewSetFont(window, *r, reinterpret_cast<HFONT>(wparam), static_cast<COLORREF>(lparam));
        return 0;
    case VWM_REDRAW:
        if (r) {
            // Paints the whole client at once through a window DC, without waiting for WM_PAINT.
            HDC dc = GetDC(window);
            RECT client;
            GetClientRect(window, &client);
            ViewPaintText(window, *r, dc, client);
            ReleaseDC(window, dc);
        }
        return 0;
    case VWM_RELAYOUT:
        if (r) ViewRelayout(window, *r);
        return 0;
    // Typed characters are ignored; list text is read-only.
    case VWM_CHAR:
        return 0;
    case VWM_PUTLINE:
        // The line is written into the buffer without remeasuring or repainting; the sender must
        // follow it with VWM_TEXTMEASURE or VWM_TEXTREADY if the sizes change.
        if (r && r->text.base && lparam) {
            const auto* put = reinterpret_cast<const LinePut*>(lparam);
            return putline(r->text.base, r->text.used, static_cast<int32_t>(wparam), {put->text, put->length});
        }
        return 0;
    }
    return defaultproc(window, message, wparam, lparam);
}

bool RegisterListClass() {
    // Registration fails if the menu cannot be loaded. CS_DBLCLKS is what makes WM_LBUTTONDBLCLK
    // arrive.
    listmenu = LoadMenuA(hinst, "GENERIC_MENU2");
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "LISTIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "LISTWIN";
    return listmenu && RegisterClassA(&wc) != 0;
}

void UnregisterListClass() {
    // The list windows are closed first, so none of their hosts still holds the menu when it is
    // destroyed or uses the class when it is unregistered.
    CloseListWindows();
    if (listmenu) DestroyMenu(listmenu);
    listmenu = nullptr;
    UnregisterClassA("LISTWIN", hinst);
}

// This registers the same window layout as the list class: one window word for the record.
bool RegisterViewClass(const char* name, WNDPROC proc, const char* icon, UINT style, HBRUSH background) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = icon ? LoadIconA(hinst, icon) : LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background ? background : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

static HWND mdicreate(const char* classname, const char* title, DWORD style) {
    return CreateMdiChild(classname, title, style, nullptr);
}

static void mdidestroy(HWND child) {
    // Destruction goes through the MDI client, so MDI keeps its own list of children and its
    // activation correct.
    if (child && hwndClient) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
}

HWND CreateListWindow(const char* title, uint16_t mode, uint16_t listkind, const char* filename) {
    if (!hwndClient) return nullptr;
    HWND host = nullptr, list = nullptr;
    // A hosted list is a LISTWIN child placed below the host's menu bar, with only a vertical bar.
    // A list with any other mode is itself the MDI child.
    if (mode == LIST_HOSTED) {
        host = mdicreate("LISTHOST", title, 0);
        if (!host) return nullptr;
        RECT client;
        GetClientRect(host, &client);
        int bar = childmenuheight();
        list = CreateWindowA("LISTWIN", "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_VISIBLE, 0, bar, client.right,
                             client.bottom - bar, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(LISTID)), hinst,
                             nullptr);
        // The menu is attached only when the list was created. Either failure destroys the host,
        // which also destroys a list child already made.
        HWND menubar = list ? AttachChildMenu(host, listmenu) : nullptr;
        if (!menubar) {
            mdidestroy(host);
            return nullptr;
        }
        sethostwindows(host, menubar, list);
    } else {
        list = mdicreate("LISTWIN", title, WS_VSCROLL | WS_HSCROLL);
        if (!list) return nullptr;
    }
    // When the record cannot be allocated, the outer window is destroyed so no window is left
    // without a record.
    auto* r = new (std::nothrow) ViewRecord;
    if (!r) {
        mdidestroy(host ? host : list);
        return nullptr;
    }
    r->mode = mode;
    r->listkind = listkind;
    if (mode == LIST_HOSTED && filename) r->filename = filename;
    SetWindowLongPtrA(list, 0, reinterpret_cast<LONG_PTR>(r));
    // This runs while lineheight and charwidth are still 1. The VWM_SETFONT below measures the
    // font and relays out with the real metrics.
    ViewClientSize(list, *r);
    SendMessageA(list, VWM_SETFONT, reinterpret_cast<WPARAM>(fonts[FONT_BROWSER].font),
                 static_cast<LPARAM>(fonts[FONT_BROWSER].textcolour));
    // Only a host is shown and activated here. A bare list is left for OpenListWindow to show
    // after filling.
    if (host) {
        ShowWindow(host, SW_SHOW);
        PaintView(host);
        SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(host), 0);
    }
    return list;
}

HWND OpenListWindow(const char* title, uint16_t mode, uint16_t listkind, const char* filename, const char* what,
                    const char* kind, const std::function<bool(TextBuf&)>& fill) {
    HWND list = CreateListWindow(title, mode, listkind, filename);
    if (!list) {
        dberror({"Can't create window for ", what});
        return nullptr;
    }
    // The fill writes into the new record's buffer. When it fails, the half-made window is
    // destroyed and null is returned.
    if (!fill(viewrecord(list)->text)) {
        dberror({"Not Enough Memory for ", kind, " Browsing"});
        DestroyListWindow(list);
        return nullptr;
    }
    // lparam 0 asks textready for a top line of toplinefor(0), then the window relays out.
    SendMessageA(list, VWM_TEXTREADY, 0, 0);
    InvalidateRect(list, nullptr, TRUE);
    ShowWindow(list, SW_SHOW);
    PaintView(list);
    return list;
}

void DestroyListWindow(HWND list) {
    if (!list || !IsWindow(list)) return;
    HWND parent = GetParent(list);
    // A bare list is its own MDI child. A hosted list's parent is the host, and destroying the
    // host removes the list with it.
    mdidestroy(parent == hwndClient ? list : parent);
}

void CloseListWindows() {
    if (!hwndClient) return;
    // The hold object lives until the function returns, so it covers every destroy below.
    TilingHold hold;
    std::vector<HWND> lists;
    // EnumChildWindows also walks grandchildren, so hosted LISTWINs are found inside their hosts.
    // The windows are only collected here and destroyed after the walk ends.
    EnumChildWindows(
        hwndClient,
        [](HWND window, LPARAM found) -> BOOL {
            // A 16-byte buffer is enough for "LISTWIN". A longer class name is cut short and so
            // cannot match.
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "LISTWIN") reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&lists));
    for (HWND list : lists) DestroyListWindow(list);
}

}  // namespace vy
