/*
 * Makes and runs the report work windows. CreateReportWindow sets the view's header rows and makes
 * the host and work window, and reportrecord reads the record back from the work window's first
 * extra slot. WM_DESTROY clears that slot and deletes the record. ReportWndProc passes each
 * message first to WorkWindowMessage with paintreport as the painter, then handles the rest: menu
 * commands go to the class's functions, line messages return TAB-expanded lines, and text messages
 * re-measure the view and lay it out again. All classes share one menu handle through a use count.
 */
#include "debugger/analysis/report_window.h"

#include <algorithm>
#include <string_view>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/report_lines.h"
#include "debugger/analysis/work_window.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/views/list_text.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

static HMENU genericmenu;   // "GENERIC_MENU1": Save 118, Refresh 119, Print 121
static int menuusers;

HMENU reportmenu() {
    // The menu is loaded again after the last release destroyed it; a failed load counts no user
    // and returns null.
    if (!genericmenu) genericmenu = LoadMenuA(hinst, "GENERIC_MENU1");
    if (genericmenu) ++menuusers;
    return genericmenu;
}

void releasereportmenu() {
    // With no users left a release does nothing, so the count never drops below 0 and a shared
    // menu is not destroyed early.
    if (menuusers > 0 && --menuusers == 0 && genericmenu) {
        DestroyMenu(genericmenu);
        genericmenu = nullptr;
    }
}

ReportRecord* reportrecord(HWND work) {
    // Null for a null window, and null after WM_DESTROY has cleared the slot.
    return work ? reinterpret_cast<ReportRecord*>(GetWindowLongPtrA(work, 0)) : nullptr;
}

HWND CreateReportWindow(const ReportClass& c, const char* title, HMENU menu, ReportRecord* record) {
    record->view.headerrows = c.headerrows;
    record->view.repaintvscroll = true;
    HWND work = CreateWorkWindow(c.hostclass, c.workclass, WS_BORDER | WS_VSCROLL, title, menu, &record->view);
    // On a null return the record is already deleted; otherwise WM_DESTROY deletes it later.
    if (!work) delete record;
    return work;
}

void ShowReportText(HWND work) {
    SendMessageA(work, VWM_TEXTREADY, 0, 0);
    InvalidateRect(work, nullptr, TRUE);
    ShowWindow(work, SW_SHOWNA);
    PaintView(work);
}

// Each line is measured with the digits of its own number and 1 more.
static void measure(ViewRecord& v, LPARAM wanted) {
    std::string_view text = v.text.text();
    int32_t lines = 0, longest = 0;
    // An empty text starts at npos and counts no line; the loop ends when linefrom gives npos as
    // the next start.
    for (std::size_t at = text.empty() ? std::string_view::npos : 0, next; at != std::string_view::npos; at = next) {
        std::string_view line = linefrom(text, at, next);
        ++lines;
        longest = std::max(longest, measuredwidth(measuretext(line).longest, lines));
    }
    v.longest = longest;
    v.linecount = std::max(measuretext(text).lines, 1);
    v.topline = toplinefor(static_cast<int32_t>(wanted));
}

// The fixed rows above the text: their lines, scrolled sideways only.
static void paintheader(const ReportRecord& r, HDC dc, const RECT& area) {
    const ViewRecord& v = r.view;
    // An area that starts below the fixed rows needs no header: with 3 rows of 16 pixels, any area
    // whose top is 48 or more.
    if (area.top >= v.headerrows * v.lineheight) return;
    HGDIOBJ oldfont = SelectObject(dc, v.font ? v.font : GetStockObject(ANSI_FIXED_FONT));
    SetTextColor(dc, v.textcolour);
    SetBkColor(dc, RGB(255, 255, 255));
    // The header's rows are its LF-ended lines, its CRs not shown.
    std::string_view header = COVER_HEADER;
    for (int32_t row = 0; row < v.headerrows; ++row) {
        // When the header has fewer lines than rows, find gives npos, the view empties, and the
        // later rows come out blank.
        std::size_t end = std::min(header.find('\n'), header.size());
        std::string line(header.substr(0, end));
        header.remove_prefix(std::min(end + 1, header.size()));
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        std::string shown = static_cast<int32_t>(line.size()) > v.firstcolumn ? line.substr(v.firstcolumn) : "";
        // Each row is cleared to the wider of the repaint area and the client width, so no old
        // text stays past a shorter line.
        RECT rowrect{0, row * v.lineheight, std::max<LONG>(area.right, v.clientwidth), (row + 1) * v.lineheight};
        FillRect(dc, &rowrect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        GridTextOut(dc, 0, row * v.lineheight, 0, nullptr, shown, v.charwidth);
    }
    SelectObject(dc, oldfont);
}

static void paint(HWND work, ReportRecord& r, HDC dc, const RECT& area) {
    if (!r.view.text.base) return;
    if (r.view.headerrows) paintheader(r, dc, area);
    ViewPaintText(work, r.view, dc, area);
}

// A line with its TABs expanded, copied into the caller's buffer.
static LRESULT tabline(const ViewRecord& v, WPARAM n, LPARAM buffer) {
    if (!v.text.base || static_cast<int32_t>(n) <= 0) return 0;
    std::string line = tabexpanded(plaintext(textline(v.text.text(), static_cast<int32_t>(n))));
    if (!buffer) return static_cast<LRESULT>(line.size());
    // The buffer's first two bytes give its capacity, as with EM_GETLINE; the copy writes over
    // them, stops at that capacity and adds no terminator.
    uint16_t capacity = *reinterpret_cast<const uint16_t*>(buffer);
    std::size_t count = std::min<std::size_t>(line.size(), capacity);
    std::copy_n(line.data(), count, reinterpret_cast<char*>(buffer));
    return static_cast<LRESULT>(count);
}

static void settop(HWND work, ViewRecord& v, int32_t top) {
    if (top == v.topline) return;
    v.topline = top;
    MoveScrollPos(work, SB_VERT, v.topline);
    if (v.paintflags & 1) InvalidateRect(work, nullptr, FALSE);
}

static void paintreport(HWND work, HDC dc, const RECT& area) {
    if (ReportRecord* r = reportrecord(work)) paint(work, *r, dc, area);
}

LRESULT ReportWndProc(const ReportClass& c, HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    ReportRecord* r = reportrecord(work);
    LRESULT result;
    // A null view is passed once the record is gone; a message handled there returns that
    // handler's result.
    if (WorkWindowMessage(work, r ? &r->view : nullptr, paintreport, message, wparam, lparam, result)) return result;
    switch (message) {
    case WM_DESTROY:
        SetWindowLongPtrA(work, 0, 0);
        delete r;
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 0;
    case WM_CHAR:
    case VWM_CHAR:
        ErrorBeep();
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (!r) break;
        // IDM_NOTHING is taken and ignored; any id other than these four falls to
        // DefMDIChildProcA.
        if (id == IDM_CHILD_REFRESH) c.refresh(work, *r);
        else if (id == IDM_CHILD_SAVE) c.save(*r);
        else if (id == IDM_CHILD_PRINT) c.print(*r);
        else if (id != IDM_NOTHING) break;
        return 0;
    }
    case VWM_GETLINELENTABS:
        return r ? tabline(r->view, wparam, 0) : 0;
    case VWM_GETLINETABS:
        return r && lparam ? tabline(r->view, wparam, lparam) : 0;
    case VWM_TEXTREADY:
    case VWM_TEXTMEASURE:
        if (r) {
            measure(r->view, lparam);
            if (message == VWM_TEXTREADY) MoveToOwnPlace(work);   // it sizes itself again
            ViewRelayout(work, r->view);
        }
        return 0;
    case VWM_CENTRELINE:
        if (r) settop(work, r->view, centredfirst(static_cast<int32_t>(lparam), r->view.visiblelines, r->view.linecount));
        return 0;
    case VWM_SETPCLINE:
        if (r) settop(work, r->view, pclinefirst(static_cast<int32_t>(lparam), r->view.topline, r->view.visiblelines));
        return 0;
    }
    return DefMDIChildProcA(work, message, wparam, lparam);
}

}  // namespace vy
