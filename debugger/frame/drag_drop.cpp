/*
 * Carries drag and drop of names between the debugger's windows. BeginDrag records what is dragged
 * in the single DragState and installs a mouse hook on this thread. As the mouse moves, the hook
 * creates or moves a yellow "DRAGDROP" window that shows the name. On right-button release it
 * drops on the window under the cursor and posts ENDDRAG to the frame. DropOnTarget collects the
 * registered targets holding that window, lets droptargetat pick one and runs the action
 * dropaction gives for that target and the drag's kind. The second part prints a file by handing
 * PrintText one piece of a line at a time from OpenDroppedFile.
 */
#include "debugger/frame/drag_drop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/monitors.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/ribbon_table.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/views/list_window.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/view_calls.h"
#include "support/line_read.h"

namespace vy {

namespace {

constexpr COLORREF YELLOW = RGB(255, 255, 0);
// Command id posted to the frame after a drop, with the window under the cursor as lparam.
constexpr int ENDDRAG = 1501;

// One drag at a time.
struct DragState {
    bool dragging = false;
    HWND source = nullptr;
    // The drag's kind; dropaction matches it with the target to choose what a drop does.
    int kind = 0;
    std::string name;
    int number = 0;          // a monitor's number
    std::string file;        // kind 7: the location's file and line
    uint32_t line = 0;
    HWND feedback = nullptr;
    // The feedback window's size, set by createfeedback and used to centre it on each move.
    int width = 0, height = 0;
    HHOOK hook = nullptr;
};
DragState drag;
HBRUSH yellowbrush;

// The ribbon's buttons that take drops, by DropTarget.
HWND targetwindows[static_cast<int>(DropTarget::VIEWER) + 1];

// The ribbon's buttons that are drop targets, by the command each sends.
struct RibbonTarget {
    DropTarget target;
    int command;
};
// Each ribbon button is found by the command id it sends, through RibbonButtonWindow.
constexpr RibbonTarget ribbontargets[] = {
    {DropTarget::MONITORSBUTTON, 340}, {DropTarget::CODEEVENT, 805}, {DropTarget::DATAEVENT, 806},
    {DropTarget::MEMORY, 360},         {DropTarget::STEP, 203},      {DropTarget::ISTEP, 204},
    {DropTarget::HELPER, TARGET_HELPER}, {DropTarget::TRASH, TARGET_TRASH},
    {DropTarget::PRINTER, TARGET_PRINTER}, {DropTarget::VIEWER, TARGET_VIEWER},
};

HFONT browserfont() {
    // Without a browser font, the stock fixed font is used.
    return fonts[FONT_BROWSER].font ? fonts[FONT_BROWSER].font : static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
}

// Centred on the cursor's x, its bottom 3 pixels above the cursor.
void placefeedback(POINT cursor) {
    // With width 100, height 20 and the cursor at (500, 300), the window goes to (450, 277).
    SetWindowPos(drag.feedback, HWND_TOPMOST, cursor.x - drag.width / 2, cursor.y - 3 - drag.height, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
}

void createfeedback(POINT cursor) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, browserfont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE size{};
    GetTextExtentPoint32A(dc, drag.name.c_str(), static_cast<int>(drag.name.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A quarter of the text height is added as room; the 2 extra pixels of width leave space for
    // the border.
    drag.height = static_cast<int>(tm.tmHeight * 1.25);
    drag.width = size.cx + 2;
    drag.feedback = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "DRAGDROP", "", WS_POPUP | WS_BORDER,
                                    cursor.x - drag.width / 2, cursor.y - 3 - drag.height, drag.width, drag.height,
                                    nullptr, nullptr, hinst, nullptr);
    if (drag.feedback) ShowWindow(drag.feedback, SW_SHOWNOACTIVATE);
}

// The window itself or one of its ancestors.
bool within(HWND window, HWND target) {
    // IsChild holds for any descendant, not just direct children.
    return target && window && (window == target || IsChild(target, window));
}

// The targets that hold the window, with their places on the screen.
std::vector<DropRect> targetsholding(HWND window) {
    std::vector<DropRect> found;
    auto add = [&](DropTarget target, HWND w) {
        RECT r;
        // A window can lie in several targets, so more than one rect may be returned; droptargetat
        // chooses among them.
        if (within(window, w) && GetWindowRect(w, &r)) found.push_back({target, r.left, r.top, r.right, r.bottom});
    };
    add(DropTarget::MONITORS, MonitorWindow());
    // Unset slots hold null, which within rejects.
    for (int t = 0; t < static_cast<int>(std::size(targetwindows)); ++t)
        add(static_cast<DropTarget>(t), targetwindows[t]);
    for (const RibbonTarget& t : ribbontargets) add(t.target, RibbonButtonWindow(t.command));
    return found;
}

void printfunction(const char* name) {
    FuncRec* f = findfunc(name);
    // Prints the source file that holds the function; an unknown function or one without a file
    // reports that the file can't be opened.
    if (f && f->file) PrintSourceFile(f->file->name);
    else dberror({"Can't Open: ", name});
}

}  // namespace

void BeginDrag(HWND window, int kind, const char* text, int number, const char* file, uint32_t line) {
    // Removes any earlier hook and feedback window, so only one drag is ever live.
    EndDrag();
    drag.source = window;
    drag.kind = kind;
    drag.name = text ? text : "";
    drag.number = number;
    drag.file = file ? file : "";
    drag.line = line;
    drag.dragging = true;
    // The hook watches this thread only.
    drag.hook = SetWindowsHookExA(WH_MOUSE, DragMouseHook, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK DragMouseHook(int code, WPARAM wparam, LPARAM lparam) {
    // Read before the handlers run, so the call at the end passes on through this hook even if
    // they reset the drag state.
    HHOOK hook = drag.hook;
    if (code >= 0) {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lparam);
        // Moves the mouse makes over the feedback window itself only reposition it.
        if (wparam == WM_MOUSEMOVE && drag.feedback && mouse->hwnd == drag.feedback) {
            placefeedback(mouse->pt);
        } else if (wparam == WM_MOUSEMOVE && drag.dragging) {
            if (!drag.feedback) createfeedback(mouse->pt);
            else placefeedback(mouse->pt);
        } else if (wparam == WM_RBUTTONUP && drag.dragging) {
            // The drop happens here in the hook; the posted ENDDRAG lets the frame finish the drag
            // later.
            HWND under = WindowFromPoint(mouse->pt);
            DropOnTarget(under, mouse->pt.x, mouse->pt.y);
            if (hwndFrame) PostMessageA(hwndFrame, WM_COMMAND, ENDDRAG, reinterpret_cast<LPARAM>(under));
        }
    }
    return CallNextHookEx(hook, code, wparam, lparam);
}

void DropOnTarget(HWND window, int x, int y) {
    // A drop without an active drag does nothing.
    if (!drag.dragging) return;
    DropTarget target = droptargetat(targetsholding(window), x, y);
    const char* name = drag.name.c_str();
    switch (dropaction(target, drag.kind)) {
    case DropAction::NOTHING: break;
    case DropAction::ADDMONITOR: domonit(name, 1); break;
    case DropAction::REMOVEMONITOR: rmmonit(drag.number); break;
    case DropAction::PRINTFUNCTION: printfunction(name); break;
    case DropAction::PRINTFILE: PrintSourceFile(name); break;
    case DropAction::SHOWVALUE: doeval(name, 1); break;
    case DropAction::OPENFUNCTION: OpenFunctionSource(name, nullptr, 0); break;
    case DropAction::OPENFILE: OpenSourceFile(name, 0); break;
    case DropAction::OPENLOCATION:
        // An empty file is passed as null, so the location is sought by the name alone.
        OpenFunctionSource(name, drag.file.empty() ? nullptr : drag.file.c_str(), static_cast<int>(drag.line));
        break;
    }
}

void EndDrag() {
    drag.dragging = false;
    drag.source = nullptr;
    if (drag.hook) UnhookWindowsHookEx(drag.hook);
    drag.hook = nullptr;
    if (drag.feedback) DestroyWindow(drag.feedback);
    drag.feedback = nullptr;
}

void SetDropTargetWindow(DropTarget target, HWND button) {
    // A negative target becomes a huge unsigned value and fails the bound as well.
    if (static_cast<std::size_t>(target) < std::size(targetwindows)) targetwindows[static_cast<int>(target)] = button;
}

bool Dragging() { return drag.dragging; }
bool DragHookInstalled() { return drag.hook != nullptr; }
HWND DragFeedbackWindow() { return drag.feedback; }

bool RegisterDragDrop() {
    // The brush is created once and serves as the class background; UnregisterDragDrop deletes it.
    if (!yellowbrush) yellowbrush = CreateSolidBrush(YELLOW);
    return RegisterViewClass("DRAGDROP", DragDropWndProc, nullptr, CS_DBLCLKS, yellowbrush);
}

void UnregisterDragDrop() {
    EndDrag();
    UnregisterClassA("DRAGDROP", hinst);
    // Deleted after the class is unregistered, once no window of the class is left to use it.
    if (yellowbrush) DeleteObject(yellowbrush);
    yellowbrush = nullptr;
}

LRESULT CALLBACK DragDropWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HGDIOBJ old = SelectObject(dc, browserfont());
        SetBkColor(dc, YELLOW);
        SetTextColor(dc, RGB(0, 0, 0));
        // Paints the dragged name at the window's corner on yellow.
        TextOutA(dc, 0, 0, drag.name.c_str(), static_cast<int>(drag.name.size()));
        SelectObject(dc, old);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_RBUTTONUP:
        // A right release over the feedback window itself also asks the frame to end the drag.
        if (hwndFrame) PostMessageA(hwndFrame, WM_COMMAND, ENDDRAG, reinterpret_cast<LPARAM>(window));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// ---------------------------------------------------------------------------
// Printing a dropped file

namespace {

// The file being printed: the reader closes it at its end, PrintSourceFile
// when the print stopped before that.
std::FILE* droppedfile;

void closedroppedfile() {
    if (droppedfile) std::fclose(droppedfile);
    droppedfile = nullptr;
}

}  // namespace

// Called repeatedly by the printer: first opens the file, and each call returns the next piece or
// nullptr at the end or on failure. The statics keep the current line and the position within it
// between calls.
const char* OpenDroppedFile(bool first, HWND, const char* name) {
    // Each line of the file (read by the one line reader), printed in
    // pieces of at most 512 characters.
    static char piece[513];
    static std::string line;
    static std::size_t at;
    static bool more;
    if (first) {
        closedroppedfile();
        more = false;
        // Any file still open from an earlier print is closed first.
        droppedfile = srcopen(name, true);
        if (!droppedfile) {
            dberror({"Can't Open: ", name});
            return nullptr;
        }
        skip_bom(droppedfile);
    }
    if (!droppedfile) return nullptr;
    if (!more) {
        // A new line is read only once the previous one is used up. Both the end of the file and
        // an over-long line close the file and stop the print.
        LineRead read = getboundedline(droppedfile, line, line_length_limit);
        if (read == LineRead::ended || read == LineRead::endless) {
            closedroppedfile();
            return nullptr;
        }
        at = 0;
    }
    // A 1200-character line comes out as pieces of 512, 512 and 176, with more true until the
    // last. An empty line gives one empty piece.
    std::size_t n = std::min<std::size_t>(sizeof piece - 1, line.size() - at);
    std::memcpy(piece, line.data() + at, n);
    piece[n] = '\0';
    at += n;
    more = at < line.size();
    return piece;
}

void PrintSourceFile(const char* name) {
    std::string title = name;
    // The lambda keeps its own copy of the title, so the name stays valid for every call.
    PrintText(title.c_str(), [title](bool first) { return OpenDroppedFile(first, hwndFrame, title.c_str()); });
    closedroppedfile();   // a cancelled or failed print stops before the file's end
}

}  // namespace vy
