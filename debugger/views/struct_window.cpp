/*
 * Opens and runs the MDI browser windows for structures and arrays. openbrowser creates the child
 * and attaches a StructRecord through window long 0, which WM_DESTROY deletes. It also lists the
 * window in browsers and fills the list text from struct_text. StructWndProc hands everything it
 * does not handle to ListWndProc. StaleStructWindows closes automatic browsers and crosses out
 * manual ones. On a fresh browser a double click opens WINUPDATE on one field, and the text is
 * then rebuilt from target memory.
 */
#include "debugger/views/struct_window.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/plugin_exports.h"
#include "debugger/target/services.h"
#include "debugger/views/list_window.h"
#include "debugger/views/struct_text.h"
#include "debugger/views/view_messages.h"

namespace vy {

// Flags of a browser.
enum : uint8_t { SB_AUTOMATIC = 0x80, SB_STALE = 0x40, SB_ARRAY = 0x20 };
// The system-menu items.
enum : UINT { SM_AUTOMATIC = 4096, SM_MANUAL = 4112 };

// The flags start with SB_AUTOMATIC, matching the checked "Automatic remove" item added to the
// system menu.
struct StructRecord : ViewRecord {
    uint8_t flags = SB_AUTOMATIC;
    Browsed value;
    BrowserText shown;
};

static StructRecord* structrecord(HWND window) { return static_cast<StructRecord*>(viewrecord(window)); }

// The open browsers, kept as they open and close: the run asks after them
// at every step.
static std::vector<HWND> browsers;

static void closebrowser(HWND window) {
    SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    MDIUpdate();
}

// The text made from the kept value, read from the target again; false
// when memory ran out.
static bool filltext(StructRecord& r) {
    r.shown = browsertext(r.value);
    // The comma runs the append first; success is then judged by the buffer base. When TextBufOpen
    // fails nothing is appended.
    return TextBufOpen(r.text, TEXTBUFSTART) && (TextBufCat(r.text, {r.shown.text}), r.text.base != nullptr);
}

static void openbrowser(ResultRecord* value, const char* name, char letter, bool array) {
    const char* kind = array ? "ARRAY" : "STRUCT";
    // Only a structure needs an address; an array at address 0 still opens.
    if (!array && value->address == 0) {
        dberror({"Structure ", name, " has NULL address"});
        return;
    }
    std::string title = browsertitle(name, value->address, getcycles());
    HWND window = CreateMdiChild("STRUCTWIN", title.c_str(), WS_VSCROLL | WS_HSCROLL);
    // With nothrow a failed allocation gives null, and a window made without its record is
    // destroyed before the error is shown.
    auto* r = window ? new (std::nothrow) StructRecord : nullptr;
    if (!r) {
        if (window) closebrowser(window);
        dberror({"Can't create window for ", kind, " Browser"});
        return;
    }
    MDIUpdate();
    r->value = browsed(*value, name, letter, array);
    if (array) r->flags |= SB_ARRAY;
    // The ViewRecord base pointer is stored, because viewrecord reads it back as that type and
    // structrecord then casts it down.
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(static_cast<ViewRecord*>(r)));
    // The window is listed before the text is filled; on failure closebrowser leads to WM_DESTROY,
    // which unlists it and deletes r.
    browsers.push_back(window);
    ViewClientSize(window, *r);
    SendMessageA(window, VWM_SETFONT, reinterpret_cast<WPARAM>(fonts[FONT_BROWSER].font),
                 static_cast<LPARAM>(fonts[FONT_BROWSER].textcolour));
    HMENU sys = GetSystemMenu(window, FALSE);
    AppendMenuA(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sys, MF_STRING | MF_CHECKED, SM_AUTOMATIC, "&Automatic remove");
    AppendMenuA(sys, MF_STRING, SM_MANUAL, "&Manual Remove");
    if (!filltext(*r)) {
        dberror({"Not Enough Memory for ", array ? "Array" : "STRUCT", " Evaluation"});
        closebrowser(window);
        return;
    }
    SendMessageA(window, VWM_TEXTREADY, 0, 0);
    ShowWindow(window, SW_SHOW);
    PaintView(window);
}

void BrowseStruct(ResultRecord* r, const char* name, char letter) { openbrowser(r, name, letter, false); }
void BrowseArray(ResultRecord* r, const char* name, char letter) { openbrowser(r, name, letter, true); }

// A browser goes stale once: it is crossed out when next painted. (From
// the newest: closing one takes it out of the list.)
void StaleStructWindows() {
    // The index is checked again on each pass because closing a window erases it from browsers,
    // which can leave i past the end. A window without a record is closed too.
    for (std::size_t i = browsers.size(); i-- > 0;) {
        if (i >= browsers.size()) continue;
        HWND window = browsers[i];
        StructRecord* r = structrecord(window);
        if (!r || (r->flags & SB_AUTOMATIC)) {
            closebrowser(window);
            continue;
        }
        if (r->flags & SB_STALE) continue;
        r->flags |= SB_STALE;
        InvalidateRect(window, nullptr, TRUE);
    }
}

void CloseStructWindows() {
    TilingHold hold;
    // The list is copied because each close erases its window from browsers through WM_DESTROY.
    for (HWND window : std::vector<HWND>(browsers)) closebrowser(window);
}

// ---------------------------------------------------------------------------
// WINUPDATE

static const BrowsedField* updating;

INT_PTR CALLBACK UpdateValueProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(19);
        SetWindowTextA(dialog, ("Update  " + updating->name).c_str());
        setfield(dialog, IDC_VALUE_TEXT, fieldvaluetext(*updating));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_VALUE_FORMAT: {
            POINT at{60, 80};
            ClientToScreen(dialog, &at);
            // TPM_RETURNCMD returns the chosen item, or 0 when nothing was chosen or the popup
            // menu is missing; the chosen format is applied to the edit's current text.
            int id = popupmenus[POP_FMT]
                         ? TrackPopupMenu(popupmenus[POP_FMT], TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, dialog, nullptr)
                         : 0;
            if (id) setfield(dialog, IDC_VALUE_TEXT, formattedfield(*updating, fieldtext(dialog, IDC_VALUE_TEXT), id));
            break;
        }
        case IDC_VALUE_OK: {
            std::string text = fieldtext(dialog, IDC_VALUE_TEXT);
            // Empty text does nothing. Text that does not evaluate beeps, and the dialog stays
            // open in both cases.
            if (text.empty()) break;
            if (!writefield(*updating, text)) ErrorBeep();
            else dialogended(dialog, 1);
            break;
        }
        case IDC_VALUE_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); break;
        }
        return TRUE;
    }
    return FALSE;
}

static void editvalue(HWND window, StructRecord& r, int x, int y) {
    // Values are not edited while the target runs or after the browser has gone stale.
    if (RunState || (r.flags & SB_STALE)) {
        ErrorBeep();
        return;
    }
    int field = fieldat(r.text.text(), lineat(r, y), columnat(r, x));
    if (field < 0 || !editablefield(r.shown.fields[static_cast<std::size_t>(field)])) {
        ErrorBeep();
        return;
    }
    // The dialog works on a copy, and updating is cleared once the dialog has closed.
    BrowsedField picked = r.shown.fields[static_cast<std::size_t>(field)];
    updating = &picked;
    DialogBoxParamA(hinst, "WINUPDATE", window, UpdateValueProc, 0);
    updating = nullptr;
    // The text is rebuilt after OK and after Cancel alike. The top line is saved around the
    // re-measure, so the view keeps its scroll position.
    int32_t top = r.topline;
    if (!filltext(r)) return;
    SendMessageA(window, VWM_TEXTMEASURE, 0, 0);
    r.topline = top;
    ViewRelayout(window, r);
    InvalidateRect(window, nullptr, TRUE);
}

static void removal(HWND window, StructRecord& r, bool automatic) {
    HMENU sys = GetSystemMenu(window, FALSE);
    CheckMenuItem(sys, SM_AUTOMATIC, MF_BYCOMMAND | (automatic ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(sys, SM_MANUAL, MF_BYCOMMAND | (automatic ? MF_UNCHECKED : MF_CHECKED));
    if (!automatic) {
        r.flags &= static_cast<uint8_t>(~SB_AUTOMATIC);
        return;
    }
    r.flags |= SB_AUTOMATIC;
    // Switching back to automatic closes a browser that has already gone stale, as
    // StaleStructWindows would have done.
    if (r.flags & SB_STALE) closebrowser(window);
}

// The two diagonals of a stale browser.
static void crossout(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, client.right, client.bottom);
    MoveToEx(dc, client.right, 0, nullptr);
    LineTo(dc, 0, client.bottom);
}

static LRESULT CALLBACK StructWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    StructRecord* r = structrecord(window);
    switch (message) {
    case WM_DESTROY:
        // The window leaves the list and its long is cleared before the record is deleted, so
        // later messages find a null record.
        std::erase(browsers, window);
        MDIUpdate();
        SetWindowLongPtrA(window, 0, 0);
        delete r;
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // The list is painted first and the cross drawn over it; WM_PRINTCLIENT draws into the DC
        // it is given, WM_PAINT into one it gets and releases.
        LRESULT done = ListWndProc(window, message, wparam, lparam);
        if (r && (r->flags & SB_STALE)) {
            HDC dc = message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wparam) : GetDC(window);
            crossout(window, dc);
            if (message == WM_PAINT) ReleaseDC(window, dc);
        }
        return done;
    }
    case WM_LBUTTONDBLCLK:
        if (r) editvalue(window, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_RBUTTONDOWN:
        // The right button is swallowed here, so ListWndProc never sees it.
        return 0;
    case WM_SYSCOMMAND:
        // Only the two added system-menu items are handled here; other system commands go on to
        // ListWndProc.
        if (r && (wparam == SM_AUTOMATIC || wparam == SM_MANUAL)) {
            removal(window, *r, wparam == SM_AUTOMATIC);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDM_NOTHING) return 0;
        // Other commands go straight to DefMDIChildProcA and are not seen by ListWndProc.
        return DefMDIChildProcA(window, message, wparam, lparam);
    }
    return ListWndProc(window, message, wparam, lparam);
}

// CS_DBLCLKS is needed for the window to receive the WM_LBUTTONDBLCLK that opens WINUPDATE.
bool RegisterStructClass() { return RegisterViewClass("STRUCTWIN", StructWndProc, "VIEWIcon", CS_DBLCLKS); }

void UnregisterStructClass() {
    // Every browser is closed before its class is unregistered.
    CloseStructWindows();
    UnregisterClassA("STRUCTWIN", hinst);
}

}  // namespace vy
