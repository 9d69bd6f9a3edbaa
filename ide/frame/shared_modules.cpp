// The window modules vesk11 shares with the debugger (debugger/frame/shared):
// what they take from this program, and the environment's own "GROUP3D",
// painted as the environment draws a group with the shared caption and
// 3-D frame.
#include <string>

#include "debugger/frame/shared/clr_message.h"
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/shared_host.h"
#include "ide/frame/vesk_frame.h"

namespace vesk {

namespace {

// The shared modules' reports end their line, as the debugger's command
// window wants them; a box shows the text without it.
void reporterror(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    ShowError(std::string(text));
}

WNDPROC group3dbutton;
bool group3d;

// The caption without its '&' marks, as it is drawn.
std::string captiontext(const std::string& caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

void paintgroup(HWND window, HDC dc) {
    HWND parent = GetParent(window);
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    RECT r;
    GetClientRect(window, &r);
    if (brush) FillRect(dc, &r, brush);
    vy::Draw3DFrame(dc, RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, true);
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (!*caption) return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA lf;
    GetObjectA(font, sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    HFONT underlined = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    std::string text = captiontext(caption);
    SIZE size;
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SetBkMode(dc, TRANSPARENT);
    vy::DrawMnemonicCaption(dc, (r.right - size.cx) / 2, 6, caption, font, underlined);
    vy::Draw3DFrame(dc, RECT{r.left + 6, r.top + 8 + size.cy, r.right - 6, r.top + 8 + size.cy}, false);
    SelectObject(dc, old);
    DeleteObject(underlined);
}

LRESULT CALLBACK Group3DProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (PaintMessage(window, message, wparam, paintgroup)) return 0;
    if (message == WM_ERASEBKGND) return 1;
    return CallWindowProcA(group3dbutton, window, message, wparam, lparam);
}

}  // namespace

bool RegisterSharedControls() {
    vy::sharedhost = {hinst, &hwndFrame, ErrorBeep, reporterror};
    return vy::RegisterNumEdit() && vy::RegisterHexEdit();
}

void UnregisterSharedControls() {
    vy::UnregisterNumEdit();
    vy::UnregisterHexEdit();
}

bool RegisterGroup3D() {
    group3d = SubclassControl("BUTTON", "GROUP3D", Group3DProc, group3dbutton);
    return group3d;
}

void UnregisterGroup3D() {
    if (group3d) UnregisterClassA("GROUP3D", hinst);
    group3d = false;
}

void InitClrMess() { vy::InitClrMess(); }

}  // namespace vesk
