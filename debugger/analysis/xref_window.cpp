/*
 * Opens one cross-reference work window per function or variable name, showing the text built by
 * FunctionXrefWinText or VarXrefWinText with bracket lines drawn over it. openxref first looks for
 * an open window of the same kind and name; otherwise it creates an XrefRecord, creates the window
 * around it, opens its text buffer, builds the text and sends VWM_TEXTREADY so the text is
 * measured and laid out before it is shown. The window procedure finds the record in window slot
 * 0, gives the shared messages to WorkWindowMessage first, and deletes the record on WM_DESTROY.
 * The FUNCXREF and VARXREF dialogs share one procedure, which a static flag switches before each
 * dialog runs.
 */
#include "debugger/analysis/xref_window.h"

#include <algorithm>
#include <new>
#include <string>

#include "debugger/analysis/bar_records.h"
#include "debugger/analysis/work_window.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"
#include "debugger/views/list_text.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_messages.h"

namespace vy {

constexpr const char* XREFCLASS = "XREFWIN";
// Loaded once by RegisterXrefClass and shared by every cross-reference window; UnregisterXrefClass
// destroys it after those windows are closed.
static HMENU xrefmenu;   // "GENERIC_MENU2": Save 118, Print 121
static bool xrefregistered;

// Null for a null window, and also after WM_DESTROY has cleared slot 0.
XrefRecord* xrefrecord(HWND work) {
    return work ? reinterpret_cast<XrefRecord*>(GetWindowLongPtrA(work, 0)) : nullptr;
}

// ---------------------------------------------------------------------------
// Reports

static const char* XREFFILTER = "Cross Ref Files(*.xrf)\0*.xrf\0All Files(*.*)\0*.*\0";

// The owner window is not used; the proposed file name comes from xrefsavename for the same name
// and in-file flag.
void SaveFunctionXref(HWND, const char* name, bool infile) {
    SaveReport("Save Cross Reference Data", XREFFILTER, functionxrefreport(name, infile),
               xrefsavename(XREF_FUNCTION, name, infile).c_str());
}

void SaveVarXref(HWND, const char* name, bool infile) {
    SaveReport("Save Cross Reference Data", XREFFILTER, varxrefreport(name, infile),
               xrefsavename(XREF_VARIABLE, name, infile).c_str());
}

void PrintFunctionXref(HWND, const char* name, bool infile) {
    PrintReport(functionxrefreport(name, infile), FUNCXREF_PRINT);
}

void PrintVarXref(HWND, const char* name, bool infile) { PrintReport(varxrefreport(name, infile), VARXREF_PRINT); }

// ---------------------------------------------------------------------------
// The window

static void paint(HWND work, XrefRecord& r, HDC dc, const RECT& area) {
    // Until the text buffer is open, neither the text nor the brackets are drawn.
    if (!r.view.text.base) return;
    ViewPaintText(work, r.view, dc, area);
    const ViewRecord& v = r.view;
    // The brackets are drawn after the text so that the lines lie over it. Their pixel positions
    // depend on the first shown column and top line, so they move when the view scrolls.
    for (const XrefLine& l : xrefbrackets(r.xref, v.charwidth, v.lineheight, v.firstcolumn, v.topline)) {
        MoveToEx(dc, l.x1, l.y1, nullptr);
        LineTo(dc, l.x2, l.y2);
    }
}

static void doubleclick(HWND work, const XrefRecord& r, int x, int y) {
    // VWM_GETLINE reads the buffer's capacity of 1024 from its first two bytes and returns the
    // length it copied.
    char buffer[1026];
    *reinterpret_cast<uint16_t*>(buffer) = 1024;
    WPARAM n = static_cast<WPARAM>(lineat(r.view, y));
    LRESULT got = SendMessageA(work, VWM_GETLINE, n, reinterpret_cast<LPARAM>(buffer));
    // Zero or less means there is no line at that row.
    if (got <= 0) return;
    std::string link = linkatpixel(std::string_view(buffer, static_cast<std::size_t>(got)), r.view.firstcolumn, x,
                                   r.view.charwidth);
    // A link is a kind letter followed by a name, so anything shorter than two characters has no
    // name.
    if (link.size() < 2) return;
    std::string name = link.substr(1);
    // 'F' opens that source file. For 'E', a function window opens or brings forward the cross
    // reference of that function. With Shift held, or in a variable window, it opens the
    // function's source instead.
    if (link[0] == 'F') {
        OpenSourceFile(name.c_str(), 0);
    } else if (link[0] == 'E') {
        if (r.xref.kind == XREF_FUNCTION && !(GetKeyState(VK_SHIFT) & 0x8000)) FunctionXrefWindow(name.c_str());
        else OpenFunctionSource(name.c_str(), nullptr, 0);
    }
}

static void command(const XrefRecord& r, int id) {
    const char* name = r.xref.name.c_str();
    bool function = r.xref.kind == XREF_FUNCTION;
    // Both commands use the window's own name with in-file clear, so the report covers only this
    // function or variable.
    if (id == IDM_CHILD_SAVE) (function ? SaveFunctionXref : SaveVarXref)(hwndFrame, name, false);
    else if (id == IDM_CHILD_PRINT) (function ? PrintFunctionXref : PrintVarXref)(hwndFrame, name, false);
}

static void paintxref(HWND work, HDC dc, const RECT& area) {
    // The paint callback that WorkWindowMessage calls; it does nothing when the window has no
    // record.
    if (XrefRecord* r = xrefrecord(work)) paint(work, *r, dc, area);
}

static LRESULT CALLBACK XrefWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    XrefRecord* r = xrefrecord(work);
    LRESULT result;
    // When there is no record (before creation finishes or after destruction), the shared handler
    // gets a null view.
    if (WorkWindowMessage(work, r ? &r->view : nullptr, paintxref, message, wparam, lparam, result)) return result;
    switch (message) {
    case WM_DESTROY:
        // Slot 0 is cleared before the delete, so any later message finds no record instead of
        // freed memory.
        SetWindowLongPtrA(work, 0, 0);
        delete r;
        return 0;
    case VWM_REDRAW:
        if (r) {
            RECT client;
            GetClientRect(work, &client);
            HDC dc = GetDC(work);
            paint(work, *r, dc, client);
            ReleaseDC(work, dc);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // The coordinates are cast to short so that negative positions keep their sign.
        if (r) doubleclick(work, *r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        // Without a record, every command goes to the default procedure.
        if (!r) break;
        if (id == IDM_CHILD_SAVE || id == IDM_CHILD_PRINT) command(*r, id);
        else if (id != IDM_NOTHING) break;
        return 0;
    }
    case VWM_TEXTREADY:
    case VWM_TEXTMEASURE:
        if (r) {
            TextSize size = measuretext(r->view.text.text());
            r->view.longest = size.longest;
            r->view.linecount = size.lines;
            r->view.topline = toplinefor(static_cast<int32_t>(lparam));
            ViewRelayout(work, r->view);
        }
        return 0;
    case VWM_PUTLINE:
        if (r && r->view.text.base && lparam) {
            const auto* put = reinterpret_cast<const LinePut*>(lparam);
            // The line at index wparam is replaced with the given text and length, and putline's
            // result is returned to the sender.
            return putline(r->view.text.base, r->view.text.used, static_cast<int32_t>(wparam), {put->text, put->length});
        }
        return 0;
    }
    return DefMDIChildProcA(work, message, wparam, lparam);
}

bool RegisterXrefClass() {
    xrefmenu = LoadMenuA(hinst, "GENERIC_MENU2");
    // If the menu fails to load, the class is not registered and the call reports failure.
    xrefregistered = xrefmenu && RegisterWorkClass(XREFCLASS, XrefWndProc, "LISTIcon");
    return xrefregistered;
}

void UnregisterXrefClass() {
    // The windows are closed first because they use the shared menu that is destroyed next.
    CloseWorkWindows(XREFCLASS);
    if (xrefmenu) DestroyMenu(xrefmenu);
    xrefmenu = nullptr;
    if (xrefregistered) UnregisterClassA(XREFCLASS, hinst);
    xrefregistered = false;
}

// ---------------------------------------------------------------------------
// Opening

HWND FindXrefWindow(const char* name, uint16_t kind) {
    if (!hwndClient) return nullptr;
    for (HWND host = GetWindow(hwndClient, GW_CHILD); host; host = GetWindow(host, GW_HWNDNEXT)) {
        // The MDI children are hosts, and the XREFWIN sits inside each one.
        HWND work = hostwork(host);
        char classname[16] = "";
        // A 16-byte buffer holds "XREFWIN"; a longer class name is cut short and so never matches.
        if (!work || !IsWindow(work) || !GetClassNameA(work, classname, sizeof classname)) continue;
        if (std::string(classname) != XREFCLASS) continue;
        const XrefRecord* r = xrefrecord(work);
        // Both kind and name must match, so a function and a variable with the same name get
        // separate windows.
        if (r && r->xref.kind == kind && r->xref.name == name) return work;
    }
    return nullptr;
}

static HWND CreateXrefWindow(const char* name, uint16_t kind) {
    // With nothrow, running out of memory gives null, and openxref then reports that the window
    // could not be created.
    auto* r = new (std::nothrow) XrefRecord;
    if (!r) return nullptr;
    r->xref.kind = kind;
    r->xref.name = name;
    // For example, function main gets "Cross Reference for: main()", and variable count gets
    // "Cross Reference for: count".
    std::string title = std::string("Cross Reference for: ") + name + (kind == XREF_FUNCTION ? "()" : "");
    HWND work = CreateWorkWindow("XREFHOST", XREFCLASS, WS_BORDER, title.c_str(), xrefmenu, &r->view);
    // Only when creation fails does the record belong to no window, so it is freed here. Otherwise
    // WM_DESTROY frees it.
    if (!work) delete r;
    return work;
}

static void openxref(const char* name, uint16_t kind) {
    // A null or empty name opens nothing.
    if (!name || !*name) return;
    if (HWND open = FindXrefWindow(name, kind)) {
        // A function window is activated through the MDI client using its host (the parent); a
        // variable window only gets the focus.
        if (kind == XREF_FUNCTION) SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetParent(open)), 0);
        else SetFocus(open);
        return;
    }
    HWND work = CreateXrefWindow(name, kind);
    // This is also null when creation failed, since xrefrecord returns null for a null window.
    XrefRecord* r = xrefrecord(work);
    if (!r) {
        dberror({"Can't create window Cross Reference"});
        return;
    }
    if (!TextBufOpen(r->view.text)) {
        dberror({"Not Enough Memory for Cross Reference"});
        // Destroying the window also frees the record, through WM_DESTROY.
        DestroyWorkWindow(work);
        return;
    }
    bool built = kind == XREF_FUNCTION ? FunctionXrefWinText(r->view.text, r->xref, name)
                                       : VarXrefWinText(r->view.text, r->xref, name);
    // The builder has already reported the name with no references, so the empty window is removed
    // without another message.
    if (!built) {
        DestroyWorkWindow(work);
        return;
    }
    // The text is measured and laid out before the window is shown and painted.
    SendMessageA(work, VWM_TEXTREADY, 0, 0);
    InvalidateRect(work, nullptr, TRUE);
    ShowWindow(work, SW_SHOW);
    PaintView(work);
}

void FunctionXrefWindow(const char* name) { openxref(name, XREF_FUNCTION); }
void VarXrefWindow(const char* name) { openxref(name, XREF_VARIABLE); }

// ---------------------------------------------------------------------------
// The dialogs "FUNCXREF" and "VARXREF": a file chosen in IDC_PICK_FILE narrows the
// names of IDC_PICK_NAME; the name typed or chosen is the result.

static bool variabledialog;

// Which list is filled depends on variabledialog, which xrefdialog sets before the dialog opens.
static void fillnames(HWND dialog, const char* file) {
    if (variabledialog) FillVariableCombo(dialog, IDC_PICK_NAME, file);
    else FillFunctionCombo(dialog, IDC_PICK_NAME, file);
}

INT_PTR CALLBACK XrefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(10);
        // The result starts empty, so a dialog closed without a choice yields an empty name.
        browsename.clear();
        FillFileCombo(dialog, IDC_PICK_FILE, true);
        // At the start, the names come from all files, as the file name is empty.
        fillnames(dialog, "");
        return TRUE;
    case WM_COMMAND: {
        int code = HIWORD(wparam);
        switch (LOWORD(wparam)) {
        case IDC_PICK_OK: dialogended(dialog, 1); break;
        case IDC_PICK_CANCEL:
        case IDCANCEL:
            // Cancel empties the result, and XrefCommand then does nothing.
            browsename.clear();
            dialogended(dialog, 0);
            break;
        case IDC_PICK_FILE:
            if (code == CBN_SELCHANGE) {
                browsename = selectedcombo(dialog, IDC_PICK_FILE);
                // The name list is emptied before it is refilled, so names from the previously
                // chosen file do not remain.
                SendDlgItemMessageA(dialog, IDC_PICK_NAME, CB_RESETCONTENT, 0, 0);
                fillnames(dialog, browsename.c_str());
            } else if (code == CBN_EDITCHANGE) {
                // Typed text is kept to at most 256 characters.
                browsename = fieldtext(dialog, IDC_PICK_FILE).substr(0, 256);
            }
            break;
        case IDC_PICK_NAME:
            if (code == CBN_SELCHANGE) browsename = selectedcombo(dialog, IDC_PICK_NAME);
            else if (code == CBN_EDITCHANGE) browsename = fieldtext(dialog, IDC_PICK_NAME).substr(0, 256);
            break;
        }
        return TRUE;
    }
    }
    return FALSE;
}

// The name chosen in "FUNCXREF" (false) or "VARXREF" (true), "" on Cancel.
static std::string xrefdialog(bool variables) {
    // This must be set before the dialog runs, because XrefDlgProc reads it during WM_INITDIALOG.
    variabledialog = variables;
    return BrowsedName(variables ? "VARXREF" : "FUNCXREF", XrefDlgProc);
}

LRESULT XrefCommand(HWND frame, int id) {
    switch (id) {
    case IDM_XREF_FUNCTION:
    case IDM_XREF_VARIABLE: {
        std::string name = xrefdialog(id == IDM_XREF_VARIABLE);
        if (name.empty()) break;
        if (id == IDM_XREF_FUNCTION) FunctionXrefWindow(name.c_str());
        else VarXrefWindow(name.c_str());
        break;
    }
    // A null name with in-file clear gives the report of every item.
    case IDM_SAVE_XREF_FUNCTIONS: SaveFunctionXref(frame, nullptr, false); break;
    case IDM_SAVE_XREF_VARIABLES: SaveVarXref(frame, nullptr, false); break;
    case IDM_SAVE_XREF_FUNCTIONS_FILE:
    case IDM_SAVE_XREF_VARIABLES_FILE: {
        // The file chosen in the file browser is passed with in-file set, so the report covers
        // every item of that file.
        std::string file = BrowsedName("FILEBROWSER", FileBrowserDlgProc);
        if (file.empty()) break;
        (id == IDM_SAVE_XREF_FUNCTIONS_FILE ? SaveFunctionXref : SaveVarXref)(frame, file.c_str(), true);
        break;
    }
    case IDM_SAVE_XREF_FUNCTION:
    case IDM_SAVE_XREF_VARIABLE: {
        std::string name = xrefdialog(id == IDM_SAVE_XREF_VARIABLE);
        if (name.empty()) break;
        (id == IDM_SAVE_XREF_FUNCTION ? SaveFunctionXref : SaveVarXref)(frame, name.c_str(), false);
        break;
    }
    }
    // Every command id returns 0, including ids not handled here.
    return 0;
}

}  // namespace vy
