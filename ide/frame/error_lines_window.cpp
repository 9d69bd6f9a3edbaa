// The error window "ERRWIN": the lines of VESK.ERR with the diagnostics
// marked, docked along the bottom of the frame or as an MDI child; the
// document windows in which its errors are shown; the Errors menu's moves.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "ide/frame/build_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/syntax_colour.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/error_lines.h"
#include "ide/project/paths.h"

namespace vesk {

// Named, so that its names stay apart from the other windows' in a unity
// build.
namespace errwin {

// The smallest height a docked window can be dragged to, applied through WM_GETMINMAXINFO.
constexpr int DOCK_MINIMUM = 100;
// One horizontal scroll step in columns; a horizontal page is four steps, 32 columns.
constexpr std::int32_t SCROLL_STEP = 8;

// The one error window and what it shows.
struct ErrorView {
    // Null while no error window exists; destroyed() and a failed create both reset the whole
    // view.
    HWND window = nullptr;
    // Set from flags.errordocked only when the window is created.
    bool docked = false;
    // firstLine is the index of the top row shown; hScroll is the number of columns scrolled off
    // the left.
    std::int32_t firstLine = 0, hScroll = 0;
    // Pixel sizes of a character and a row; the defaults hold until measure or paint reads the
    // font.
    int charwidth = 8, lineheight = 16;
} view;

std::int32_t linecount() { return static_cast<std::int32_t>(errors.lines.size()); }

// Recomputed over all lines with tabs expanded on every call; it serves as the horizontal scroll
// range and clamp.
std::int32_t widestline() {
    std::int32_t widest = 0;
    for (const ErrorLineRecord& l : errors.lines) widest = std::max(widest, linewidth(l.text, EditorTabWidth()));
    return widest;
}

// Whole rows that fit in the client area, never less than 1; with no window the rectangle stays
// zero and the result is 1.
std::int32_t visiblerows() {
    RECT r{};
    if (view.window) GetClientRect(view.window, &r);
    return std::max<std::int32_t>(1, r.bottom / view.lineheight);
}

// Reads the font metrics when the window is created. Both sizes are kept at least 1 because rows
// are computed by dividing by lineheight.
void measure(HWND window) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, sourcefont ? sourcefont : GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    view.charwidth = std::max<int>(1, tm.tmAveCharWidth);
    view.lineheight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
}

// The vertical range runs to linecount, not linecount - 1, so the thumb can reach past the last
// line; scrollto clamps positions back.
void setscrollbars() {
    if (!view.window) return;
    SetScrollRange(view.window, SB_VERT, 0, std::max<std::int32_t>(linecount(), 0), FALSE);
    SetScrollPos(view.window, SB_VERT, view.firstLine, TRUE);
    SetScrollRange(view.window, SB_HORZ, 0, widestline(), FALSE);
    SetScrollPos(view.window, SB_HORZ, view.hScroll, TRUE);
}

// The colours of a row: colour 2 for each "#error", colour 1 elsewhere.
std::vector<std::uint8_t> rowcolours(const std::string& text) {
    // Each "#error" gets colour 2 over its six characters. The next search starts six past the
    // match, so matches do not overlap. Example: "a#error" gives colours 1,2,2,2,2,2,2.
    std::vector<std::uint8_t> colours(text.size(), 1);
    for (std::size_t at = text.find("#error"); at != std::string::npos; at = text.find("#error", at + 6))
        std::fill(colours.begin() + static_cast<std::ptrdiff_t>(at), colours.begin() + static_cast<std::ptrdiff_t>(at + 6),
                  std::uint8_t{2});
    return colours;
}

// Draws each visible row on its own background, then fills what is left below in white. rows adds
// one so a partly visible last row is drawn too. The current error's row is drawn white on black
// in a single colour, without the "#error" marking.
void paint(HWND window, HDC dc) {
    HGDIOBJ old = SelectObject(dc, sourcefont ? sourcefont : GetStockObject(SYSTEM_FIXED_FONT));
    // The source font may have changed since the window was made.
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    view.charwidth = std::max<int>(1, tm.tmAveCharWidth);
    view.lineheight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    SetBkMode(dc, OPAQUE);
    RECT client;
    GetClientRect(window, &client);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    int rows = client.bottom / view.lineheight + 1;
    int bottom = 0;
    for (int row = 0; row < rows && view.firstLine + row < linecount(); ++row) {
        const ErrorLineRecord& l = errors.lines[static_cast<std::size_t>(view.firstLine + row)];
        // A row is the current error when its record's index equals errors.currentError.
        bool current = l.index == errors.currentError;
        std::vector<std::uint8_t> colours = current ? std::vector<std::uint8_t>(l.text.size(), 1) : rowcolours(l.text);
        int y = row * view.lineheight;
        RECT line{0, y, client.right, y + view.lineheight};
        // Each row creates its own brush and deletes it once the row is filled.
        HBRUSH background = CreateSolidBrush(current ? black : white);
        FillRect(dc, &line, background);
        DeleteObject(background);
        for (const PaintRun& run : paint_runs(l.text, colours, EditorTabWidth(), 0, 0)) {
            COLORREF ink = current ? white : static_cast<COLORREF>(colortable[run.colour]);
            SetTextColor(dc, ink);
            SetBkColor(dc, current ? black : white);
            // Runs are placed by column minus the horizontal scroll. Example: column 10, hScroll
            // 8, charwidth 8 puts the run at x = 16.
            DrawCells(dc, (run.column - view.hScroll) * view.charwidth, y, run.text, view.charwidth);
        }
        bottom = y + view.lineheight;
    }
    RECT rest{0, bottom, client.right, client.bottom};
    FillRect(dc, &rest, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
}

// Clamps the top row to 0 through count-1 and the column to 0 through the widest line. It does
// nothing when neither value changes. Otherwise it repaints without erasing, because paint covers
// the whole client area.
void scrollto(std::int32_t first, std::int32_t left) {
    first = std::clamp<std::int32_t>(first, 0, std::max<std::int32_t>(linecount() - 1, 0));
    left = std::clamp<std::int32_t>(left, 0, std::max<std::int32_t>(widestline(), 0));
    if (first == view.firstLine && left == view.hScroll) return;
    view.firstLine = first;
    view.hScroll = left;
    setscrollbars();
    InvalidateRect(view.window, nullptr, FALSE);
}

// Vertically a step is one line and a page is the visible rows. Horizontally a step is 8 columns
// and a page is 32. Thumb positions come from the 16-bit HIWORD. SB_BOTTOM asks for linecount,
// which scrollto lowers to the last line.
void scroll(bool vertical, WPARAM wparam) {
    std::int32_t now = vertical ? view.firstLine : view.hScroll;
    std::int32_t page = vertical ? visiblerows() : SCROLL_STEP * 4, step = vertical ? 1 : SCROLL_STEP;
    std::int32_t to = now;
    switch (LOWORD(wparam)) {
    case SB_LINEUP: to = now - step; break;
    case SB_LINEDOWN: to = now + step; break;
    case SB_PAGEUP: to = now - page; break;
    case SB_PAGEDOWN: to = now + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = static_cast<std::int32_t>(HIWORD(wparam)); break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = vertical ? linecount() : widestline(); break;
    default: return;
    }
    if (vertical) scrollto(to, view.hScroll);
    else scrollto(view.firstLine, to);
}

// The height between the toolbar and the status bar.
int dockspace() {
    // The frame's client height minus the toolbar and status bar heights: the space a docked
    // window may take.
    RECT c;
    GetClientRect(hwndFrame, &c);
    return c.bottom - toolbarheight - statusheight;
}

void navigation(bool on) {
    // Enables or greys every menu id from CMD_ERROR_TOP to CMD_ERROR_PREV, and the matching
    // toolbar buttons with them.
    for (UINT c = CMD_ERROR_TOP; c <= CMD_ERROR_PREV; ++c)
        EnableMenuItem(mainmenu, c, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    ShowErrorButtons(on);
}

void destroyed() {
    // docked is read before view is reset, because the frame needs a new layout only when a docked
    // window goes away.
    bool docked = view.docked;
    view = {};
    ErrorWindowShown = false;
    flags.showerrors = false;
    CheckMenuItem(mainmenu, CMD_ERROR_WINDOW, MF_BYCOMMAND | MF_UNCHECKED);
    navigation(false);
    if (docked) LayoutFrame();
}

LRESULT CALLBACK ErrorWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The parent tells which way the window was made. Unhandled messages must go to
    // DefMDIChildProcA for an MDI child and to DefWindowProcA otherwise.
    bool docked = GetParent(window) == hwndFrame;
    auto fallback = [&] {
        return docked ? DefWindowProcA(window, message, wparam, lparam)
                      : DefMDIChildProcA(window, message, wparam, lparam);
    };
    // Messages that PaintMessage takes, using paint, are answered with 0 and go no further.
    if (PaintMessage(window, message, wparam, paint)) return 0;
    switch (message) {
    case WM_CREATE:
        view.window = window;
        measure(window);
        break;
    case WM_CHAR:
        // The lines cannot be typed into, so every character beeps.
        ErrorBeep();
        return 0;
    case WM_MOUSEMOVE:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 0;
    case WM_MDIACTIVATE:
        // lparam is the window being activated, so the status is cleared only when this window
        // gains activation.
        if (reinterpret_cast<HWND>(lparam) == window) SetRightStatus(" ");
        break;
    case WM_SETFOCUS:
        SetRightStatus(" ");
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        scroll(message == WM_VSCROLL, wparam);
        return 0;
    case WM_LBUTTONDBLCLK:
        ErrorDoubleClick(view.firstLine + static_cast<short>(HIWORD(lparam)) / view.lineheight);
        return 0;
    case WM_NCLBUTTONDOWN:
        // The window stays where it is: a drag by its caption only
        // activates it.
        if (wparam == HTCAPTION) {
            if (!docked) SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing, so a move from
        // the system menu is refused as well.
        if ((wparam & 0xFFF0) == SC_MOVE) return 0;
        break;
    case WM_NCHITTEST:
        if (docked) {
            // Docked, only its top edge sizes it.
            LRESULT hit = DefWindowProcA(window, message, wparam, lparam);
            switch (hit) {
            case HTLEFT:
            case HTRIGHT:
            case HTBOTTOM:
            case HTBOTTOMLEFT:
            case HTBOTTOMRIGHT: return HTBORDER;
            case HTTOPLEFT:
            case HTTOPRIGHT: return HTTOP;
            default: return hit;
            }
        }
        break;
    case WM_WINDOWPOSCHANGING:
        if (docked) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
            if (!(pos->flags & SWP_NOSIZE)) {
                // When ErrorDockClamp changes the height, y moves by the difference so the bottom
                // edge stays put. Example: cy 300 clamped to 250 moves y down by 50.
                int wanted = ErrorDockClamp(pos->cy, dockspace());
                if (wanted != pos->cy) {
                    if (!(pos->flags & SWP_NOMOVE)) pos->y += pos->cy - wanted;
                    pos->cy = wanted;
                }
            }
        }
        break;
    case WM_GETMINMAXINFO:
        if (docked) reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize.y = DOCK_MINIMUM;
        break;
    case WM_SIZE:
        // The frame's other areas depend on the docked height, so every size change lays the frame
        // out again.
        if (docked) LayoutFrame();
        setscrollbars();
        break;
    case WM_DESTROY:
        // Only the window that view tracks resets the shared state.
        if (window == view.window) destroyed();
        break;
    }
    return fallback();
}

// Docked, it becomes a child of the frame spanning the full width just above the status bar, with
// its height from ErrorDockHeight. It is shown without activation, then the frame is laid out.
// Otherwise it is an MDI child, and the MDI windows are retiled in the current tile mode. A failed
// create leaves view empty; success records it in flags.showerrors and the menu check.
HWND createwindow() {
    view = {};
    view.docked = flags.errordocked;
    HWND window = nullptr;
    if (view.docked) {
        RECT c;
        GetClientRect(hwndFrame, &c);
        int height = ErrorDockHeight(dockspace());
        window = CreateWindowExA(0, "ERRWIN", "Errors",
                                 WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS,
                                 0, c.bottom - statusheight - height, c.right, height, hwndFrame, nullptr, hinst, nullptr);
        if (window) {
            ShowWindow(window, SW_SHOWNA);
            LayoutFrame();
        }
    } else {
        MDICREATESTRUCTA mcs{};
        mcs.szClass = "ERRWIN";
        mcs.szTitle = "Errors";
        mcs.hOwner = hinst;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = WS_HSCROLL | WS_VSCROLL;
        // WM_MDICREATE returns the new child's handle, or 0 on failure.
        window = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        if (window && tilemode == TILE_HORIZONTAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        if (window && tilemode == TILE_VERTICAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    }
    if (!window) {
        view = {};
        return nullptr;
    }
    view.window = window;
    flags.showerrors = true;
    CheckMenuItem(mainmenu, CMD_ERROR_WINDOW, MF_BYCOMMAND | MF_CHECKED);
    return window;
}

// The document windows as the places errors are shown in.
class DocumentWindows : public ErrorDocuments {
public:
    // The window is found by full path, or else the file is loaded under its lower-cased base name
    // with the wait cursor shown. The window found becomes shown and is activated. When no
    // document window results, shown is null and false is returned.
    bool open(const std::string& name) override {
        std::string path = FullPath(name);
        HWND window = FindDocument(path);
        if (!window) {
            std::string shortname = base_name(path);
            for (char& c : shortname) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            WaitCursorOn();
            window = LoadTextFile(shortname, path, false, 0);
            WaitCursorOff();
        }
        shown = window ? DocumentOf(window) : nullptr;
        if (!shown) return false;
        SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        shown->doc.StoreEditLine();
        return true;
    }
    std::int32_t linecount() override { return shown ? shown->doc.size() : 0; }
    // Line numbers are 1-based; a number outside 1 to size gives an empty string.
    std::string line(std::int32_t number) override {
        return shown && number >= 1 && number <= shown->doc.size() ? shown->doc.line(number - 1) : std::string();
    }
    std::int32_t tabwidth() override { return shown ? shown->doc.tabWidth : EditorTabWidth(); }
    // The 1-based line number is clamped to a valid index. The caret goes to column start, the
    // anchor is set there, and the selection is extended to column end. The window is then
    // repainted and given focus.
    void select(std::int32_t number, std::int32_t start, std::int32_t end) override {
        if (!shown) return;
        DocModel& doc = shown->doc;
        std::int32_t index = std::clamp(number - 1, 0, doc.size() - 1);
        EditResult result;
        doc.SetCaretFromColumn(index, start);
        doc.KeepCaretVisible();
        doc.AnchorAtCaret();
        doc.ExtendSelection(index, end);
        doc.mouseSelecting = false;
        result.add(Repaint::Window);
        SetFocus(shown->window);
        ShowDocumentResult(*shown, result);
    }

private:
    // The document window from the last successful open. Until then, the queries answer with no
    // lines and the editor's tab width.
    DocWindow* shown = nullptr;
};

// The single instance that UseDocumentWindowsForErrors hands to setdocuments.
DocumentWindows shownin;

}  // namespace errwin

using errwin::view;

bool RegisterErrorClass() {
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for the WM_LBUTTONDBLCLK that jumps to an error.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = errwin::ErrorWndProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "ERRFILEIcon");
    // No class cursor, so WM_MOUSEMOVE sets the arrow itself.
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ERRWIN";
    return RegisterClassA(&wc) != 0;
}

void UnregisterErrorClass() { UnregisterClassA("ERRWIN", hinst); }

// Hiding destroys a docked window directly and an MDI child through WM_MDIDESTROY; either way
// WM_DESTROY resets the state. Showing creates the window if needed and, when there is a current
// error, scrolls so it is visible. It then enables the error moves only if there are errors,
// updates the scroll bars and repaints.
void ErrorWindowHook(bool show) {
    if (!show) {
        if (view.window) {
            HWND window = view.window;
            if (view.docked) DestroyWindow(window);
            else SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        }
        return;
    }
    if (!view.window && !errwin::createwindow()) return;
    if (errors.currentError >= 0)
        view.firstLine = ErrorScrollTop(view.firstLine, errwin::visiblerows(), errors.currentError);
    errwin::navigation(errors.errorCount > 0);
    errwin::setscrollbars();
    InvalidateRect(view.window, nullptr, FALSE);
}

HWND ErrorWindow() { return view.window; }

HWND DockedErrorWindow() { return view.docked ? view.window : nullptr; }

void UseDocumentWindowsForErrors() { setdocuments(&errwin::shownin); }

}  // namespace vesk
