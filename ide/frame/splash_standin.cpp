// Stands in for the shared splash window until it is linked: a plain
// owned pop-up with the title and the lines.
#include <string>
#include <vector>

#include "ide/frame/splash.h"

namespace vesk {

namespace {

// Null while no splash is shown; ShowSplash and CloseSplash both test it before they act.
HWND splash;
// The title comes first, then each given line; the painter gives index 0 the blue and every other
// line grey.
std::vector<std::string> splashtexts;
std::string splashstatus;

LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        SetBkMode(dc, TRANSPARENT);
        int y = 20;
        // Each text is drawn 24 pixels below the last, starting at 20. With a title and two lines,
        // the status line lands at y = 92.
        for (std::size_t i = 0; i < splashtexts.size(); ++i, y += 24) {
            SetTextColor(dc, i == 0 ? RGB(0, 0, 255) : RGB(128, 128, 128));
            TextOutA(dc, 20, y, splashtexts[i].c_str(), static_cast<int>(splashtexts[i].size()));
        }
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 20, y, splashstatus.c_str(), static_cast<int>(splashstatus.size()));
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

bool ShowSplash(HWND owner, HICON, HINSTANCE instance, const char* title, std::initializer_list<const char*> lines) {
    // A second call while the window exists keeps the first texts and still reports success.
    if (splash) return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = SplashProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "VESKSPLASH";
    RegisterClassA(&wc);
    splashtexts.assign({title});
    for (const char* line : lines) splashtexts.emplace_back(line);
    splash = CreateWindowExA(WS_EX_TOOLWINDOW, "VESKSPLASH", title, WS_POPUP | WS_BORDER, 300, 250, 320, 140, owner,
                             nullptr, instance, nullptr);
    if (splash) ShowWindow(splash, SW_SHOWNOACTIVATE), UpdateWindow(splash);
    return splash != nullptr;
}

void SplashStatus(const char* text) {
    // A null text clears the status. UpdateWindow paints at once instead of waiting for a WM_PAINT
    // from the queue.
    splashstatus = text ? text : "";
    if (splash) InvalidateRect(splash, nullptr, TRUE), UpdateWindow(splash);
}

void CloseSplash() {
    if (splash) DestroyWindow(splash);
    splash = nullptr;
    // The class is dropped even when no window was made, so the next ShowSplash can register it
    // afresh.
    UnregisterClassA("VESKSPLASH", GetModuleHandleA(nullptr));
}

}  // namespace vesk
