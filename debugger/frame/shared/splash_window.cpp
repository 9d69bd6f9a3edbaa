/*
 * Runs a splash dialog built from an in-memory template. ShowSplash stores the icon, the texts and
 * which of them were given in the file-wide splash state, then creates the dialog. Its
 * WM_INITDIALOG measures each text in its own font, hands the sizes to splashlayout, and sizes and
 * centres the window. WM_PAINT and WM_PRINTCLIENT redraw the grey background, the etched frame,
 * the texts and the icon from the stored rectangles. SplashStatus later reuses the format text's
 * slot as a status line, and WM_DESTROY frees the fonts and clears the window handle, which is
 * what lets ShowSplash run again.
 */
#include "debugger/frame/shared/splash_window.h"

#include <cstring>
#include <string>

#include "debugger/frame/shared/splash_layout.h"

namespace vy {

namespace {

// Indexes the texts, flags, rectangles and fonts of SplashState, fontfactor and paintsplash's
// looks; TEXT_COUNT sizes those arrays, so a new text needs an entry in each, and in ShowSplash's
// texts array.
enum SplashText { TEXT_VERSION, TEXT_PRODUCT, TEXT_NOTICE, TEXT_FORMAT, TEXT_COUNT };

// Only one splash exists at a time: a non-null window is what ShowSplash, SplashStatus and
// CloseSplash test.
struct SplashState {
    HWND window = nullptr;
    HICON icon = nullptr;
    std::string texts[TEXT_COUNT];
    bool given[TEXT_COUNT] = {};
    RECT rects[TEXT_COUNT] = {};
    RECT iconrect{};
    HFONT fonts[TEXT_COUNT] = {};
    // Set only by SplashStatus; once set, paintsplash draws the format slot as the status line
    // until ShowSplash clears it again.
    bool status = false;   // the last line is a status line
};
SplashState splash;

// Multipliers of the system font's height, in SplashText order: the version at four times, the
// product at twice, the notice and format at once.
constexpr int fontfactor[TEXT_COUNT] = {4, 2, 1, 1};
constexpr COLORREF LIGHTGREY = RGB(192, 192, 192);

RECT rectof(const SplashBox& b) { return {b.left, b.top, b.right, b.bottom}; }

// The status line spans the etched frame's inside, whatever its text.
RECT statusrect(HWND dialog) {
    // Its top and bottom come from the format text's laid-out rectangle, so it holds only after
    // placesplash has run; sideways it reaches 16 pixels in from each edge, inside the frame drawn
    // 8 in.
    RECT client;
    GetClientRect(dialog, &client);
    return {client.left + 16, splash.rects[TEXT_FORMAT].top, client.right - 16, splash.rects[TEXT_FORMAT].bottom};
}

// A text not given measures 0 by 0 and its font is never selected; otherwise DT_CALCRECT grows the
// empty rectangle to the single-line extent in that text's font, and the old font is put back.
SplashSize measure(HDC dc, int text) {
    if (!splash.given[text]) return {};
    HGDIOBJ old = SelectObject(dc, splash.fonts[text]);
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, splash.texts[text].c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    return {r.right - r.left, r.bottom - r.top};
}

// Measures the texts, sizes the window to the layout and centres it.
void placesplash(HWND dialog) {
    // The fonts are made here, once per dialog, and freed in WM_DESTROY; they must exist before
    // measure selects them.
    HDC dc = GetDC(dialog);
    for (int t = 0; t < TEXT_COUNT; ++t) splash.fonts[t] = CreateSplashFont(dc, fontfactor[t]);
    SplashTexts sizes;
    sizes.version = measure(dc, TEXT_VERSION);
    sizes.product = measure(dc, TEXT_PRODUCT);
    sizes.notice = measure(dc, TEXT_NOTICE);
    sizes.format = measure(dc, TEXT_FORMAT);
    // Any icon is laid out as a fixed 32 by 32; with no icon its size stays 0 by 0.
    if (splash.icon) sizes.icon = {32, 32};
    sizes.productgiven = splash.given[TEXT_PRODUCT];
    sizes.noticegiven = splash.given[TEXT_NOTICE];
    ReleaseDC(dialog, dc);

    SplashLayout layout = splashlayout(sizes, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                       GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    splash.rects[TEXT_VERSION] = rectof(layout.version);
    splash.rects[TEXT_PRODUCT] = rectof(layout.product);
    splash.rects[TEXT_NOTICE] = rectof(layout.notice);
    splash.rects[TEXT_FORMAT] = rectof(layout.format);
    splash.iconrect = rectof(layout.icon);

    RECT outer{0, 0, layout.width, layout.height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // The layout gave the client size; AdjustWindowRectEx grew it by the frame the dialog's styles
    // add. Example: a 600 by 400 window on a 1024 by 768 screen goes to (212, 184).
    SetWindowPos(dialog, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOACTIVATE);
}

void paintsplash(HWND dialog, HDC dc) {
    RECT client;
    GetClientRect(dialog, &client);
    // The whole client area is light grey first, the same grey WM_ERASEBKGND and the WM_CTLCOLOR
    // answers use.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));

    // The etched frame 8 pixels in: white, then grey one pixel up and left.
    RECT frame{client.left + 8, client.top + 8, client.right - 8, client.bottom - 8};
    // NULL_BRUSH keeps Rectangle from filling the frame over the background; only the pens draw.
    HGDIOBJ oldbrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HGDIOBJ oldpen = SelectObject(dc, GetStockObject(WHITE_PEN));
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    SelectObject(dc, grey);
    Rectangle(dc, frame.left - 1, frame.top - 1, frame.right - 1, frame.bottom - 1);
    SelectObject(dc, oldpen);
    SelectObject(dc, oldbrush);
    // The grey pen is deleted only after the old pen is back in the DC, since a selected object
    // must not be deleted.
    DeleteObject(grey);

    SetBkMode(dc, TRANSPARENT);
    struct Look {
        COLORREF main, shadow;
    };
    const Look looks[TEXT_COUNT] = {
        {RGB(0, 0, 255), RGB(0, 0, 255)},         // the version: blue, no shadow
        {RGB(0, 0, 0), RGB(0x80, 0x80, 0x80)},    // the product line
        {RGB(0x80, 0x80, 0x80), RGB(255, 255, 255)},   // the notice
        {RGB(0, 0, 0), RGB(255, 255, 255)},       // the format name
    };
    for (int t = 0; t < TEXT_COUNT; ++t) {
        if (!splash.given[t]) continue;
        // In status mode the format slot takes the product line's colours over a white fill across
        // the frame's inside, but keeps the format font; the status text is never measured, so the
        // wider rectangle holds it.
        bool status = splash.status && t == TEXT_FORMAT;
        const Look& look = status ? looks[TEXT_PRODUCT] : looks[t];
        RECT rect = status ? statusrect(dialog) : splash.rects[t];
        if (status) FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ old = SelectObject(dc, splash.fonts[t]);
        DrawShadowText(dc, splash.texts[t].c_str(), rect, look.main, look.shadow);
        SelectObject(dc, old);
    }
    // The icon is drawn last, at the top-left of the rectangle splashlayout gave it.
    if (splash.icon) DrawIcon(dc, splash.iconrect.left, splash.iconrect.top, splash.icon);
}

}  // namespace

// rect is a copy, so the offset for the main pass leaves the caller's rectangle as it was;
// DT_NOCLIP lets the text spill past the rectangle and DT_NOPREFIX keeps an ampersand literal.
void DrawShadowText(HDC dc, const char* text, RECT rect, COLORREF main, COLORREF shadow) {
    UINT format = DT_CENTER | DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX;
    SetTextColor(dc, shadow);
    DrawTextA(dc, text, -1, &rect, format);
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, main);
    DrawTextA(dc, text, -1, &rect, format);
}

HFONT CreateSplashFont(HDC dc, int factor) {
    TEXTMETRICA metrics{};
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    LOGFONTA font{};
    // A positive lfHeight asks for that cell height. Example: a 16-unit system font gives 64 for
    // the version and 32 for the product line.
    font.lfHeight = metrics.tmHeight * factor;
    font.lfWeight = FW_BOLD;
    font.lfItalic = TRUE;
    font.lfCharSet = ANSI_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    std::strcpy(font.lfFaceName, "Times New Roman");
    return CreateFontIndirectA(&font);
}

HGLOBAL MakeSplashTemplate() {
    // DLGTEMPLATE, then empty menu, class and title arrays.
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, sizeof(DLGTEMPLATE) + 3 * sizeof(WORD) + 8);
    if (!block) return nullptr;
    auto* dlg = static_cast<DLGTEMPLATE*>(GlobalLock(block));
    dlg->style = WS_POPUP | WS_VISIBLE | WS_DLGFRAME;
    dlg->cdit = 0;
    GlobalUnlock(block);
    return block;
}

INT_PTR CALLBACK SplashDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        splash.window = dialog;
        placesplash(dialog);
        // FALSE here tells the dialog manager not to set the keyboard focus.
        return FALSE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        paintsplash(dialog, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    // WM_PRINTCLIENT brings the target DC in wparam, so the same painting serves a print of the
    // window.
    case WM_PRINTCLIENT:
        paintsplash(dialog, reinterpret_cast<HDC>(wparam));
        return TRUE;
    case WM_ERASEBKGND: {
        RECT r;
        GetClipBox(reinterpret_cast<HDC>(wparam), &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        // A dialog procedure's result goes through DWLP_MSGRESULT; nonzero says the background is
        // erased, so the default handling leaves it.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        SetBkColor(reinterpret_cast<HDC>(wparam), LIGHTGREY);
        // Returning the brush handle is how a dialog procedure answers these messages; a stock
        // brush needs no freeing.
        return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
    case WM_DESTROY:
        // Each font is deleted and nulled, so a later ShowSplash makes fresh ones.
        for (HFONT& font : splash.fonts) {
            if (font) DeleteObject(font);
            font = nullptr;
        }
        // Clearing the handle lets ShowSplash make a new splash and makes SplashStatus and
        // CloseSplash do nothing.
        splash.window = nullptr;
        return TRUE;
    }
    return FALSE;
}

bool ShowSplash(HWND owner, HICON icon, HINSTANCE instance, const char* version, const char* product,
                const char* notice, const char* format) {
    // With no version nothing is shown and the result says whether a splash is already up; while
    // one exists a call leaves it as it is and returns true.
    if (!version || splash.window) return splash.window != nullptr;
    splash.icon = icon;
    splash.status = false;
    const char* texts[TEXT_COUNT] = {version, product, notice, format};
    for (int t = 0; t < TEXT_COUNT; ++t) {
        // A null text is kept as an empty string with given false, so measure and paintsplash skip
        // it.
        splash.given[t] = texts[t] != nullptr;
        splash.texts[t] = texts[t] ? texts[t] : "";
    }
    HGLOBAL block = MakeSplashTemplate();
    if (!block) return false;
    auto* dlg = static_cast<DLGTEMPLATE*>(GlobalLock(block));
    // WM_INITDIALOG is handled before this returns, so the window is already sized and
    // splash.window set; the template is needed only during creation, which is why it is freed at
    // once.
    HWND window = CreateDialogIndirectParamA(instance, dlg, owner, SplashDlgProc, 0);
    GlobalUnlock(block);
    GlobalFree(block);
    // Paints now, so the splash shows before the caller reaches a message loop.
    if (window) UpdateWindow(window);
    return window != nullptr;
}

void CloseSplash() {
    // DestroyWindow leads to WM_DESTROY, which frees the fonts and clears splash.window.
    if (splash.window) DestroyWindow(splash.window);
}

HWND SplashWindow() { return splash.window; }

void SplashStatus(const char* text) {
    if (!splash.window) return;
    splash.status = true;
    // The status text replaces the format name until the next ShowSplash; only the status
    // rectangle is invalidated, with TRUE so WM_ERASEBKGND greys it before paintsplash fills it
    // white.
    splash.texts[TEXT_FORMAT] = text ? text : "";
    RECT rect = statusrect(splash.window);
    InvalidateRect(splash.window, &rect, TRUE);
    UpdateWindow(splash.window);
}

}  // namespace vy
