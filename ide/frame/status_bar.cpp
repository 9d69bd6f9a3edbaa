// The status bar "STATWIN": three text fields (left: the help line and
// progress fieldtexts, middle: the error count, right: the editor's and the
// build's fieldtexts) in a raised frame round a sunken one.
#include <cmath>

#include "ide/frame/frame_tables.h"
#include "ide/frame/key_bindings.h"
#include "ide/frame/vesk_frame.h"

namespace vesk {

// Null while the bar is hidden; the window procedure and ShowStatusBar both clear it.
HWND hwndStatus;
// Zero while the bar is hidden; while it is shown, twice the status font's text height.
int statusheight;

namespace {

HFONT statusfont;
// Index 0 is the left field, 1 the middle and 2 the right; settext sets an entry of present only
// when its text is non-null.
std::string fieldtexts[3];
bool present[3];
// Filled by NoteMenuPopups; a popup found at index i shows the help of popupids[i], so both arrays
// must keep the same order.
HMENU popups[9];
constexpr int popupids[9] = {HELP_FILE, HELP_FILETYPE, HELP_EDIT, HELP_OPTIONS, HELP_PROJECT,
                             HELP_SETUP, HELP_COLORS, HELP_ERRORS, HELP_WINDOW};

// The left and top edges are drawn with one pen, the right and bottom with the other. Grey first
// looks sunken, white first looks raised; both pens are made and deleted on every call.
void frame3d(HDC dc, int left, int top, int right, int bottom, bool sunken) {
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, sunken ? grey : white);
    MoveToEx(dc, left, bottom, nullptr);
    LineTo(dc, left, top);
    LineTo(dc, right, top);
    SelectObject(dc, sunken ? white : grey);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    SelectObject(dc, old);
    DeleteObject(grey);
    DeleteObject(white);
}

// The left text starts at x 5, the middle text is centred in the width up to right-3, and the
// right text ends 5 pixels inside that.
void paint(HWND window, HDC dc) {
    RECT r;
    GetClientRect(window, &r);
    HGDIOBJ oldfont = SelectObject(dc, statusfont);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SetBkColor(dc, RGB(192, 192, 192));
    frame3d(dc, r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, false);
    // Centres on statusheight, not on the client rectangle: a 13-pixel font gives a height of 26
    // and y = (26-13)/2-1 = 5.
    int y = (statusheight - tm.tmHeight) / 2 - 1;
    TextOutA(dc, 5, y, fieldtexts[0].c_str(), static_cast<int>(fieldtexts[0].size()));
    frame3d(dc, 2, 2, r.right - 3, r.bottom - 3, true);
    SIZE size;
    GetTextExtentPoint32A(dc, fieldtexts[1].c_str(), static_cast<int>(fieldtexts[1].size()), &size);
    TextOutA(dc, ((r.right - 3) - size.cx) / 2, y, fieldtexts[1].c_str(), static_cast<int>(fieldtexts[1].size()));
    GetTextExtentPoint32A(dc, fieldtexts[2].c_str(), static_cast<int>(fieldtexts[2].size()), &size);
    TextOutA(dc, (r.right - 3) - 5 - size.cx, y, fieldtexts[2].c_str(), static_cast<int>(fieldtexts[2].size()));
    SelectObject(dc, oldfont);
}

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (PaintMessage(window, message, wparam, paint)) return 0;
    switch (message) {
    // Typed characters are swallowed with a beep.
    case WM_CHAR:
        ErrorBeep();
        return 0;
    case WM_DESTROY:
        // Cleared only for the bar's own window, so ShowStatusBar will create a fresh one next
        // time.
        if (window == hwndStatus) hwndStatus = nullptr;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Every change repaints at once through UpdateWindow, so progress text shows during long work
// without the message loop.
void settext(int field, const char* text) {
    present[field] = text != nullptr;
    fieldtexts[field] = text ? text : "";
    if (hwndStatus) {
        InvalidateRect(hwndStatus, nullptr, TRUE);
        UpdateWindow(hwndStatus);
    }
}

}  // namespace

// Lets a window procedure share one painter between WM_PAINT and WM_PRINTCLIENT, whose DC comes in
// wparam with no BeginPaint. It returns true when the message was handled.
bool PaintMessage(HWND window, UINT message, WPARAM wparam, void (*paint)(HWND, HDC)) {
    if (message == WM_PRINTCLIENT) {
        paint(window, reinterpret_cast<HDC>(wparam));
        return true;
    }
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    paint(window, dc);
    EndPaint(window, &ps);
    return true;
}

bool RegisterStatusClass() {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StatusProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "STATWIN";
    if (!RegisterClassA(&wc)) return false;
    HDC dc = GetDC(nullptr);
    // A negative height asks for that character height: 10 × dpi / 144, which is 7 pixels at 96
    // dpi.
    int height = -static_cast<int>(std::lround(10.0 * GetDeviceCaps(dc, LOGPIXELSY) / 144.0));
    ReleaseDC(nullptr, dc);
    statusfont = CreateFontA(height, 0, 0, 0, 600, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
    return true;
}

void UnregisterStatusClass() {
    UnregisterClassA("STATWIN", hinst);
    if (statusfont) DeleteObject(statusfont);
    statusfont = nullptr;
}

void ShowStatusBar(bool on) {
    if (on && !hwndStatus) {
        RECT r;
        GetClientRect(hwndFrame, &r);
        HDC dc = GetDC(hwndFrame);
        HGDIOBJ old = SelectObject(dc, statusfont);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(hwndFrame, dc);
        // Measured with the status font selected into the frame's DC; the bar then sits along the
        // bottom of the frame's client area.
        statusheight = 2 * tm.tmHeight;
        hwndStatus = CreateWindowA("STATWIN", "", WS_CHILD | WS_CLIPSIBLINGS, 0, r.bottom - statusheight, r.right,
                                   statusheight, hwndFrame, nullptr, hinst, nullptr);
        // A failed creation leaves the height at 0, and LayoutFrame runs in every case.
        if (!hwndStatus) statusheight = 0;
        else ShowWindow(hwndStatus, SW_SHOW);
    } else if (!on && hwndStatus) {
        DestroyWindow(hwndStatus);
        hwndStatus = nullptr;
        statusheight = 0;
    }
    LayoutFrame();
}

void SetLeftStatus(const char* text) { settext(0, text); }
void SetMiddleStatus(const char* text) { settext(1, text); }
void SetRightStatus(const char* text) { settext(2, text); }
// Returns a copy; an index outside 0 to 2 is not checked.
std::string StatusText(int field) { return fieldtexts[field]; }

// No help text clears the left field. With withkey, KeyNameForCommand's text is appended right
// after the help.
void ShowCommandHelp(HWND, int command, bool withkey) {
    const char* help = menuhelptext(command);
    if (!help) {
        SetLeftStatus(nullptr);
        return;
    }
    std::string text = help;
    if (withkey) text += KeyNameForCommand(command);
    SetLeftStatus(text.c_str());
}

void MenuSelectHelp(HWND window, WPARAM selection, HMENU menu) {
    // LOWORD is the item and HIWORD the flags; 0xFFFF with a null menu means the menu closed.
    UINT item = LOWORD(selection), state = HIWORD(selection);
    if (state == 0xFFFF && !menu) {
        SetLeftStatus(nullptr);
        return;
    }
    // For a popup the item is a position, so the submenu is fetched by it and looked up in popups;
    // a popup that was not noted clears the field.
    if (state & MF_POPUP) {
        HMENU popup = menu ? GetSubMenu(menu, static_cast<int>(item)) : nullptr;
        for (int i = 0; i < 9; ++i)
            if (popup && popups[i] == popup) return ShowCommandHelp(window, popupids[i], false);
        SetLeftStatus(nullptr);
        return;
    }
    // Otherwise the item is a command id; with no menu, id 0 is asked for.
    ShowCommandHelp(window, menu ? static_cast<int>(item) : 0, true);
}

void NoteMenuPopups() {
    // By position in the main menu; the file-type popup is item 13 of
    // "&File", the colours' popup item 1 of "&Setup".
    HMENU file = GetSubMenu(mainmenu, 0);
    // The order must match popupids: File, its file-type popup, positions 3, 4, 1, Setup, Setup's
    // colours, 7 and 6.
    HMENU setup = GetSubMenu(mainmenu, 5);
    HMENU found[9] = {file, GetSubMenu(file, 13), GetSubMenu(mainmenu, 3), GetSubMenu(mainmenu, 4),
                      GetSubMenu(mainmenu, 1), setup, GetSubMenu(setup, 1), GetSubMenu(mainmenu, 7),
                      GetSubMenu(mainmenu, 6)};
    for (int i = 0; i < 9; ++i) popups[i] = found[i];
}

}  // namespace vesk
