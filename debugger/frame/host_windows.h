// Host windows: every view is an MDI child (the host) holding a menu bar
// of class CHILDMENU on top and the view's own work window below it.
#pragma once
#include <windows.h>

#include <vector>
#include "debugger/frame/shared/settings_forms.h"

namespace vy {

// The host's window words: the bar and the work window (pointer-sized).
constexpr int HOST_BAR = 0;
constexpr int HOST_WORK = sizeof(LONG_PTR);
constexpr int HOSTWORDS = 2 * sizeof(LONG_PTR);

inline HWND hostbar(HWND host) { return reinterpret_cast<HWND>(GetWindowLongPtrA(host, HOST_BAR)); }
inline HWND hostwork(HWND host) { return reinterpret_cast<HWND>(GetWindowLongPtrA(host, HOST_WORK)); }
inline void sethostwindows(HWND host, HWND bar, HWND work) {
    SetWindowLongPtrA(host, HOST_BAR, reinterpret_cast<LONG_PTR>(bar));
    SetWindowLongPtrA(host, HOST_WORK, reinterpret_cast<LONG_PTR>(work));
}

// A window's scroll bar set and drawn only when it changes: a bar is
// drawn again whenever it is set with a redraw, changed or not, and each
// draw costs as much as a small window's paint.
inline void MoveScrollPos(HWND window, int bar, int pos) {
    if (GetScrollPos(window, bar) != pos) SetScrollPos(window, bar, pos, TRUE);
}
inline bool ScrollRangeIs(HWND window, int bar, int low, int high) {
    int oldlow = 0, oldhigh = 0;
    return GetScrollRange(window, bar, &oldlow, &oldhigh) && oldlow == low && oldhigh == high;
}
inline void MoveScrollRange(HWND window, int bar, int low, int high) {
    if (!ScrollRangeIs(window, bar, low, high)) SetScrollRange(window, bar, low, high, TRUE);
}
// Range and position, drawn once.
inline void MoveScrollBar(HWND window, int bar, int low, int high, int pos) {
    if (ScrollRangeIs(window, bar, low, high) && GetScrollPos(window, bar) == pos) return;
    SetScrollRange(window, bar, low, high, FALSE);
    SetScrollPos(window, bar, pos, TRUE);
}

// Every window inside the MDI client (children of children too) that the
// test takes, in the client's order.
std::vector<HWND> clientwindows(bool (*wanted)(HWND));

bool RegisterHostClasses();
void UnregisterHostClasses();
bool RegisterChildMenuClass();
void UnregisterChildMenuClass();

// An MDI child of the frame's client at its default place, or at `place`
// (client coordinates); null when it cannot be made.
HWND CreateMdiChild(const char* classname, const char* title, DWORD style, const RECT* place = nullptr);

// Makes a view: the MDI child of the host class titled `title` with the
// style (at `rect`, in MDI-client coordinates, when one is given, else at
// the default place), the bar of `menu` on top and the work window of
// `workclass` with its style and control id under it. The host, with the
// work window in `work`; null, with nothing left, when one of them cannot
// be made.
HWND CreateHostedView(const char* hostclass, const char* title, DWORD hoststyle, const WindowRect* rect, HMENU menu,
                      const char* workclass, DWORD workstyle, int id, HWND& work);
// A host's rectangle in MDI-client coordinates, kept for its next creation.
WindowRect HostRect(HWND host);
// Moves a child window to the place it has, so that it sizes itself again.
void MoveToOwnPlace(HWND window);

// The height of a child menu bar: the frame's menu-bar height.
int childmenuheight();
// Creates the bar of `menu` (owned by the view) at the top of the host.
HWND AttachChildMenu(HWND host, HMENU menu);

// While a bar's pop-up is tracked: a mouse move onto another item of that
// bar ends the pop-up and names the bar and the point (client coordinates)
// at which ChildMenuSwitch then presses the button.
bool ChildMenuSlide(MSG* msg, HWND& bar, POINT& point);
void ChildMenuSwitch(HWND bar, POINT point);

}  // namespace vy
