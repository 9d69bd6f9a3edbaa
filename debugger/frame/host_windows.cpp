/*
 * Builds the frame's MDI children: each is a host window holding a self-drawn menu bar strip at
 * its top and a work view below it, with the host's window words naming both. CreateHostedView
 * creates the host through the MDI client, then the view, then the bar, and undoes what it made if
 * a step fails. HostWndProc keeps that layout on resize, passes keys, characters and child
 * commands down to the work view, and destroys the bar and view with the host. The bar window
 * class paints the menu's item names itself and opens their pop-ups with TrackPopupMenu; its
 * drawing objects and the single bar with an open pop-up are shared by every bar. While a pop-up
 * is open, ChildMenuSlide followed by ChildMenuSwitch moves it to a sibling item by ending the
 * menu and replaying a button press on the bar.
 */
#include "debugger/frame/host_windows.h"

#include <string>

#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/views/command_window.h"
#include "debugger/views/register_window.h"

namespace vy {

// The source window whose host refuses WM_CLOSE and skips all teardown on WM_DESTROY.
HWND hwndCurSource;

// ---------------------------------------------------------------------------
// Host windows

static LRESULT CALLBACK HostWndProc(HWND host, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null while the host has no view attached, for instance before sethostwindows has run, so
    // every branch below tests it.
    HWND work = hostwork(host);
    switch (message) {
    case WM_SIZE: {
        // The default MDI handling runs first; the bar and the view are then laid out in the
        // resulting client area.
        LRESULT result = DefMDIChildProcA(host, message, wparam, lparam);
        RECT client;
        GetClientRect(host, &client);
        int bar = childmenuheight();
        // The bar takes the top childmenuheight() pixels across the full width, and the view takes
        // everything under it.
        if (HWND menu = hostbar(host)) MoveWindow(menu, client.left, client.top, client.right, bar, TRUE);
        if (work) MoveWindow(work, client.left, client.top + bar, client.right, client.bottom - bar, TRUE);
        return result;
    }
    case WM_CLOSE:
        // Returning 0 without calling the default procedure keeps this window open.
        if (work && work == hwndCurSource) return 0;   // that window is never closed
        break;
    case WM_DESTROY:
        if (work && work == hwndCurSource) return 0;
        // Teardown order: the bar and the view are destroyed, then the host's words are cleared so
        // later messages find neither window.
        MDIUpdate();
        if (HWND bar = hostbar(host)) DestroyWindow(bar);
        // IsWindow guards against a view that was already destroyed on its own.
        if (work && IsWindow(work)) DestroyWindow(work);
        sethostwindows(host, nullptr, nullptr);
        break;
    case WM_KILLFOCUS:
        // The bar saves and clears its highlight when told it has lost the focus, even when it
        // never had the focus itself.
        if (HWND bar = hostbar(host)) SendMessageA(bar, WM_KILLFOCUS, wparam, lparam);
        break;
    case WM_GETMINMAXINFO: {
        LRESULT result = DefMDIChildProcA(host, message, wparam, lparam);
        // The default values are filled in first; the register window sets its own minimum through
        // RegMinTrackSize, and any other view adjusts the same MINMAXINFO when the message is
        // forwarded to it.
        if (work && work == hwndRegister) RegMinTrackSize(*reinterpret_cast<MINMAXINFO*>(lparam));
        else if (work) SendMessageA(work, WM_GETMINMAXINFO, wparam, lparam);   // the view's own limits
        return result;
    }
    case WM_KEYDOWN:
        // Function keys go to the frame's key bindings whichever view is active, so a view never
        // receives them.
        if (wparam >= VK_F1 && wparam <= VK_F12) {
            DispatchFunctionKey(wparam);
            return 0;
        }
        if (work) SendMessageA(work, WM_KEYDOWN, wparam, lparam);
        return 0;
    case WM_SYSKEYDOWN:
        // When DispatchF10Key declines, the default system-key handling runs.
        if (wparam == VK_F10 && DispatchF10Key()) return 0;
        break;
    case WM_CHAR:
        // Escape goes to the bar, where it drops the highlight, rather than to the view.
        if (wparam == VK_ESCAPE) {
            if (HWND bar = hostbar(host)) SendMessageA(bar, WM_CHAR, wparam, lparam);
        } else if (work) {
            SendMessageA(work, WM_CHAR, wparam, lparam);
        }
        return 0;
    case WM_SETCURSOR:
        // While the target runs, the host's client area and caption show the wait cursor;
        // returning 1 stops any further cursor setting.
        if (RunState && (LOWORD(lparam) == HTCLIENT || LOWORD(lparam) == HTCAPTION)) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return 1;
        }
        break;
    case WM_MDIACTIVATE: {
        // The source windows change the frame's File menu as they come and go.
        char name[16] = "";
        // Only work windows of class "VYRWIN" are told about activation. A longer class name is
        // truncated to 15 characters and does not match.
        if (work && GetClassNameA(work, name, sizeof name) && std::string(name) == "VYRWIN")
            SendMessageA(work, WM_MDIACTIVATE, wparam, lparam);
        break;
    }
    case WM_MOUSEACTIVATE:
        // A click on the command window's host puts the focus in its edit control.
        if (work && work == hwndCmdFrame && hwndCmdEdit) SetFocus(hwndCmdEdit);
        break;
    case WM_COMMAND:
        // The frame menu's Save, Refresh and Print reach the active child:
        // they are its work window's.
        if (work && HIWORD(wparam) == 0 && LOWORD(wparam) >= IDM_CHILD_SAVE && LOWORD(wparam) <= IDM_CHILD_PRINT) {
            SendMessageA(work, WM_COMMAND, wparam, lparam);
            return 0;
        }
        break;
    }
    return DefMDIChildProcA(host, message, wparam, lparam);
}

HWND CreateMdiChild(const char* classname, const char* title, DWORD style, const RECT* place) {
    if (!hwndClient) return nullptr;
    MDICREATESTRUCTA mc{};
    mc.szClass = classname;
    mc.szTitle = title;
    mc.hOwner = hinst;
    // With no place given, the MDI client chooses both the position and the size.
    mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
    if (place) {
        mc.x = place->left, mc.y = place->top;
        mc.cx = rectspan(place->left, place->right), mc.cy = rectspan(place->top, place->bottom);
    }
    mc.style = style;
    return reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
}

HWND CreateHostedView(const char* hostclass, const char* title, DWORD hoststyle, const WindowRect* rect, HMENU menu,
                      const char* workclass, DWORD workstyle, int id, HWND& work) {
    // Cleared first, so on any failure the caller gets a null view together with a null host.
    work = nullptr;
    RECT place{};
    if (rect) place = {rect->left, rect->top, rect->right, rect->bottom};
    HWND host = CreateMdiChild(hostclass, title, hoststyle, rect ? &place : nullptr);
    if (!host) return nullptr;
    RECT client;
    GetClientRect(host, &client);
    int bar = childmenuheight();
    // The view is created below the bar's height before the bar exists, and is given the control
    // ID that was passed in.
    HWND view = CreateWindowA(workclass, "", WS_CHILD | WS_VISIBLE | workstyle, 0, bar, client.right,
                              client.bottom - bar, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), hinst,
                              nullptr);
    // The bar is attached only once the view exists. If either is missing, both are removed and
    // the host is destroyed through the MDI client rather than directly.
    HWND menubar = view ? AttachChildMenu(host, menu) : nullptr;
    if (!menubar) {
        if (view) DestroyWindow(view);
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        return nullptr;
    }
    sethostwindows(host, menubar, view);
    work = view;
    return host;
}

WindowRect HostRect(HWND host) {
    RECT r, client;
    // Any failure gives an empty rectangle. The offsets are taken from the MDI client's outer
    // rectangle as returned by GetWindowRect.
    if (!host || !GetWindowRect(host, &r) || !hwndClient || !GetWindowRect(hwndClient, &client)) return {};
    return {r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top};
}

void MoveToOwnPlace(HWND window) {
    RECT at;
    if (!GetWindowRect(window, &at)) return;
    // Converts the screen rectangle to the parent's client coordinates, so the MoveWindow below
    // applies the window's current place and size again and repaints it.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&at), 2);
    MoveWindow(window, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
}

// The host classes: class name, icon and background.
struct HostClass {
    const char* name;
    // Loaded from the module's resources under this name.
    const char* icon;   // null: the system application icon
    // True uses the system window colour for the background; false uses the stock white brush.
    bool systemcolour;
};
static const HostClass hostclasses[] = {
    {"HOSTWIN",   "DATAIcon",  false},
    {"STACKHOST", "STACKIcon", false},
    {"MONHOST",   "MONIcon",   false},
    {"REGHOST",   "REGIcon",   false},
    {"LISTHOST",  "LISTIcon",  false},
    {"PERFHOST",  "STATIcon",  false},
    {"XREFHOST",  "LISTIcon",  false},
    {"MEMHOST",   "DATAIcon",  false},
    {"COVERHOST", "STATIcon",  false},
    {"VUSEHOST",  "STATIcon",  false},
    {"ASMHOST",   nullptr,     true},
    {"TRACEHOST", "STATIcon",  false},
    {"CMDHOST",   "CMDIcon",   false},
    {"VYRHOST",   "VIEWIcon",  false},
};
// Records whether "VYRHOST" was registered, so unregistering skips it otherwise.
static bool vyrhostregistered;

// EnumChildWindows visits every descendant of the MDI client, including bars and views, not just
// its direct children, so the predicate has to pick out the windows it wants.
std::vector<HWND> clientwindows(bool (*wanted)(HWND)) {
    struct Walk {
        bool (*wanted)(HWND);
        std::vector<HWND> found;
    } walk{wanted, {}};
    if (!hwndClient) return walk.found;
    EnumChildWindows(
        hwndClient,
        [](HWND window, LPARAM p) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(p);
            if (w->wanted(window)) w->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

bool RegisterHostClasses() {
    // Stops at the first class that fails to register and leaves the earlier ones registered.
    // Because "VYRHOST" is last in the table, it is registered only when every other class was.
    for (const HostClass& c : hostclasses) {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = HostWndProc;
        // HOSTWORDS bytes of window memory per host, where the bar and the view are kept.
        wc.cbWndExtra = HOSTWORDS;
        wc.hInstance = hinst;
        wc.hIcon = c.icon ? LoadIconA(hinst, c.icon) : LoadIcon(nullptr, IDI_APPLICATION);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = c.systemcolour ? reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)
                                          : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = c.name;
        ATOM atom = RegisterClassA(&wc);
        if (std::string(c.name) == "VYRHOST") vyrhostregistered = atom != 0;
        if (!atom) return false;
    }
    return true;
}

void UnregisterHostClasses() {
    for (const HostClass& c : hostclasses) {
        if (std::string(c.name) == "VYRHOST" && !vyrhostregistered) continue;
        UnregisterClassA(c.name, hinst);
    }
    vyrhostregistered = false;
}

// ---------------------------------------------------------------------------
// The child menu bar

// Window words: the highlighted position (-1 none, -2 after a click that hit
// no item), the position saved when the bar lost the focus, and the menu.
constexpr int BAR_HIGHLIGHT = 0;
// Each word is one LONG_PTR wide. barword narrows the value to int.
constexpr int BAR_SAVED = sizeof(LONG_PTR);
constexpr int BAR_MENU = 2 * sizeof(LONG_PTR);
constexpr int BARWORDS = 3 * sizeof(LONG_PTR);

static int barword(HWND bar, int word) { return static_cast<int>(GetWindowLongPtrA(bar, word)); }
static void setbarword(HWND bar, int word, LONG_PTR value) { SetWindowLongPtrA(bar, word, value); }
static HMENU barmenu(HWND bar) { return reinterpret_cast<HMENU>(GetWindowLongPtrA(bar, BAR_MENU)); }

// Drawing objects of every bar, and the one bar whose pop-up is open with
// the edges of its highlighted item (for the slide test).
static struct {
    // underlined is the bar font with underlining, used for the mnemonic character. It and the
    // highlight brush are created objects; the rest are stock objects or colours.
    HFONT font, underlined;
    HBRUSH highlight, background;
    COLORREF text, highlighttext;
    bool newlook;
    // Non-null only while TrackPopupMenu is open for that bar. ChildMenuSlide clears it to take
    // the pop-up over.
    HWND openbar;
    // Client x edges of the open item. For items whose text widths are 20 and 22, these are 0–32
    // and 32–66.
    int openleft, openright;
} bars;

int childmenuheight() { return GetSystemMetrics(SM_CYMENU); }

static std::string itemtext(HMENU menu, int position) {
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Width of an item's characters, '&' not counted.
static int textwidth(HDC dc, const std::string& text) {
    int width = 0;
    for (char c : text) {
        if (c == '&') continue;
        SIZE size;
        GetTextExtentPoint32A(dc, &c, 1, &size);
        width += size.cx;
    }
    return width;
}

static void paintbar(HWND bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    HMENU menu = barmenu(bar);
    RECT client;
    GetClientRect(bar, &client);
    FillRect(dc, &client, bars.background);
    HGDIOBJ old = SelectObject(dc, bars.font);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    int height = childmenuheight();
    int top = (height - tm.tmHeight) / 2;
    int highlight = barword(bar, BAR_HIGHLIGHT);
    int x = 0;
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        // Separators have ID 0 and are skipped, so they take no width when drawn.
        if (GetMenuItemID(menu, i) == 0) continue;   // a separator
        std::string text = itemtext(menu, i);
        if (i == highlight) {
            // The highlight spans the 6-pixel margin on each side plus the text width.
            RECT r{x, 0, x + 12 + textwidth(dc, text), height};
            FillRect(dc, &r, bars.highlight);
            SetTextColor(dc, bars.highlighttext);
        } else {
            SetTextColor(dc, bars.text);
        }
        x += 6;
        bool mnemonic = false;
        for (char c : text) {
            // A '&' is not drawn; it causes the character after it to be drawn in the underlined
            // font.
            if (c == '&') {
                mnemonic = true;
                continue;
            }
            SelectObject(dc, mnemonic ? bars.underlined : bars.font);
            mnemonic = false;
            TextOutA(dc, x, top, &c, 1);
            SIZE size;
            GetTextExtentPoint32A(dc, &c, 1, &size);
            x += size.cx;
        }
        SelectObject(dc, bars.font);
        x += 6;
    }
    SelectObject(dc, old);
    EndPaint(bar, &ps);
}

// The item under x: highlighted and returned (its edges kept), or -1 when
// it was highlighted already or nothing was hit.
static int hittest(HWND bar, int x) {
    HMENU menu = barmenu(bar);
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, bars.font);
    int left = 0, hit = -1, hitleft = 0, hitright = 0;
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        // Each item is 6 + text + 6 pixels wide. The first item whose right edge lies past x is
        // hit, so a negative x hits item 0.
        int right = left + 6 + textwidth(dc, itemtext(menu, i)) + 6;
        if (right > x) {
            hit = i;
            hitleft = left;
            hitright = right;
            break;
        }
        left = right;
    }
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    if (hit < 0) {
        // -2 marks a click that hit no item; it is not a valid position, so neither mouse moves
        // nor a button release act on it.
        setbarword(bar, BAR_HIGHLIGHT, -2);
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        return -1;
    }
    // A repeat hit on the highlighted item returns -1, so moving within one item does not reopen
    // its pop-up.
    if (hit == barword(bar, BAR_HIGHLIGHT)) return -1;
    bars.openleft = hitleft;
    bars.openright = hitright;
    setbarword(bar, BAR_HIGHLIGHT, hit);
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    // The bar takes the focus only for items that open a pop-up.
    if (GetSubMenu(menu, hit) && GetFocus() != bar) SetFocus(bar);
    return hit;
}

static void dropthighlight(HWND bar) {
    setbarword(bar, BAR_HIGHLIGHT, -1);
    InvalidateRect(bar, nullptr, TRUE);
}

static void openpopup(HWND bar, int position) {
    HMENU sub = GetSubMenu(barmenu(bar), position);
    if (!sub) return;
    // The pop-up opens at the item's left edge, just below the bar.
    POINT at{bars.openleft, childmenuheight()};
    ClientToScreen(bar, &at);
    bars.openbar = bar;
    // TrackPopupMenu returns only after the menu closes. Its commands arrive at this bar as
    // WM_COMMAND.
    TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, bar, nullptr);
    // When ChildMenuSlide cleared openbar during the menu, the highlight stays for the item that
    // replaces this one.
    if (bars.openbar == bar) {
        bars.openbar = nullptr;
        dropthighlight(bar);
    }
}

static HWND workofbar(HWND bar) { return hostwork(GetParent(bar)); }

static LRESULT CALLBACK ChildMenuProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        paintbar(bar);
        return 0;
    case WM_KILLFOCUS:
        if (barword(bar, BAR_HIGHLIGHT) >= 0) {
            // The highlight is saved before it is cleared, so WM_INITMENUPOPUP can restore it.
            setbarword(bar, BAR_SAVED, barword(bar, BAR_HIGHLIGHT));
            dropthighlight(bar);
        }
        return 0;
    case WM_INITMENUPOPUP:
        // Relights the item that a focus loss cleared, while its pop-up is being opened.
        if (barword(bar, BAR_HIGHLIGHT) == -1 && barword(bar, BAR_SAVED) >= 0) {
            setbarword(bar, BAR_HIGHLIGHT, barword(bar, BAR_SAVED));
            InvalidateRect(bar, nullptr, TRUE);
        }
        return 0;
    case WM_COMMAND:
        if (HWND work = workofbar(bar)) {
            // A pop-up command is passed to the host's view, and that view also receives the
            // focus.
            SetFocus(work);
            SendMessageA(work, WM_COMMAND, wparam, lparam);
        }
        return 0;
    case WM_MOUSEMOVE:
        // Moving the mouse opens pop-ups only while an item is already highlighted, which is the
        // menu mode that a click starts.
        if (barword(bar, BAR_HIGHLIGHT) >= 0) {
            int hit = hittest(bar, static_cast<short>(LOWORD(lparam)));
            if (hit >= 0 && GetSubMenu(barmenu(bar), hit)) openpopup(bar, hit);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        int hit = hittest(bar, static_cast<short>(LOWORD(lparam)));
        if (hit >= 0 && GetSubMenu(barmenu(bar), hit)) openpopup(bar, hit);
        return 0;
    }
    case WM_LBUTTONUP: {
        int highlight = barword(bar, BAR_HIGHLIGHT);
        HMENU menu = barmenu(bar);
        // An item with no pop-up runs on button release: its ID goes to the view with a zero
        // notification code, and the highlight is dropped.
        if (highlight >= 0 && menu && !GetSubMenu(menu, highlight)) {
            UINT id = GetMenuItemID(menu, highlight);
            if (HWND work = workofbar(bar)) SendMessageA(work, WM_COMMAND, id, lparam);
            dropthighlight(bar);
        }
        return 0;
    }
    case WM_CHAR:
        if (wparam == VK_ESCAPE) dropthighlight(bar);
        return 0;
    }
    return DefWindowProcA(bar, message, wparam, lparam);
}

bool RegisterChildMenuClass() {
    DWORD version = GetVersion();
    // The major version is in the low byte of the low word and the minor version in the high byte.
    // A low word of 0x5F03 gives major 3 and minor 95, which selects the new look.
    int major = LOBYTE(LOWORD(version)), minor = HIBYTE(LOWORD(version));
    char windir[MAX_PATH] = "";
    GetWindowsDirectoryA(windir, sizeof windir);
    CharLowerA(windir);
    // With the new look, bars use DEFAULT_GUI_FONT on light grey; otherwise SYSTEM_FONT on white.
    bars.newlook = major > 3 || minor >= 95 || std::string(windir).find("winnt") != std::string::npos;
    bars.font = static_cast<HFONT>(GetStockObject(bars.newlook ? DEFAULT_GUI_FONT : SYSTEM_FONT));
    bars.background = static_cast<HBRUSH>(GetStockObject(bars.newlook ? LTGRAY_BRUSH : WHITE_BRUSH));
    LOGFONTA lf;
    GetObjectA(bars.font, sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    bars.underlined = CreateFontIndirectA(&lf);
    bars.highlight = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    bars.text = GetSysColor(COLOR_MENUTEXT);
    bars.highlighttext = GetSysColor(COLOR_CAPTIONTEXT);

    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ChildMenuProc;
    wc.cbWndExtra = BARWORDS;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "CHILDMENU";
    return RegisterClassA(&wc) != 0;
}

void UnregisterChildMenuClass() {
    // Only the two created objects are deleted; stock objects are never freed.
    if (bars.underlined) DeleteObject(bars.underlined);
    if (bars.highlight) DeleteObject(bars.highlight);
    bars.underlined = nullptr;
    bars.highlight = nullptr;
    UnregisterClassA("CHILDMENU", hinst);
}

HWND AttachChildMenu(HWND host, HMENU menu) {
    RECT client;
    GetClientRect(host, &client);
    // The bar covers the full width of the host's client area at the top.
    HWND bar = CreateWindowA("CHILDMENU", "", WS_CHILD | WS_VISIBLE, client.left, 0, client.right - client.left,
                             childmenuheight(), host, nullptr, hinst, nullptr);
    if (!bar) return nullptr;
    // Both positions start at -1: no highlight and nothing saved.
    setbarword(bar, BAR_HIGHLIGHT, -1);
    setbarword(bar, BAR_SAVED, -1);
    // The bar stores only the menu handle.
    SetWindowLongPtrA(bar, BAR_MENU, reinterpret_cast<LONG_PTR>(menu));
    return bar;
}

bool ChildMenuSlide(MSG* msg, HWND& bar, POINT& point) {
    if (!bars.openbar) return false;
    POINT p = msg->pt;
    ScreenToClient(bars.openbar, &p);
    // Only points inside the open bar's strip count; x and y of 0 are excluded.
    if (p.x < 1 || p.y < 1 || p.y >= childmenuheight()) return false;
    // A point over the open item itself leaves the pop-up as it is. For an open item spanning
    // 0–32, a point at (40,5) turns into a button press at (40,5).
    if (p.x >= bars.openleft && p.x < bars.openright) return false;
    bar = bars.openbar;
    point = p;
    msg->message = WM_LBUTTONDOWN;
    msg->wParam = 0;
    msg->lParam = MAKELPARAM(p.x, p.y);
    // Clearing openbar keeps openpopup from dropping the highlight once TrackPopupMenu returns.
    bars.openbar = nullptr;
    return true;
}

void ChildMenuSwitch(HWND bar, POINT point) {
    // The highlight is dropped before the button press is posted, so the posted press opens the
    // newly hit item with hittest, as a click would.
    EndMenu();
    dropthighlight(bar);
    PostMessageA(bar, WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
}

}  // namespace vy
