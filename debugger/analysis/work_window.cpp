/*
 * Holds the Win32 plumbing that the analysis work windows share. CreateWorkWindow asks the MDI
 * client for a host, puts the work window below the host's child menu bar, registers the host, bar
 * and work window, and stores the view record in the work window's first extra word. It also adds
 * the window to a list, so CloseWorkWindows checks class names only on those windows.
 * WorkWindowMessage answers the common messages for a view and leaves painting to a callback. The
 * other functions read lines of a view's text, write or print a report through the save dialog or
 * spool, and run selection dialogs that return browsename.
 */
#include "debugger/analysis/work_window.h"

#include <algorithm>
#include <vector>

#include "debugger/analysis/bar_records.h"
#include "debugger/analysis/report_file.h"
#include "debugger/engine/channels.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/target/plugin_exports.h"
#include "debugger/target/services.h"
#include "debugger/views/list_window.h"
#include "debugger/views/view_messages.h"

namespace vy {

// The control id given to every work window inside its host.
constexpr int WORKID = 1100;

// The work windows made, so that closing those of a class asks the system
// for nothing but them (a walk over the client's windows is a call to the
// server for each under Wine); a window gone meanwhile is dropped.
static std::vector<HWND> workwindows;

HWND CreateWorkWindow(const char* hostclass, const char* workclass, DWORD style, const char* title, HMENU menu,
                      ViewRecord* record) {
    // Needs the MDI client and a record, or nothing is created.
    if (!hwndClient || !record) return nullptr;
    MDICREATESTRUCTA mc{};
    mc.szClass = hostclass;
    mc.szTitle = title;
    mc.hOwner = hinst;
    mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
    // WM_MDICREATE returns the new host's handle, or null on failure.
    auto host = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    if (!host) return nullptr;
    MDIUpdate();
    RECT client;
    GetClientRect(host, &client);
    // The work window starts below the bar and fills the rest: a client 400 high with a bar of 20
    // gives a window at y 20, 380 high.
    int bar = childmenuheight();
    HWND work = CreateWindowA(workclass, "", WS_CHILD | WS_VISIBLE | style, 0, bar, client.right, client.bottom - bar,
                              host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(WORKID)), hinst, nullptr);
    // The menu bar is attached only if the work window exists. If either step fails, destroying
    // the host also destroys any work window made as its child.
    HWND menubar = work ? AttachChildMenu(host, menu) : nullptr;
    if (!menubar) {
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
        return nullptr;
    }
    sethostwindows(host, menubar, work);
    // The record goes into offset 0 of the window's extra bytes, where the message handlers find
    // it.
    SetWindowLongPtrA(work, 0, reinterpret_cast<LONG_PTR>(record));
    ViewClientSize(work, *record);
    SendMessageA(work, VWM_SETFONT, reinterpret_cast<WPARAM>(fonts[FONT_BROWSER].font),
                 static_cast<LPARAM>(fonts[FONT_BROWSER].textcolour));
    ShowWindow(host, SW_SHOW);
    PaintView(host);
    SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(host), 0);
    // The check keeps a reused handle value from being listed twice.
    if (std::find(workwindows.begin(), workwindows.end(), work) == workwindows.end()) workwindows.push_back(work);
    return work;
}

void DestroyWorkWindow(HWND work) {
    // The handle is removed from the list before any check, so a window destroyed elsewhere does
    // not stay listed.
    std::erase(workwindows, work);
    if (!work || !IsWindow(work)) return;
    HWND host = GetParent(work);
    DestroyWindow(work);
    if (host && hwndClient) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
    MDIUpdate();
}

void CloseWorkWindows(const char* workclass) {
    // Drops handles of windows that were destroyed by other means.
    std::erase_if(workwindows, [](HWND work) { return !IsWindow(work); });
    // The matches are collected first because DestroyWorkWindow erases from workwindows, which
    // would disturb a loop over that vector.
    std::vector<HWND> closing;
    for (HWND work : workwindows) {
        // Class names longer than 15 characters are cut off here and would not match `workclass`.
        char name[16] = "";
        GetClassNameA(work, name, sizeof name);
        if (std::string(name) == workclass) closing.push_back(work);
    }
    TilingHold hold;
    for (HWND work : closing) DestroyWorkWindow(work);
}

bool RegisterWorkClass(const char* name, WNDPROC proc, const char* icon) {
    return RegisterViewClass(name, proc, icon, CS_DBLCLKS);
}

bool WorkWindowMessage(HWND work, ViewRecord* v, WorkPainter paint, UINT message, WPARAM wparam, LPARAM lparam,
                       LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_CREATE:
        // Equal minimum and maximum hide both scroll bars until a relayout sets real ranges.
        SetScrollRange(work, SB_VERT, 0, 0, FALSE);
        SetScrollRange(work, SB_HORZ, 0, 0, FALSE);
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(work, &ps);
        // Without a view record the window is validated but nothing is drawn.
        if (v) paint(work, dc, ps.rcPaint);
        EndPaint(work, &ps);
        return true;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(work, &client);
        // WM_PRINTCLIENT paints the whole client area into the DC passed in wparam.
        if (v) paint(work, reinterpret_cast<HDC>(wparam), client);
        return true;
    }
    case WM_KEYDOWN:
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (v) ViewScrollInput(work, *v, message, wparam);
        return true;
    case VWM_GETLINELEN:
        result = v ? WorkGetLineLength(*v, wparam) : 0;
        return true;
    case VWM_GETLINE:
        result = v ? WorkGetLine(*v, wparam, lparam) : 0;
        return true;
    case VWM_GOTOLINE:
        if (v) {
            // The top line is kept between 0 and linecount - visiblelines: with 100 lines and 30
            // visible it is 0..70, and with fewer lines than visible it is 0.
            v->topline = std::clamp<int32_t>(static_cast<int32_t>(lparam), 0, std::max(v->linecount - v->visiblelines, 0));
            MoveScrollPos(work, SB_VERT, v->topline);
            // The window is repainted only when bit 0 of paintflags is set.
            if (v->paintflags & 1) InvalidateRect(work, nullptr, TRUE);
        }
        return true;
    case WM_SIZE:
        if (v) ViewRelayout(work, *v);
        // After the relayout, WM_SIZE still goes to DefMDIChildProcA, and its answer becomes the
        // result.
        result = DefMDIChildProcA(work, message, wparam, lparam);
        return true;
    case VWM_RELAYOUT:
        if (v) ViewRelayout(work, *v);
        return true;
    case VWM_SETFONT:
        if (v) ViewSetFont(work, *v, reinterpret_cast<HFONT>(wparam), static_cast<COLORREF>(lparam));
        return true;
    }
    return false;
}

LRESULT WorkGetLine(const ViewRecord& r, WPARAM n, LPARAM buffer) {
    // Line numbers start at 1; a line number of 0 or less, no buffer, or no text gives 0.
    if (!buffer || !r.text.base || static_cast<int32_t>(n) <= 0) return 0;
    // The caller's capacity sits in the buffer's first two bytes and is capped at 1024.
    uint16_t capacity = *reinterpret_cast<const uint16_t*>(buffer);
    return copytextline(r.text.text(), static_cast<int32_t>(n), reinterpret_cast<char*>(buffer),
                        std::min<uint32_t>(capacity, 1024));
}

LRESULT WorkGetLineLength(const ViewRecord& r, WPARAM n) {
    if (!r.text.base) return 0;
    // The length is what copytextline returns when it copies the line into a 1024-byte scratch
    // buffer.
    std::vector<char> buffer(1024);
    return copytextline(r.text.text(), static_cast<int32_t>(n), buffer.data(), 1024);
}

static std::string commondialogname(const char* title, const char* filter, const char* proposed) {
    // lstrcpynA cuts the proposed name to 509 characters plus a NUL.
    char name[510] = "";
    lstrcpynA(name, proposed, sizeof name);
    OPENFILENAMEA of{};
    of.lStructSize = sizeof of;
    of.hwndOwner = hwndFrame;
    of.hInstance = hinst;
    of.lpstrFilter = filter;
    of.nFilterIndex = 1;
    of.lpstrFile = name;
    of.nMaxFile = sizeof name;
    of.lpstrTitle = title;
    // Hides the read-only box, leaves the current directory unchanged, and uses the Explorer
    // style.
    of.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // Cancel or a dialog error gives "".
    return GetSaveFileNameA(&of) ? name : "";
}
// A function pointer, so the dialog can be swapped out; it starts as the common dialog.
std::string (*perfsavename)(const char*, const char*, const char*) = commondialogname;

void SaveReport(const char* title, const char* filter, const std::string& text, const char* proposed) {
    std::string path = perfsavename(title, filter, proposed);
    // An empty path (Cancel) or a path that writerefused turns down ends the save before anything
    // is written.
    if (path.empty() || writerefused(path.c_str(), "Can't write " + path)) return;
    BeginWait();
    std::string why;
    bool written = writereport(path, text, &why);
    EndWait();
    // `why` carries writereport's reason into the message.
    if (!written) dberror({"Can't write ", path, ": ", why});
}

void PrintReport(const std::string& text, const SpoolJob& job) {
    bool made = false;
    spoolprint(text, job, [](const char* document) { PrintText(document, ReadSpoolLine); }, &made);
    // tempfilecreated is set only when spoolprint says it made a file.
    if (made) tempfilecreated = true;
}

std::string BrowsedName(const char* dialog, DLGPROC proc) {
    // Cleared before the dialog, so the name returned comes only from this run.
    browsename.clear();
    if (DialogBoxParamA(hinst, dialog, hwndFrame, proc, 0) != 1) return "";
    return browsename;
}

}  // namespace vy
