// The splash window: borderless, in the middle of the screen during
// start-up, with an icon and four texts drawn with a one-pixel shadow on
// light grey inside an etched frame. It is made from a dialog template in
// memory, so it needs no resource.
#pragma once
#include <windows.h>

namespace vy {

// Shows the splash (owner: null in the debugger); nothing when `version`
// is null or a splash is up. True when the splash exists.
bool ShowSplash(HWND owner, HICON icon, HINSTANCE instance, const char* version, const char* product,
                const char* notice, const char* format);
void CloseSplash();
// The environment's status line, shown in the format name's place: its
// rectangle filled white and the text drawn there as the product line is.
// Nothing when no splash is up.
void SplashStatus(const char* text);
// The splash while it is up, else null.
HWND SplashWindow();
// A global memory block holding a dialog template with no controls (the
// caller frees it once the window is made).
HGLOBAL MakeSplashTemplate();
INT_PTR CALLBACK SplashDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The text centred in the rectangle in the shadow colour, then one pixel
// up and left in the main colour.
void DrawShadowText(HDC dc, const char* text, RECT rect, COLORREF main, COLORREF shadow);
// "Times New Roman Bold Italic", `factor` times the screen font's height.
HFONT CreateSplashFont(HDC dc, int factor);

}  // namespace vy
