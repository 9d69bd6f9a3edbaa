// What the window modules that both graphical programs link take from the
// program that runs them: its instance and frame window, the help context
// of the dialog in front and the count of refused keys, set by each
// program's start-up; and the one 3-D frame that every module draws.
// Each program also gives them ErrorBeep (debugger/engine/hooks.h) and
// dberror (debugger/target/services.h) as its own.
#include "debugger/frame/frame.h"

namespace vy {

HINSTANCE hinst;
HWND hwndFrame;
int helpcontext;
uint32_t errorbeeps;

void Draw3DFrame(HDC dc, const RECT& rect, bool sunken) {
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    HPEN light = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    HGDIOBJ old = SelectObject(dc, sunken ? dark : light);
    MoveToEx(dc, rect.left - 1, rect.bottom + 1, nullptr);
    LineTo(dc, rect.left - 1, rect.top - 1);
    LineTo(dc, rect.right + 1, rect.top - 1);
    SelectObject(dc, sunken ? light : dark);
    LineTo(dc, rect.right + 1, rect.bottom + 1);
    LineTo(dc, rect.left - 1, rect.bottom + 1);
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(light);
}

}  // namespace vy
