// The coloured message box. While it is up, a left click on any other
// window of the program beeps and goes nowhere.
#include "debugger/frame/shared/clr_message.h"

#include <algorithm>
#include <string>

#include "debugger/frame/shared/message_layout.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/frame/shared/shared_host.h"

namespace vy {

namespace {

// Lives on the stack of ShowClrMess for as long as the box is up; the dialog keeps a pointer to it
// in DWLP_USER, and opening fills in metrics and layout before anything is painted.
struct ClrParams {
    bool icon, twobuttons;
    const char* title;
    std::string text;
    MessageLayout layout;
    MessageMetrics metrics;
};

// The 32 by 32 defaults hold until InitClrMess runs; until then information is null, so painting
// draws no icon.
struct {
    HICON information = nullptr;
    int iconwidth = 32, iconheight = 32;
} clricons;

// Only one box is tracked at a time: opening sets both, and unhook clears both. The hook covers
// only the calling thread.
HHOOK mousehook;
HWND openbox;

// Swallows a left press, in the client or non-client area, on any window that is neither the open
// box nor one of its children. Returning 1 keeps the message from that window; every other message
// goes on down the hook chain.
LRESULT CALLBACK clrmousehook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && (wparam == WM_LBUTTONDOWN || wparam == WM_NCLBUTTONDOWN) && openbox) {
        HWND target = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lparam)->hwnd;
        if (target != openbox && !IsChild(openbox, target)) {
            sharedbeep();
            return 1;
        }
    }
    return CallNextHookEx(mousehook, code, wparam, lparam);
}

// Runs on a button command, on WM_DESTROY and again after DialogBoxParamA returns; a later call
// finds the hook null and only clears the pointers again.
void unhook() {
    if (mousehook) UnhookWindowsHookEx(mousehook);
    mousehook = nullptr;
    openbox = nullptr;
}

HFONT boxfont() { return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)); }

// The template's own size and its button 500 are measured first. The font stays selected while
// layoutmessage asks the callback for each character's width, so it can only be restored
// afterwards. The box is then resized, and buttons 500 and 502 are moved to okx and morex and down
// by buttonshift.
void opening(HWND box, ClrParams& p) {
    openbox = box;
    mousehook = SetWindowsHookExA(WH_MOUSE, clrmousehook, nullptr, GetCurrentThreadId());
    if (p.title) SetWindowTextA(box, p.title);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, boxfont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT outer, button;
    GetWindowRect(box, &outer);
    GetWindowRect(GetDlgItem(box, 500), &button);
    p.metrics.templatewidth = outer.right - outer.left;
    p.metrics.templateheight = outer.bottom - outer.top;
    p.metrics.frameborder = GetSystemMetrics(SM_CXDLGFRAME);
    p.metrics.fontheight = tm.tmHeight;
    p.metrics.iconwidth = clricons.iconwidth;
    p.metrics.buttonwidth = button.right - button.left;
    p.metrics.icon = p.icon;
    p.metrics.twobuttons = p.twobuttons;
    p.layout = layoutmessage(p.text, p.metrics, [&](unsigned char c) {
        INT width = 0;
        GetCharWidth32A(dc, c, c, &width);
        return static_cast<int32_t>(width);
    });
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    SetWindowPos(box, nullptr, 0, 0, p.layout.width, p.layout.height, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {500, 502}) {
        HWND b = GetDlgItem(box, id);
        // The single-button template has no 502, so it is skipped.
        if (!b) continue;
        RECT at;
        GetWindowRect(b, &at);
        // GetWindowRect gives screen coordinates; SetWindowPos on a child needs its parent's
        // client coordinates.
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&at), 2);
        SetWindowPos(b, nullptr, id == 500 ? p.layout.okx : p.layout.morex, at.top + p.layout.buttonshift, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
}

void painting(HWND box, const ClrParams& p) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ old = SelectObject(dc, boxfont());
    SetBkMode(dc, TRANSPARENT);
    if (p.icon && clricons.information) DrawIcon(dc, 20, 20, clricons.information);
    int left = messagetextleft(p.layout, p.metrics, client.right);
    int x = left, y = 30;
    SetTextColor(dc, RGB(0, 0, 0));
    for (std::size_t i = 0; i < p.text.size();) {
        unsigned char c = static_cast<unsigned char>(p.text[i]);
        // A code byte 1 followed by an index sets the colour; an index at or past PALETTESIZE
        // falls back to palette entry 1. messagecodelength then skips the code bytes, so none of
        // them are drawn.
        if (c == 1 && i + 1 < p.text.size()) {
            uint8_t index = static_cast<uint8_t>(p.text[i + 1]);
            SetTextColor(dc, static_cast<COLORREF>(textpalette[index < PALETTESIZE ? index : 1]));
        }
        if (std::size_t n = messagecodelength(p.text, i)) {
            i += n;
            continue;
        }
        ++i;
        if (c == '\n') {
            x = left;
            y += p.metrics.fontheight;
            continue;
        }
        char ch = static_cast<char>(c);
        // Each character is drawn alone and x advances by its own extent, so a colour change can
        // fall between any two characters.
        TextOutA(dc, x, y, &ch, 1);
        SIZE size{};
        GetTextExtentPoint32A(dc, &ch, 1, &size);
        x += size.cx;
    }
    SelectObject(dc, old);
    EndPaint(box, &ps);
}

INT_PTR CALLBACK ClrMessProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    // This is null for the messages that come before WM_INITDIALOG stores the pointer, which is
    // why WM_PAINT checks it.
    auto* p = reinterpret_cast<ClrParams*>(GetWindowLongPtrA(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(box, DWLP_USER, lparam);
        opening(box, *reinterpret_cast<ClrParams*>(lparam));
        return TRUE;
    case WM_PAINT:
        if (p) {
            painting(box, *p);
            return TRUE;
        }
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        // Button 502 ends the box with 1; button 500 and IDCANCEL end it with 0. Any other command
        // is ignored.
        if (id == 500 || id == 502 || id == IDCANCEL) {
            unhook();
            EndDialog(box, id == 502 ? 1 : 0);
        }
        return TRUE;
    }
    case WM_DESTROY:
        unhook();
        break;
    }
    return FALSE;
}

}  // namespace

void InitClrMess() {
    clricons.information = LoadIcon(nullptr, IDI_INFORMATION);
    clricons.iconwidth = GetSystemMetrics(SM_CXICON);
    clricons.iconheight = GetSystemMetrics(SM_CYICON);
}

int ShowClrMess(HWND owner, bool icon, bool twobuttons, const char* title, std::string_view text) {
    // The text is copied, so the box holds its own text for painting and for ClrMessageText.
    ClrParams p{icon, twobuttons, title, std::string(text), {}, {}};
    INT_PTR result = DialogBoxParamA(sharedhost.instance, twobuttons ? "CLRMESSMORE" : "CLRMESS", owner ? owner : sharedframe(),
                                     ClrMessProc, reinterpret_cast<LPARAM>(&p));
    unhook();
    // Any result but 1, including the -1 of a failed DialogBoxParamA, is reported as 0.
    return result == 1 ? 1 : 0;
}

std::string ClrMessageText(HWND box) {
    // Comparing the dialog procedure shows that the window is this box. Any other dialog's
    // DWLP_USER would hold something else.
    if (!box || GetWindowLongPtrA(box, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(ClrMessProc)) return "";
    const auto* p = reinterpret_cast<const ClrParams*>(GetWindowLongPtrA(box, DWLP_USER));
    return p ? p->text : "";
}

int ClrMessage(HWND owner, bool icon, bool twobuttons, const char* title, std::initializer_list<std::string_view> texts) {
    std::string all;
    // The pieces are joined in order, with nothing between them.
    for (std::string_view t : texts) all += t;
    return ShowClrMess(owner, icon, twobuttons, title, all);
}

}  // namespace vy
