/*
 * Builds the ribbon window from the table and runs it. CreateRibbon makes the strip as a child of
 * the frame, then one owner-drawn BUTTON per row (rows flagged RIBBON_NOTCREATED are skipped),
 * each with its bitmap. These are kept in arrays indexed by the row's place in the table. The
 * window procedure moves the drop targets on WM_SIZE, paints each button on WM_DRAWITEM and
 * forwards a click to the frame as the row's command. On WM_DESTROY it frees the buttons and
 * bitmaps and clears hwndRibbon. RegisterRibbonClass must run before the first paint, because it
 * also makes the two bevel pens that UnregisterRibbon deletes.
 */
#include "debugger/frame/ribbon_window.h"

#include <cstddef>

#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/ribbon_table.h"

namespace vy {

HWND hwndRibbon;
static bool notool(int) { return false; }
// Starts as a function that answers false, so until it is replaced every RIBBON_TOOL button draws
// without its bevel and ignores clicks.
bool (*RibbonToolConfigured)(int command) = notool;

// The windows and bitmaps made for the table's rows.
static HWND buttonwindows[ribbonbuttons.size()];
// Parallel to buttonwindows and indexed the same way. A slot is null for a row that was not
// created and for every row while the ribbon is gone.
static HBITMAP buttonbitmaps[ribbonbuttons.size()];
static HPEN darkpen, whitepen;
// The window the cursor was last over, so the status line is rewritten only when the cursor moves
// to another window; it is cleared on WM_DESTROY.
static HWND lastundercursor;

// Pointer arithmetic, valid only for references into ribbonbuttons itself, such as the ones the
// table's lookups return.
static std::size_t rowof(const RibbonButton& b) { return static_cast<std::size_t>(&b - ribbonbuttons.data()); }

static bool enabled(const RibbonButton& b) { return ribbonenabled(b, RibbonToolConfigured(b.command)); }

bool RegisterRibbonClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RibbonWndProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "BTNRIBBON";
    if (!RegisterClassA(&wc)) return false;
    // The pens are made only when registration succeeds. Drawing selects them unchecked.
    darkpen = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    whitepen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    return true;
}

void UnregisterRibbon() {
    UnregisterClassA("BTNRIBBON", hinst);
    if (darkpen) DeleteObject(darkpen);
    if (whitepen) DeleteObject(whitepen);
    darkpen = whitepen = nullptr;
}

HWND CreateRibbon(bool on) {
    // Passing false destroys the window, and its WM_DESTROY clears hwndRibbon and both arrays.
    // Passing true while the ribbon is already shown returns the existing window.
    if (!on) {
        if (hwndRibbon) DestroyWindow(hwndRibbon);
        return nullptr;
    }
    if (hwndRibbon) return hwndRibbon;
    RECT client{};
    GetClientRect(hwndFrame, &client);
    // The strip's height is the frame's ribbonheight. If creation fails, that height is set to 0
    // so no space is kept for a strip that does not exist.
    hwndRibbon = CreateWindowA("BTNRIBBON", nullptr, WS_CHILD | WS_CLIPCHILDREN, 0, 0, client.right, ribbonheight,
                               hwndFrame, nullptr, hinst, nullptr);
    if (!hwndRibbon) {
        ribbonheight = 0;
        return nullptr;
    }
    ShowWindow(hwndRibbon, SW_SHOW);
    for (const RibbonButton& b : ribbonbuttons) {
        if (b.flags & RIBBON_NOTCREATED) continue;
        std::size_t row = rowof(b);
        // Each button is placed by ribbonx for the client width at creation; afterwards WM_SIZE
        // moves only the drop targets. The child id becomes the control id, which WM_DRAWITEM,
        // WM_COMMAND and statushelp map back to the row.
        buttonwindows[row] = CreateWindowA("BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                           ribbonx(b, client.right), RIBBONBUTTONY, RIBBONBUTTONWIDTH,
                                           RIBBONBUTTONHEIGHT, hwndRibbon,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.childid)), hinst, nullptr);
        // A bitmap that fails to load leaves the slot null, and drawentire then draws only the
        // button's background and outline.
        buttonbitmaps[row] = LoadBitmapA(hinst, b.bitmap);
    }
    UpdateWindow(hwndRibbon);
    LayoutFrame(true);
    return hwndRibbon;
}

static void redraw(const RibbonButton& b) {
    // Rows that were never created, or rows while the ribbon is gone, have a null slot, so nothing
    // is invalidated for them.
    if (HWND button = buttonwindows[rowof(b)]) InvalidateRect(button, nullptr, TRUE);
}

void RedrawRunButtons() {
    for (const RibbonButton& b : ribbonbuttons)
        if (b.flags & RIBBON_RUNSTATE) redraw(b);
}

void RedrawButtonForCommand(int command) {
    if (const RibbonButton* b = ribbonbuttonforcommand(command)) redraw(*b);
}

HWND RibbonButtonWindow(int command) {
    const RibbonButton* b = ribbonbuttonforcommand(command);
    // Null when the ribbon is hidden, when the command has no row, or when its row was not
    // created.
    return b && hwndRibbon ? buttonwindows[rowof(*b)] : nullptr;
}

int RibbonCommandOf(HWND window) {
    for (const RibbonButton& b : ribbonbuttons)
        if (window && buttonwindows[rowof(b)] == window) return b.command;
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing

// The outline with its corners cut, one pixel in from each corner.
static void DrawRibbonFrame(HDC dc, const RECT& r) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Nine points that trace the outline, starting and ending at the same point to close it, with
    // each corner pixel skipped.
    POINT outline[] = {
        {r.left + 1, r.top},        {r.right - 2, r.top},        {r.right - 1, r.top + 1},
        {r.right - 1, r.bottom - 2}, {r.right - 2, r.bottom - 1}, {r.left + 1, r.bottom - 1},
        {r.left, r.bottom - 2},      {r.left, r.top + 1},         {r.left + 1, r.top},
    };
    Polyline(dc, outline, static_cast<int>(sizeof outline / sizeof outline[0]));
    SelectObject(dc, old);
}

static void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Raised: white along the top and left, dark grey along the right and
// bottom; pressed the other way round.
static void DrawButtonBevel(HDC dc, const RECT& r, bool raised) {
    // Each edge is two pixels wide. The first pen draws the top and left edges, the second draws
    // the right and bottom edges, so swapping them turns raised into pressed.
    HGDIOBJ old = SelectObject(dc, raised ? whitepen : darkpen);
    line(dc, 2, r.top + 1, r.right - 1, r.top + 1);
    line(dc, 2, r.top + 2, r.right - 1, r.top + 2);
    line(dc, 1, r.top + 1, 1, r.bottom - 2);
    line(dc, 2, r.top + 1, 2, r.bottom - 2);
    SelectObject(dc, raised ? darkpen : whitepen);
    line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    line(dc, r.right - 3, r.top + 2, r.right - 3, r.bottom - 1);
    line(dc, 1, r.bottom - 2, r.right - 1, r.bottom - 2);
    line(dc, 2, r.bottom - 3, r.right - 1, r.bottom - 3);
    SelectObject(dc, old);
}

static void drawentire(const DRAWITEMSTRUCT& item, const RibbonButton& b) {
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    // The background is filled first. Ordinary buttons then get the black outline, and get the
    // raised bevel only when enabled; drop targets get neither.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    bool on = enabled(b);
    bool target = (b.flags & RIBBON_TARGET) != 0;
    if (!target) {
        DrawRibbonFrame(dc, r);
        if (on) DrawButtonBevel(dc, r, true);
    }
    HBITMAP bitmap = buttonbitmaps[rowof(b)];
    if (!bitmap) return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A drop target's bitmap is stretched over the whole 26x24 button, while other bitmaps are
    // scaled into the 18x16 area inset by 4 pixels. A disabled button uses SRCAND, which ANDs the
    // bitmap onto the grey fill instead of copying it.
    if (target) StretchBlt(dc, 0, 0, 26, 24, memory, 0, 0, info.bmWidth, info.bmHeight - 1, on ? SRCCOPY : SRCAND);
    else StretchBlt(dc, 4, 4, 18, 16, memory, 0, 0, info.bmWidth, info.bmHeight - 1, on ? SRCCOPY : SRCAND);
    SelectObject(memory, old);
    DeleteDC(memory);
}

static void drawstate(const DRAWITEMSTRUCT& item, const RibbonButton& b) {
    // Disabled buttons and drop targets keep what drawentire painted.
    if (!enabled(b) || (b.flags & RIBBON_TARGET)) return;
    UINT state = item.itemState;
    // The comparisons are against the whole state word, not single bits. ODS_FOCUS alone redraws
    // raised. A focused button being pressed (ODS_SELECTED|ODS_FOCUS) equals none of the listed
    // values, so it draws pressed.
    if (state == ODS_FOCUS) DrawButtonBevel(item.hDC, item.rcItem, true);
    else if (state != ODS_SELECTED && state != ODS_GRAYED && state != ODS_DISABLED && state != ODS_CHECKED)
        DrawButtonBevel(item.hDC, item.rcItem, false);
}

// The help text of the button under the cursor with its key; " Command "
// over the ribbon itself.
static void statushelp(HWND under) {
    lastundercursor = under;
    // The cursor is over a button when `under` is a child of the ribbon. GetDlgCtrlID then gives
    // its child id, and the row supplies the command whose help is shown.
    const RibbonButton* b = under && under != hwndRibbon ? ribbonbutton(GetDlgCtrlID(under)) : nullptr;
    if (b) ShowStatusHelp(hwndFrame, b->command, true);
    else ::LeftStatus(" Command ");
    statushelpshown = true;
}

}  // namespace vy

using namespace vy;

LRESULT CALLBACK vy::RibbonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // Only drop targets are moved, each to ribbonx for the new width; every other button keeps the
    // position it was created at.
    case WM_SIZE: {
        int width = LOWORD(lparam);
        for (const RibbonButton& b : ribbonbuttons)
            if ((b.flags & RIBBON_TARGET) && buttonwindows[rowof(b)])
                MoveWindow(buttonwindows[rowof(b)], ribbonx(b, width), RIBBONBUTTONY, RIBBONBUTTONWIDTH,
                           RIBBONBUTTONHEIGHT, TRUE);
        return 0;
    }
    case WM_DESTROY:
        // A height of 0 tells the frame's layout that no strip is present any more.
        ribbonheight = 0;
        for (std::size_t row = 0; row < ribbonbuttons.size(); ++row) {
            if (buttonwindows[row]) DestroyWindow(buttonwindows[row]);
            if (buttonbitmaps[row]) DeleteObject(buttonbitmaps[row]);
            buttonwindows[row] = nullptr;
            buttonbitmaps[row] = nullptr;
        }
        hwndRibbon = nullptr;
        lastundercursor = nullptr;
        return 0;
    case WM_SETCURSOR: {
        HWND under = reinterpret_cast<HWND>(wparam);
        if (under != lastundercursor) statushelp(under);
        // While RunState is nonzero, the hourglass is shown over the ribbon's client area and
        // caption. Returning 1 on both paths keeps DefWindowProc from passing the message on to
        // the frame.
        if (RunState && (LOWORD(lparam) == HTCLIENT || LOWORD(lparam) == HTCAPTION)) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return 1;
        }
        // The frame would put " Command " back: the ribbon sets the cursor.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 1;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        item->itemWidth = 24;
        item->itemHeight = 24;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        const RibbonButton* b = ribbonbutton(static_cast<int>(item.CtlID));
        if (!b) return FALSE;
        // A full draw repaints the button completely; any other action only redraws the bevel from
        // itemState.
        if (item.itemAction & ODA_DRAWENTIRE) drawentire(item, *b);
        else drawstate(item, *b);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        // Only ids 1000 to 1025 are looked up in the table; a WM_COMMAND with any other id goes to
        // DefWindowProc.
        if (const RibbonButton* b = id >= 1000 && id <= 1025 ? ribbonbutton(id) : nullptr) {
            // A click on a disabled button, or on a row with command 0, sends nothing, yet focus
            // still returns to the frame.
            if (enabled(*b) && b->command) {
                SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(b->command), 0);
                // The command sent to the frame can destroy the ribbon, which clears hwndRibbon,
                // so the status help is refreshed only while the ribbon still exists.
                if (hwndRibbon) statushelp(lastundercursor);
            }
            // Focus goes back to the frame so that a clicked button does not keep the keyboard.
            SetFocus(hwndFrame);
            return 0;
        }
        break;
    }
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
