/*
 * The Win32 side of the performance and chronology windows. A frame command opens one through
 * openperf: CreatePerfWindow makes the PerfRecord, the host and the work window and measures the
 * font; filltext has perf_text fill the record's text; VWM_TEXTREADY sizes the scroll range; paint
 * then walks the text line by line, putting each character in one grid cell and turning each bar
 * record into a red rectangle. The menus, brush, pen and the screen-derived widths are made once
 * in RegisterPerfClass and shared by every window. Each record sits at window long 0 and is
 * deleted on WM_DESTROY.
 */
#include "debugger/analysis/perf_window.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "debugger/analysis/report_file.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/plugin_exports.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "debugger/views/list_text.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

// The one class name used to register, create, close and unregister these windows.
constexpr const char* PERFCLASS = "PERFWIN";

// Made at registration, kept until unregistration.
static HMENU perfmenu, chronmenu;   // "VYRFUNCPERF", "VYRCHRON"
static HBRUSH redbrush;
static HPEN dottedpen;
static int32_t barbase, chartwidth;   // a quarter and a half of the screen width
// UnregisterPerfClass unregisters the class only when this is set.
static bool perfregistered;

// New whole-application windows open in this view; PerfCommand sets it, and open windows keep
// their own view.
uint16_t perfviewmode = PERF_BYFILE;

// Null for a null window, or once WM_DESTROY has cleared the slot.
PerfRecord* perfrecord(HWND work) {
    return work ? reinterpret_cast<PerfRecord*>(GetWindowLongPtrA(work, 0)) : nullptr;
}

// ---------------------------------------------------------------------------
// Messages to the user

// The function pop-up: the coloured box, titled with the function.
static void functionbox(const char* title, const std::string& text) { ClrMessage(hwndFrame, false, false, title, {text}); }

// The filter holds description and pattern pairs separated by NULs.
static void SavePerf(const char* filename, uint16_t view) {
    SaveReport("Save Performance Data", "Perf Files(*.prf)\0*.prf\0All Files(*.*)\0*.*\0", perfreport(filename, view));
}

static void SaveChronology(const char* name, uint16_t report) {
    SaveReport("Save Chronology Data", "Chronology Files(*.chr)\0*.chr\0All Files(*.*)\0*.*\0",
               chronreport(name, report));
}

// ---------------------------------------------------------------------------
// Measuring

static void measuremetrics(HWND work, PerfRecord& r) {
    // The window's font, or the fixed stock font, is selected only for as long as it takes to read
    // its metrics.
    HDC dc = GetDC(work);
    HGDIOBJ old = SelectObject(dc, r.view.font ? r.view.font : GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(work, dc);
    // The floor of 1 keeps the later divisions by character width and line height from dividing by
    // zero.
    r.view.charwidth = r.metrics.charwidth = std::max<int32_t>(tm.tmAveCharWidth, 1);
    r.view.lineheight = r.metrics.lineheight = std::max<int32_t>(tm.tmHeight, 1);
    // The bar width starts from barbase * 4, about the full screen width: 1366 gives 341 * 4 =
    // 1364.
    r.metrics.barwidth = barwidthfor(barbase * 4, r.metrics.charwidth);
    r.metrics.chartwidth = chartwidth;
}

// The text's columns and lines, and the graphics' columns; then the
// re-layout, so that the scroll bars fit the new text.
static void textready(HWND work, PerfRecord& r, LPARAM wanted) {
    TextSize size = measuretext(r.view.text.text());
    // Taking the larger width lets the horizontal scroll reach the bars even when every text line
    // is short.
    r.view.longest = std::max(size.longest, graphcolumns(twobarlayout(r.flags), r.perf.namewidth, r.metrics));
    r.view.linecount = size.lines;
    r.view.topline = toplinefor(static_cast<int32_t>(wanted));
    ViewRelayout(work, r.view);
}

// ---------------------------------------------------------------------------
// Painting

static void fill(HDC dc, int32_t x, int32_t y, int32_t length, int32_t height) {
    // Zero or negative bars draw nothing.
    if (length <= 0 || height <= 0) return;
    RECT bar{x, y, x + length, y + height};
    FillRect(dc, &bar, redbrush);
}

static void line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Characters go at the current position, one cell of the grid each
// whatever the font's own advances, so that the text lines up with the
// bars placed by columns.
static void blanks(HDC dc, int32_t& column, int32_t upto, int32_t firstcolumn, int32_t cellwidth) {
    // Columns left of the first shown column are counted but not drawn, so horizontal scrolling
    // keeps the grid aligned.
    for (; column < upto; ++column)
        if (column >= firstcolumn) GridTextOut(dc, 0, 0, 0, nullptr, " ", cellwidth);
}

// One line of the text at row y.
static void paintline(HDC dc, const PerfRecord& r, std::string_view text, int32_t y, const RECT& area) {
    const ViewRecord& v = r.view;
    int32_t cw = v.charwidth, lh = v.lineheight;
    // x0 is the pixel where the bars begin: name width 20, first column 5 and cells of 8 give 120.
    int32_t x0 = (r.perf.namewidth - v.firstcolumn) * cw;
    int32_t column = 0, chartright = -1;
    bool bars = false, chart = false;
    MoveToEx(dc, 0, y, nullptr);
    SetTextColor(dc, v.textcolour);
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        // A code sequence is consumed whole: a two-byte colour code changes the text colour, and a
        // graph code is read as a bar record.
        if (std::size_t k = codelength(text, i)) {
            if (c == LT_COLOUR && k == 2)
                SetTextColor(dc, textpalette[static_cast<std::size_t>(paletteindex(static_cast<uint8_t>(text[i + 1])))]);
            if (c == LT_GRAPH) {
                // The first bar on a line pads the text out to the name column, so the bar slot
                // starts there.
                if (!bars) blanks(dc, column, r.perf.namewidth, v.firstcolumn, cw);
                bars = true;
                BarRecord b = readbar(text, i);
                POINT at;
                GetCurrentPositionEx(dc, &at);
                if (b.letter == 'C' || b.letter == 'Y') {
                    bool calls = b.letter == 'C';
                    // The calls bar starts at x0; the cycles bar starts three cells plus one bar
                    // width further right. With cells of 8 and a bar width of 300 it starts at x0
                    // + 324.
                    int32_t x = calls ? x0 : x0 + 3 * cw + r.metrics.barwidth;
                    // Each bar is scaled against the shown total of its own kind.
                    uint32_t total = calls ? r.perf.showncalls : r.perf.showncycles;
                    fill(dc, x, y + 1, barlength(b.value, r.metrics.barwidth, total), lh - 2);
                    MoveToEx(dc, at.x + r.metrics.barwidth, y, nullptr);
                } else if (b.letter == 'H') {
                    // The chart bar places its value and exit on the chartstart..chartend span,
                    // scaled to chartwidth pixels; chartright keeps the rightmost bar end.
                    ChartBar bar = chartbar(b.value, b.exit, r.perf.chartstart, r.perf.chartend, r.metrics.chartwidth);
                    fill(dc, x0 + bar.x, y + 1, bar.length, lh - 2);
                    chartright = std::max(chartright, x0 + bar.x + bar.length);
                    chart = true;
                    MoveToEx(dc, x0 + r.metrics.chartwidth, y, nullptr);
                }
            }
            i += k;
            continue;
        }
        ++i;
        // LF is consumed and ends the line.
        if (c == LT_LF) break;
        if (c == LT_TAB) {
            // With a tab width of 8, column 13 pads to 16.
            blanks(dc, column, (column / LISTTABWIDTH + 1) * LISTTABWIDTH, v.firstcolumn, cw);
        } else {
            if (column >= v.firstcolumn) GridTextOut(dc, 0, 0, 0, nullptr, std::string_view(&c, 1), cw);
            ++column;
        }
    }
    // With a chart, the blank fill starts at the bar's right end, and the frame lines are drawn
    // afterwards across the full chart width.
    if (chart) MoveToEx(dc, chartright, y, nullptr);
    POINT end;
    GetCurrentPositionEx(dc, &end);
    RECT rest{end.x, y, area.right, y + lh};
    // Text cells cover only their own cells, so the rest of the row is whitened to clear earlier
    // paints.
    if (rest.left < rest.right) FillRect(dc, &rest, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (chart) {
        line(dc, x0, y + 1, x0 + r.metrics.chartwidth - 1, y + 1);
        line(dc, x0, y + lh - 1, x0 + r.metrics.chartwidth - 1, y + lh - 1);
    }
}

// The two bars' scale: a solid axis and ten dotted tenths each, below the
// four header lines.
static void scalelines(HDC dc, const PerfRecord& r) {
    const ViewRecord& v = r.view;
    int32_t top = v.topline < 4 ? (4 - v.topline) * v.lineheight : 0;
    int32_t bottom = std::min(v.clientheight, (v.linecount - v.topline) * v.lineheight);
    if (bottom <= top) return;
    int32_t x0 = (r.perf.namewidth - v.firstcolumn) * v.charwidth;
    // These two left edges are the ones paintline uses for the calls bar and the cycles bar.
    for (int32_t left : {x0, x0 + 3 * v.charwidth + r.metrics.barwidth}) {
        if (left >= 0) line(dc, left, top, left, bottom);
        // The dots only: the gaps leave the bars under them as they are.
        int oldmode = SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, dottedpen);
        for (int32_t tenth = 1; tenth <= 10; ++tenth) {
            // With a bar width of 300, the dots fall 30, 60 … 300 pixels past each axis.
            int32_t x = left + tenth * r.metrics.barwidth / 10;
            if (x >= 0) line(dc, x, top, x, bottom);
        }
        SelectObject(dc, old);
        SetBkMode(dc, oldmode);
    }
}

static void paint(HWND work, PerfRecord& r, HDC dc, const RECT& area) {
    ViewRecord& v = r.view;
    std::string_view text = v.text.text();
    if (text.empty()) return;
    v.paintflags |= 1;
    HGDIOBJ oldfont = SelectObject(dc, v.font ? v.font : GetStockObject(ANSI_FIXED_FONT));
    // TA_UPDATECP makes each text output advance the current position, which paintline reads and
    // moves.
    UINT oldalign = SetTextAlign(dc, TA_UPDATECP);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    int32_t first = area.top / v.lineheight;
    // Rows count from the top of the update area. The +1 gives the same one-based line number that
    // doubleclick sends with VWM_GETLINE.
    std::size_t at = linestart(text, v.topline + first + 1);
    for (int32_t row = first; at != std::string_view::npos && row * v.lineheight < area.bottom; ++row) {
        // The whole line with its bars: linefrom finds where the next begins.
        std::size_t next;
        linefrom(text, at, next);
        std::size_t end = next == std::string_view::npos ? text.size() : next;
        paintline(dc, r, text.substr(at, end - at), row * v.lineheight, area);
        at = next;
    }
    SetTextAlign(dc, oldalign);
    SelectObject(dc, oldfont);
    // The scale is drawn after the text, so it lies over the bars.
    if (twobarlayout(r.flags)) scalelines(dc, r);
    MoveScrollPos(work, SB_VERT, v.topline);
    MoveScrollPos(work, SB_HORZ, v.firstcolumn);
}

// ---------------------------------------------------------------------------
// The windows' texts

// Fills a window's text anew for its view (or the chronology); false when
// no text could be had, reported, and the window closed.
static bool filltext(HWND work, PerfRecord& r) {
    // Flags with none of the low three bits set mean a chronology window.
    bool chron = !twobarlayout(r.flags);
    if (!TextBufOpen(r.view.text)) {
        dberror({chron ? "Not Enough memory Function Chronology" : "Not Enough memory for Perf Analysis"});
        // On false the window is gone, so callers return at once.
        DestroyWorkWindow(work);
        return false;
    }
    if (chron) fillchron(r.view.text, r.perf);
    else fillperf(r.view.text, r.perf, r.metrics.barwidth / std::max(r.metrics.charwidth, 1));
    return true;
}

// The view and the file are set before filltext because fillperf reads them; VWM_TEXTREADY with
// lparam 0 sizes the text before the first paint.
static HWND openperf(const char* title, uint16_t flags, uint16_t view, FileRec* file) {
    HWND work = CreatePerfWindow(title, PERF_KIND, flags);
    PerfRecord* r = perfrecord(work);
    if (!r) return nullptr;
    r->perf.view = view;
    r->perf.file = file;
    if (!filltext(work, *r)) return nullptr;
    SendMessageA(work, VWM_TEXTREADY, 0, 0);
    InvalidateRect(work, nullptr, TRUE);
    ShowWindow(work, SW_SHOW);
    PaintView(work);
    return work;
}

static void PerfAppWindow() { openperf("Performance Analysis", PERF_WHOLE, perfviewmode, nullptr); }

static void PerfFileWindow(const char* name) {
    FileRec* file = findfile(name);
    // An unknown name does nothing. A one-file window always opens by file.
    if (!file) return;
    std::string title = std::string(name) + " Performance Analysis ";
    openperf(title.c_str(), PERF_ONEFILE, PERF_BYFILE, file);
}

static void ChronologyWindow() {
    // Without the cycle counter (timeptr), no chronology window is made.
    if (!timeptr) {
        dberror({"Timing not Available"});
        return;
    }
    openperf("Function Chronology", PERF_CHRON, PERF_BYFILE, nullptr);
}

// Refresh (1003) keeps the view, 1010-1012 choose another; a chronology
// window is rebuilt as a chronology.
static void RefreshPerfWindow(HWND work, PerfRecord& r, int id) {
    // Only two-bar windows take a new view id; a chronology window rebuilds as before.
    if (id != IDM_WORK_REFRESH && twobarlayout(r.flags)) r.perf.view = static_cast<uint16_t>(id);
    if (!filltext(work, r)) return;
    // VWM_TEXTMEASURE with lparam 0 re-runs textready, which also recomputes the top line.
    SendMessageA(work, VWM_TEXTMEASURE, 0, 0);
    InvalidateRect(work, nullptr, TRUE);
}

static void savewindow(const PerfRecord& r) {
    // The save follows the window's kind: the whole application in its view, its own file, or the
    // full chronology. A one-file record without a file saves nothing.
    if (r.flags & PERF_WHOLE) SavePerf(nullptr, r.perf.view);
    else if (r.flags & PERF_ONEFILE && r.perf.file) SavePerf(r.perf.file->name, r.perf.view);
    else if (r.flags & PERF_CHRON) SaveChronology(nullptr, CHRON_FULL);
}

static void PerfPopup(const char* name) {
    if (const FuncRec* fn = findfunc(name)) functionbox(name, perfpopuptext(fn));
}

// ---------------------------------------------------------------------------
// Lines and links

static void doubleclick(HWND work, const PerfRecord& r, int x, int y) {
    char buffer[1026];
    *reinterpret_cast<uint16_t*>(buffer) = 1024;
    WPARAM n = static_cast<WPARAM>(r.view.topline + y / std::max(r.view.lineheight, 1) + 1);
    LRESULT got = SendMessageA(work, VWM_GETLINE, n, reinterpret_cast<LPARAM>(buffer));
    if (got <= 0) return;
    std::string link = linkatpixel(std::string_view(buffer, static_cast<std::size_t>(got)), r.view.firstcolumn, x,
                                   r.view.charwidth);
    // A link is a kind letter and a name: 'E' opens the function pop-up and 'F' a file window.
    // Anything shorter than two characters is ignored.
    if (link.size() < 2) return;
    std::string name = link.substr(1);
    if (link[0] == 'E') PerfPopup(name.c_str());
    else if (link[0] == 'F') PerfFileWindow(name.c_str());
}

// ---------------------------------------------------------------------------
// The window

static void paintperf(HWND work, HDC dc, const RECT& area) {
    if (PerfRecord* r = perfrecord(work)) paint(work, *r, dc, area);
}

static LRESULT CALLBACK PerfWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    PerfRecord* r = perfrecord(work);
    LRESULT result;
    // The shared view messages are handled first. After a font change, only the character width
    // and the line height are copied into the bar metrics.
    if (WorkWindowMessage(work, r ? &r->view : nullptr, paintperf, message, wparam, lparam, result)) {
        // The bars' geometry follows the font.
        if (message == VWM_SETFONT && r) {
            r->metrics.charwidth = r->view.charwidth;
            r->metrics.lineheight = r->view.lineheight;
        }
        return result;
    }
    switch (message) {
    case WM_DESTROY:
        // The slot is cleared before the delete, so any later message gets a null record.
        SetWindowLongPtrA(work, 0, 0);
        delete r;
        return 0;
    case WM_LBUTTONDBLCLK:
        if (r) doubleclick(work, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (!r) break;
        // Refresh and the three view ids rebuild the text, and save writes a report. IDM_NOTHING
        // is swallowed; any other id goes to the default procedure.
        if (id == IDM_WORK_REFRESH || (id >= PERF_BYFILE && id <= PERF_BYTIME)) RefreshPerfWindow(work, *r, id);
        else if (id == IDM_WORK_SAVE) savewindow(*r);
        else if (id != IDM_NOTHING) break;
        return 0;
    }
    case VWM_TEXTREADY:
    case VWM_TEXTMEASURE:
        if (r) textready(work, *r, lparam);
        return 0;
    // VWM_REDRAW paints the whole client area at once, outside WM_PAINT.
    case VWM_REDRAW:
        if (r) {
            HDC dc = GetDC(work);
            RECT client;
            GetClientRect(work, &client);
            paint(work, *r, dc, client);
            ReleaseDC(work, dc);
        }
        return 0;
    }
    return DefMDIChildProcA(work, message, wparam, lparam);
}

bool RegisterPerfClass() {
    perfmenu = LoadMenuA(hinst, "VYRFUNCPERF");
    chronmenu = LoadMenuA(hinst, "VYRCHRON");
    redbrush = CreateSolidBrush(RGB(255, 0, 0));
    dottedpen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    int screen = GetSystemMetrics(SM_CXSCREEN);
    // A 1920-pixel screen gives barbase 480 and a chart width of 960.
    barbase = screen / 4;
    chartwidth = screen / 2;
    // Success needs every resource; UnregisterPerfClass checks each one, so partial ones are freed
    // too.
    perfregistered = perfmenu && chronmenu && redbrush && dottedpen && RegisterWorkClass(PERFCLASS, PerfWndProc, "STATIcon");
    return perfregistered;
}

void UnregisterPerfClass() {
    // The windows close first, so none still uses the menus, brush or pen destroyed below.
    ClosePerfWindows();
    for (HMENU* menu : {&perfmenu, &chronmenu}) {
        if (*menu) DestroyMenu(*menu);
        *menu = nullptr;
    }
    if (redbrush) DeleteObject(redbrush);
    if (dottedpen) DeleteObject(dottedpen);
    redbrush = nullptr;
    dottedpen = nullptr;
    if (perfregistered) UnregisterClassA(PERFCLASS, hinst);
    perfregistered = false;
}

HWND CreatePerfWindow(const char* title, uint16_t kind, uint16_t flags) {
    if (!hwndClient) return nullptr;
    auto* r = new (std::nothrow) PerfRecord;
    if (!r) {
        dberror({"Not enough memory to Create Window"});
        return nullptr;
    }
    r->kind = kind;
    r->flags = flags;
    // The menu bar follows the layout: two bars get the performance menu, else the chronology
    // menu.
    HWND work = CreateWorkWindow("PERFHOST", PERFCLASS, WS_BORDER | WS_VSCROLL, title,
                                 twobarlayout(flags) ? perfmenu : chronmenu, &r->view);
    if (!work) {
        // The record belongs to the window only once the window exists; on failure it is freed
        // here.
        delete r;
        return nullptr;
    }
    // Measuring needs the window's DC, so it follows creation.
    measuremetrics(work, *r);
    return work;
}

void ClosePerfWindows() { CloseWorkWindows(PERFCLASS); }

// ---------------------------------------------------------------------------
// Frame commands

LRESULT PerfCommand(HWND, int id) {
    switch (id) {
    case PERF_BYFILE:
    case PERF_BYCALLS:
    case PERF_BYTIME:
        perfviewmode = static_cast<uint16_t>(id);
        // The three view items are checked like radio buttons on the frame's menu.
        for (int item = PERF_BYFILE; item <= PERF_BYTIME; ++item)
            CheckMenuItem(GetMenu(hwndFrame), static_cast<UINT>(item),
                          MF_BYCOMMAND | (item == id ? MF_CHECKED : MF_UNCHECKED));
        break;
    case IDM_PERF_VIEW: PerfAppWindow(); break;
    case IDM_PERF_ZERO: ZeroPerf(); break;
    case IDM_SAVE_PERF_BYFILE: SavePerf(nullptr, PERF_BYFILE); break;
    case IDM_SAVE_PERF_BYCALLS: SavePerf(nullptr, PERF_BYCALLS); break;
    case IDM_SAVE_PERF_BYTIME: SavePerf(nullptr, PERF_BYTIME); break;
    case IDM_SAVE_PERF_FILE_BYCALLS:
    case IDM_SAVE_PERF_FILE_BYTIME: {
        std::string file = BrowsedName("FILEBROWSER", FileBrowserDlgProc);
        // An empty name from the browser saves nothing.
        if (!file.empty()) SavePerf(file.c_str(), id == IDM_SAVE_PERF_FILE_BYCALLS ? PERF_BYCALLS : PERF_BYTIME);
        break;
    }
    }
    return 0;
}

LRESULT ChronCommand(HWND, int id) {
    switch (id) {
    case IDM_CHRON_VIEW: ChronologyWindow(); break;
    case IDM_SAVE_CHRON_FULL: SaveChronology(nullptr, CHRON_FULL); break;
    case IDM_SAVE_CHRON_FILE: {
        std::string file = BrowsedName("FILEBROWSER", FileBrowserDlgProc);
        // An empty name saves nothing.
        if (!file.empty()) SaveChronology(file.c_str(), CHRON_FILE);
        break;
    }
    case IDM_SAVE_CHRON_FUNCTION: {
        std::string function = BrowsedName("FUNCBROWSER", FuncBrowserDlgProc);
        // An empty name saves nothing.
        if (!function.empty()) SaveChronology(function.c_str(), CHRON_FUNCTION);
        break;
    }
    }
    return 0;
}

}  // namespace vy
