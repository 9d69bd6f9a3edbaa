// The toolbar "BTNRIBBON" with its owner-drawn "VESKBUTTON" buttons, each
// posting its command to the frame, and the programs the frame starts
// itself: the command interpreter, the explorer and the debuggers.
#include <windows.h>

#include <commctrl.h>

#include "ide/frame/frame_tables.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_commands.h"
#include "ide/project/project.h"

namespace vesk {

// The ribbon window while it is shown, null otherwise; ShowToolbar sets and clears it, and the
// ribbon's own WM_DESTROY clears it too when this is the window being destroyed.
HWND hwndToolbar;
// TOOLBAR_HEIGHT while the ribbon exists and 0 otherwise; ShowToolbar calls LayoutFrame after each
// change so the frame's other children make room or take the space back.
int toolbarheight;
// The window the last WM_SETCURSOR on the ribbon reported; the help line is redrawn only when this
// changes, so pressed() sets it to null to force a redraw for the same button.
HWND hwndUnderMouse;

// Held in a pointer so the launch can be replaced; the default hands the line to WinExec, whose
// results below 32 are error codes, which StartExternalProgram passes to ExecErrorBox.
UINT (*startprogram)(const std::string& commandline, UINT show) = [](const std::string& line, UINT show) {
    return WinExec(line.c_str(), show);
};

namespace {

// One slot per toolbar row, in the order of toolbarrows; a slot whose window is null has no
// button, which ShowErrorButtons, ToolbarButton and RedrawProjectButtons test.
struct Button {
    HWND window;
    HWND tip;
    HBITMAP bitmap;
};
// Indexed by row, where row is the button's control id minus BUTTON_FIRST_ID.
Button buttons[TOOLBAR_ROWS];
HBRUSH greybrush;
HPEN greypen, whitepen;
// The BUTTON class's own procedure, filled in by SubclassControl; ButtonWndProc ends every message
// by passing it on to this.
WNDPROC systembutton;

// A row is enabled unless it carries BUTTON_AVAILABILITY and the current project reports its
// command unavailable, so rows without that flag are always enabled.
bool enabled(int row) {
    const ToolbarRow& r = toolbarrows[row];
    return !(r.flags & BUTTON_AVAILABILITY) || IsCommandAvailable(current_project(), r.command);
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Two lines along the top and left in one pen, two along the right and
// the bottom in the other, inside the outline.
void edge(HDC dc, const RECT& r, bool raised) {
    SelectObject(dc, raised ? whitepen : greypen);
    line(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
    line(dc, r.left + 1, r.top + 2, r.right - 3, r.top + 2);
    line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2);
    line(dc, r.left + 2, r.top + 1, r.left + 2, r.bottom - 3);
    SelectObject(dc, raised ? greypen : whitepen);
    line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    line(dc, r.right - 3, r.top + 2, r.right - 3, r.bottom - 1);
    line(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
    line(dc, r.left + 2, r.bottom - 3, r.right - 1, r.bottom - 3);
}

// Ids outside the row range are ignored. A full draw paints the grey face, the outline, the raised
// edge when enabled and the row's bitmap stretched into 18 by 16 pixels at (4, 4), leaving out the
// bitmap's last pixel row. Any other action redraws only the edge, and only for an enabled button.
void drawbutton(const DRAWITEMSTRUCT& d) {
    int row = static_cast<int>(d.CtlID) - BUTTON_FIRST_ID;
    if (row < 0 || row >= TOOLBAR_ROWS) return;
    HDC dc = d.hDC;
    const RECT& r = d.rcItem;
    bool on = enabled(row);
    // The outline is drawn in black; edge() swaps in its own pens, so the pen found on entry is
    // put back at the end.
    HGDIOBJ oldpen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (d.itemAction == ODA_DRAWENTIRE) {
        FillRect(dc, &r, greybrush);
        // The outline, each corner cut by one pixel.
        line(dc, 1, r.top, r.right - 2, r.top);
        line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 2);
        line(dc, r.right - 2, r.bottom - 1, r.left, r.bottom - 1);
        line(dc, r.left, r.bottom - 2, r.left, r.top);
        if (on) edge(dc, r, true);
        if (HBITMAP bitmap = buttons[row].bitmap) {
            BITMAP bm;
            GetObjectA(bitmap, sizeof bm, &bm);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            StretchBlt(dc, 4, 4, 18, 16, memory, 0, 0, bm.bmWidth, bm.bmHeight - 1, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    } else if (on) {
        UINT state = d.itemState;
        // A state of exactly ODS_FOCUS gets the raised edge; any other state except 1, 2, 4 and 8
        // gets the sunken one, and those four leave the face as it was.
        if (state == ODS_FOCUS) edge(dc, r, true);
        else if (state != 1 && state != 2 && state != 4 && state != 8) edge(dc, r, false);
    }
    SelectObject(dc, oldpen);
}

// Mouse messages are relayed to the button's tooltip only while flags.showtips is set; the tool is
// added with uFlags 0, so the tooltip does not subclass the button and sees the mouse only through
// this relay.
LRESULT CALLBACK ButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (flags.showtips) {
            int row = GetDlgCtrlID(window) - BUTTON_FIRST_ID;
            if (row >= 0 && row < TOOLBAR_ROWS && buttons[row].tip) {
                MSG msg{window, message, wparam, lparam, 0, {}};
                SendMessageA(buttons[row].tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
            }
        }
        break;
    // TTN_SHOW and TTN_POP from the tooltip are answered here with 0 and never reach the system
    // button procedure.
    case WM_NOTIFY:
        if (FollowTipNotification(reinterpret_cast<const NMHDR*>(lparam))) return 0;
        break;
    }
    return CallWindowProcA(systembutton, window, message, wparam, lparam);
}

// The control id BUTTON_FIRST_ID + row is how drawbutton, pressed and the ribbon's WM_SETCURSOR
// map a button back to its row. If the button cannot be created, the slot keeps no bitmap and no
// tip. The tooltip is owned by the button, its one tool covers the button's client area with the
// row's tip text, and TTS_ALWAYSTIP shows it even while the frame is inactive.
void makebutton(int row) {
    const ToolbarRow& r = toolbarrows[row];
    Button& b = buttons[row];
    b.window = CreateWindowA("VESKBUTTON", "", WS_CHILD | BS_OWNERDRAW, r.x, BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT,
                             hwndToolbar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(BUTTON_FIRST_ID + row)), hinst,
                             nullptr);
    if (!b.window) return;
    b.bitmap = LoadBitmapA(hinst, r.bitmap);
    ShowWindow(b.window, SW_SHOW);
    b.tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, b.window, nullptr, hinst, nullptr);
    if (b.tip) {
        TOOLINFOA ti{};
        // The first version's structure size is accepted by every version of the common controls.
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        ti.uFlags = TTF_SUBCLASS * 0;
        ti.hwnd = b.window;
        ti.uId = 0;
        GetClientRect(b.window, &ti.rect);
        ti.hinst = hinst;
        ti.lpszText = const_cast<char*>(r.tip);
        SendMessageA(b.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageA(b.tip, TTM_ACTIVATE, TRUE, 0);
    }
}

// The tip is destroyed before the button that owns it, the loaded bitmap is freed, and the slot is
// zeroed so a null window again marks the row as having no button.
void dropbutton(int row) {
    Button& b = buttons[row];
    if (b.tip) DestroyWindow(b.tip);
    if (b.window) DestroyWindow(b.window);
    if (b.bitmap) DeleteObject(b.bitmap);
    b = {};
}

// Out-of-range ids, disabled rows and rows whose command is 0 do nothing. The command is posted,
// not sent, so the frame runs it only after the ribbon's WM_COMMAND has returned.
void pressed(int row) {
    if (row < 0 || row >= TOOLBAR_ROWS || !enabled(row) || toolbarrows[row].command == 0) return;
    // The help line is drawn again for the button that was pressed.
    HWND window = buttons[row].window;
    // With the remembered window cleared, the WM_SETCURSOR below sees the button as new and shows
    // its help line again.
    hwndUnderMouse = nullptr;
    SendMessageA(hwndToolbar, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    PostMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(toolbarrows[row].command), 0);
}

// The ribbon is the buttons' parent, so their owner-draw, measure and click notifications all
// arrive here.
LRESULT CALLBACK RibbonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        m->itemWidth = 24;
        m->itemHeight = 24;
        return TRUE;
    }
    case WM_DRAWITEM:
        drawbutton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_COMMAND:
        pressed(LOWORD(wparam) - BUTTON_FIRST_ID);
        return 0;
    // wparam is the window under the cursor; for the ribbon itself the row is -1, which clears the
    // help line instead of showing a command's help.
    case WM_SETCURSOR: {
        HWND under = reinterpret_cast<HWND>(wparam);
        if (under != hwndUnderMouse) {
            hwndUnderMouse = under;
            int row = under == window ? -1 : GetDlgCtrlID(under) - BUTTON_FIRST_ID;
            if (row >= 0 && row < TOOLBAR_ROWS) ShowCommandHelp(hwndFrame, toolbarrows[row].command, true);
            else SetLeftStatus(nullptr);
        }
        // Handled here: passed on, it would reach the frame, which clears
        // the help line for a mouse over itself.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    // The buttons are child windows and go with the ribbon; dropbutton also frees their bitmaps
    // and empties each slot so a later ShowToolbar builds them afresh.
    case WM_DESTROY:
        toolbarheight = 0;
        for (int row = 0; row < TOOLBAR_ROWS; ++row) dropbutton(row);
        if (window == hwndToolbar) hwndToolbar = nullptr;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

// Creates the two pens, then registers the ribbon class and VESKBUTTON, the BUTTON class
// subclassed with ButtonWndProc, with systembutton receiving the original procedure. Both classes
// are needed before ShowToolbar; the result is false if either registration fails.
bool RegisterToolbarClasses() {
    greybrush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    greypen = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    whitepen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    WNDCLASSA wc{};
    wc.lpfnWndProc = RibbonWndProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = greybrush;
    wc.lpszClassName = "BTNRIBBON";
    if (!RegisterClassA(&wc)) return false;
    return SubclassControl("BUTTON", "VESKBUTTON", ButtonWndProc, systembutton);
}

// The grey brush is a stock object, so only the two created pens are deleted.
void UnregisterToolbarClasses() {
    UnregisterClassA("BTNRIBBON", hinst);
    UnregisterClassA("VESKBUTTON", hinst);
    DeleteObject(greypen);
    DeleteObject(whitepen);
    greypen = whitepen = nullptr;
}

// A call in the state already shown does nothing. The height is set before LayoutFrame so the
// frame's layout leaves room, and rows flagged BUTTON_ERRORS are left out here; they appear only
// through ShowErrorButtons(true). If the ribbon cannot be created the height stays 0 and the
// layout is not redone.
void ShowToolbar(bool on) {
    if (on && !hwndToolbar) {
        RECT r;
        GetClientRect(hwndFrame, &r);
        hwndToolbar = CreateWindowA("BTNRIBBON", "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, r.right, TOOLBAR_HEIGHT,
                                    hwndFrame, nullptr, hinst, nullptr);
        if (!hwndToolbar) {
            toolbarheight = 0;
            return;
        }
        toolbarheight = TOOLBAR_HEIGHT;
        LayoutFrame();
        for (int row = 0; row < TOOLBAR_ROWS; ++row)
            if (!(toolbarrows[row].flags & BUTTON_ERRORS)) makebutton(row);
        ShowWindow(hwndToolbar, SW_SHOW);
    } else if (!on && hwndToolbar) {
        // Destroying the ribbon runs its WM_DESTROY, which already drops the buttons; the globals
        // are then set again here before the layout.
        DestroyWindow(hwndToolbar);
        hwndToolbar = nullptr;
        toolbarheight = 0;
        LayoutFrame();
    }
}

// Adds or drops only the rows flagged BUTTON_ERRORS and leaves the others alone; it does nothing
// without a ribbon, and a second call with the same value changes nothing.
void ShowErrorButtons(bool on) {
    if (!hwndToolbar) return;
    for (int row = 0; row < TOOLBAR_ROWS; ++row) {
        if (!(toolbarrows[row].flags & BUTTON_ERRORS)) continue;
        if (on && !buttons[row].window) makebutton(row);
        else if (!on && buttons[row].window) dropbutton(row);
    }
}

// The first row with that command that currently has a button; null when no such button is shown.
HWND ToolbarButton(int command) {
    for (int row = 0; row < TOOLBAR_ROWS; ++row)
        if (toolbarrows[row].command == command && buttons[row].window) return buttons[row].window;
    return nullptr;
}

// The tooltip of that button, which can be null even when the button exists, since makebutton does
// not require one.
HWND ToolbarTip(int command) {
    for (int row = 0; row < TOOLBAR_ROWS; ++row)
        if (toolbarrows[row].command == command && buttons[row].window) return buttons[row].tip;
    return nullptr;
}

void RedrawButton(int command) {
    if (HWND button = ToolbarButton(command)) InvalidateRect(button, nullptr, TRUE);
}

// Only rows whose enabled state depends on the project are invalidated, so they redraw with the
// current availability.
void RedrawProjectButtons() {
    for (int row = 0; row < TOOLBAR_ROWS; ++row)
        if ((toolbarrows[row].flags & BUTTON_AVAILABILITY) && buttons[row].window)
            InvalidateRect(buttons[row].window, nullptr, TRUE);
}

void ExecErrorBox(int code) { ShowError(execerrortext(code)); }

// IDM_DEBUGGER2 starts the second debugger (index 1) and IDM_DEBUGGER the first; IDM_DOS_SHELL
// starts the command interpreter, and every other command is ignored. COMSPEC is used only when
// GetEnvironmentVariableA finds it and it fits, since that call returns 0 when the variable is
// unset and a size at least the buffer's when it is too long; otherwise null goes to
// commandinterpreter with the Windows directory.
void StartExternalProgram(int command) {
    if (command == IDM_DEBUGGER || command == IDM_DEBUGGER2) return LaunchDebugger(command == IDM_DEBUGGER2 ? 1 : 0);
    if (command != IDM_DOS_SHELL) return;
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    char comspec[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA("COMSPEC", comspec, sizeof comspec);
    UINT result = startprogram(commandinterpreter(n > 0 && n < sizeof comspec ? comspec : nullptr, windows),
                               SW_SHOWNORMAL);
    if (result < 32) ExecErrorBox(static_cast<int>(result));
}

// Nothing runs without a project or when the chosen debugger's Cmd is empty. The current directory
// is switched to DebuggerDirectory for the launch, so the started program inherits it, and is then
// restored.
void LaunchDebugger(int which) {
    const ProjectRecord* project = current_project();
    if (!project || (which ? project->Debug1.Cmd : project->Debug.Cmd).empty()) return;
    char saved[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof saved, saved);
    std::string directory = DebuggerDirectory(*project, which);
    if (!directory.empty()) SetCurrentDirectoryA(directory.c_str());
    startprogram(DebuggerCommand(*project, which), SW_SHOWNORMAL);
    SetCurrentDirectoryA(saved);
}

// True when the notification was one of the two handled here; the tooltip window is shown or
// hidden directly without activating it.
bool FollowTipNotification(const NMHDR* header) {
    if (header->code == TTN_SHOW) {
        SetWindowPos(header->hwndFrom, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return true;
    }
    if (header->code == TTN_POP) {
        ShowWindow(header->hwndFrom, SW_HIDE);
        return true;
    }
    return false;
}

}  // namespace vesk
