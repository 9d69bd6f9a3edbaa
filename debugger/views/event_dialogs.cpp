// The event editors copy between their controls and the records of
// event_forms.h; OK runs the command the record makes. The events window
// borrows the source window's class and shows event_forms.h's text.
#include "debugger/views/event_dialogs.h"

#include <set>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/debug_tables.h"
#include "debugger/engine/numtext.h"
#include "debugger/views/event_forms.h"
#include "debugger/views/file_browsers.h"
#include "debugger/views/list_text.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/source_window.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_fonts.h"
#include "debugger/views/view_messages.h"

namespace vy {

// Each editor control id gets a short name. EC_ONOFF is a menu id, but it reaches eventcommon as a
// command id like the others.
enum EventControl : int {
    EC_WHOLE = IDC_EVENT_WHOLE, EC_ENTRY = IDC_EVENT_ENTRY, EC_COUNT = IDC_EVENT_COUNT, EC_START = IDC_EVENT_START,
    EC_END = IDC_EVENT_END, EC_STATUS = IDC_EVENT_STATUS, EC_ACTION = IDC_EVENT_ACTION, EC_ADDRESS = IDC_EVENT_ADDRESS,
    EC_BREAK = IDC_EVENT_BREAK, EC_WATCH = IDC_EVENT_WATCH, EC_OK = IDC_EVENT_OK, EC_CANCEL = IDC_EVENT_CANCEL,
    EC_READ = IDC_EVENT_READ, EC_WRITE = IDC_EVENT_WRITE, EC_ACCESS = IDC_EVENT_ACCESS, EC_ONOFF = IDM_EVENT_ONOFF,
    EC_FILE = IDC_PICK_FILE, EC_FUNCTION = IDC_PICK_NAME, EC_VARIABLE = IDC_PICK_VARIABLE,
};

// Kept between openings: Whole or On Entry, and the data editor's file.
static bool wholechoice = true;
// dataopened sets this anew on every opening. An edited event gets its variable's file, and a new
// one gets "*.*". After that, only the file combo changes it.
static std::string datafile = "*.*";
// The event being edited (null for a new one).
static Event* editing;

// Item 1 is "Suspended", the second string eventopened adds. With no selection, CB_GETCURSEL
// returns CB_ERR, which reads as active.
static bool suspendedstatus(HWND dialog) { return SendDlgItemMessageA(dialog, EC_STATUS, CB_GETCURSEL, 0, 0) == 1; }
static void setstatus(HWND dialog, bool active) {
    SendDlgItemMessageA(dialog, EC_STATUS, CB_SETCURSEL, active ? 0 : 1, 0);
}

// What both editors open with: the status items, Breakpoint, and an edited
// event's kind, count, status and action.
static void eventopened(HWND dialog) {
    // The strings are appended in this order so that index 0 is Active and 1 is Suspended, the
    // indexes setstatus and suspendedstatus rely on.
    SendDlgItemMessageA(dialog, EC_STATUS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Active"));
    SendDlgItemMessageA(dialog, EC_STATUS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Suspended"));
    // A new event starts as an active breakpoint. An edited one shows its own kind and state.
    CheckRadioButton(dialog, EC_BREAK, EC_WATCH, editing && editing->watch ? EC_WATCH : EC_BREAK);
    setstatus(dialog, !editing || editing->active);
    // For a new event, count and action keep whatever the dialog template holds.
    if (!editing) return;
    setfield(dialog, EC_COUNT, std::to_string(editing->count));
    setfield(dialog, EC_ACTION, editing->action);
}

// On/off: the status switches, and an edited event at once.
static void onoff(HWND dialog) {
    // The status flips. Reading Suspended gives true, so the new state is active, and the other
    // way round.
    bool active = suspendedstatus(dialog);
    setstatus(dialog, active);
    // For an edited event the change is made at once rather than on OK. It therefore stays even if
    // the dialog is cancelled.
    if (!editing) return;
    activevent(active ? 'a' : 's', editing->number);
    UpdateEventMarks(editing);
}

// What both editors answer alike: On/off and Cancel. True when the id was
// one of these.
static bool eventcommon(HWND dialog, int id) {
    switch (id) {
    case EC_ONOFF: onoff(dialog); return true;
    case EC_CANCEL:
    // The editor's Cancel button and the system's IDCANCEL both end the dialog with 0.
    case IDCANCEL: dialogended(dialog, 0); return true;
    default: return false;
    }
}

// Collects the numbers of every event in the list, gone ones included. They are taken before a
// command so runevent can tell which event the command made.
static std::set<int> eventnumbers() {
    std::set<int> numbers;
    for (const Event* e = events; e; e = e->next) numbers.insert(e->number);
    return numbers;
}

// Only events not marked gone are found. The result is null when no live event has the number.
static Event* findevent(int number) {
    for (Event* e = events; e; e = e->next)
        if (e->number == number && !e->gone) return e;
    return nullptr;
}

// Runs the editor's command. An edited event is replaced only when the
// command made a new event; when the engine refuses the command, the old
// one stays with its number and action. The status is given to the event
// the command made (or, for an edit at the same place, updated).
static void runevent(const std::string& command, bool suspended, bool data) {
    // These are the numbers before the command. Afterwards, any live event whose number is new is
    // one the command made.
    std::set<int> before = eventnumbers();
    int old = editing ? editing->number : -1;
    docmd(command.c_str(), 1);
    // When several events are new, the last one in list order is taken.
    Event* made = nullptr;
    for (Event* e = events; e; e = e->next)
        if (!before.count(e->number) && !e->gone) made = e;
    // The old event is removed only once a new one exists. A refused command therefore leaves it
    // in place with its number and action.
    if (made && old >= 0) rmevent(old, 0);
    // When nothing was made, the status goes to the edited event, if it is still live.
    Event* target = made ? made : findevent(old);
    if (!target) return;
    if (!editing) {
        // For a new event only Suspended needs acting on. It is done by a second command, e.g.
        // "break /s 7" for event 7.
        if (suspended) docmd(suspendcommand(data, target->number).c_str(), 0);
        return;
    }
    // When active != 0 equals suspended, the state differs from the chosen one. For example, an
    // active target (1) with Suspended chosen gives true == true, so it is switched with 's'.
    if ((target->active != 0) == suspended) {
        activevent(suspended ? 's' : 'a', target->number);
        UpdateEventMarks(target);
    }
}

// ---------------------------------------------------------------------------
// Code events

static void showlines(HWND dialog, const char* function) {
    // A null or empty name, or one findfunc does not know, leaves the line fields as they are.
    FuncRec* f = function && *function ? findfunc(function) : nullptr;
    if (!f) return;
    setfield(dialog, EC_START, std::to_string(f->firstline));
    setfield(dialog, EC_END, std::to_string(wholechoice ? f->lastline : f->firstline));
}

static void showcodeevent(HWND dialog, const Event* e) {
    // Kind 't' fills file, function and lines, and a zero line leaves its field unchanged. Kind
    // 'a' puts the address in hex into the address field, and kind 's' puts the symbol name there.
    // Other kinds show no place.
    if (e->kind == 't') {
        if (e->file) SelectFileInCombo(dialog, e->file->name);
        if (e->func) SelectFunctionInCombos(dialog, e->func->name);
        if (e->first) setfield(dialog, EC_START, std::to_string(e->first));
        if (e->last) setfield(dialog, EC_END, std::to_string(e->last));
    } else if (e->kind == 'a') {
        setfield(dialog, EC_ADDRESS, uhexstr(e->address));
    } else if (e->kind == 's') {
        setfield(dialog, EC_ADDRESS, e->name);
    }
}

// Every field is read as raw text. Checking it and building the command are left to
// codeeventcommand.
static CodeEventForm readcodeform(HWND dialog) {
    CodeEventForm f;
    f.function = fieldtext(dialog, EC_FUNCTION);
    f.file = fieldtext(dialog, EC_FILE);
    f.address = fieldtext(dialog, EC_ADDRESS);
    f.start = fieldtext(dialog, EC_START);
    f.end = fieldtext(dialog, EC_END);
    f.count = fieldtext(dialog, EC_COUNT);
    f.action = fieldtext(dialog, EC_ACTION);
    f.watch = checked(dialog, EC_WATCH);
    f.suspended = suspendedstatus(dialog);
    return f;
}

// The combos are filled before the event is shown, so its file and function can be selected in
// them.
static void codeopened(HWND dialog) {
    FillFileCombo(dialog, EC_FILE, true);
    FillFunctionCombo(dialog, EC_FUNCTION, "");
    eventopened(dialog);
    if (editing) showcodeevent(dialog, editing);
    // Whole or On Entry comes from the previous choice, not from the event.
    CheckRadioButton(dialog, EC_WHOLE, EC_ENTRY, wholechoice ? EC_WHOLE : EC_ENTRY);
}

static void codecommand(HWND dialog, int id, int code) {
    if (eventcommon(dialog, id)) return;
    switch (id) {
    case EC_WHOLE:
    case EC_ENTRY:
        // The choice stays in wholechoice, which showlines and later openings read.
        wholechoice = id == EC_WHOLE;
        showlines(dialog, fieldtext(dialog, EC_FUNCTION).c_str());
        break;
    case EC_FILE:
        // A newly picked file empties the function list and both line fields, then refills the
        // function combo for that file. This keeps an old function's lines from lingering.
        if (code == CBN_SELCHANGE) {
            SendDlgItemMessageA(dialog, EC_FUNCTION, CB_RESETCONTENT, 0, 0);
            setfield(dialog, EC_START, "");
            setfield(dialog, EC_END, "");
            FillFunctionCombo(dialog, EC_FUNCTION, selectedcombo(dialog, EC_FILE).c_str());
        }
        break;
    case EC_FUNCTION:
        // Only a picked function fills the lines; typing a name does not.
        if (code == CBN_SELCHANGE) showlines(dialog, selectedcombo(dialog, EC_FUNCTION).c_str());
        break;
    case EC_OK: {
        CodeEventForm f = readcodeform(dialog);
        std::string command;
        // On refusal, `command` holds the message. refuse shows it and focuses the function field,
        // or the address field when an address was typed. The dialog stays open.
        if (!codeeventcommand(f, command)) {
            refuse(dialog, command, f.address.empty() ? EC_FUNCTION : EC_ADDRESS);
            break;
        }
        // Passing false as the data flag makes a Suspended new event use "break /s".
        runevent(command, f.suspended, false);
        dialogended(dialog, 1);
        break;
    }
    }
}

INT_PTR CALLBACK CodeEventProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({20, codeopened, codecommand}, dialog, message, wparam);
}

// ---------------------------------------------------------------------------
// Data events

static void fillvariables(HWND dialog) {
    // The list is emptied first so variables from the previous file do not remain.
    SendDlgItemMessageA(dialog, EC_VARIABLE, CB_RESETCONTENT, 0, 0);
    FillVariableCombo(dialog, EC_VARIABLE, datafile.c_str());
}

// The file whose file-level variables hold the name, or "*.*".
static std::string fileofvariable(const std::string& name) {
    // Files are searched in list order, and each file's variables by index until GetNthVariable
    // returns null. The first file with a variable of that name wins.
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (int n = 0; LocalRec* v = GetNthVariable(n, f->name); ++n)
            if (v->name && name == v->name) return f->name;
    return "*.*";
}

static void dataopened(HWND dialog) {
    FillFileCombo(dialog, EC_FILE, true);
    datafile = editing ? fileofvariable(editing->name) : "*.*";
    setfield(dialog, EC_FILE, datafile);
    fillvariables(dialog);
    eventopened(dialog);
    // The read, write and access choices are hidden here because the data command always uses
    // /T:A.
    for (int id : {EC_READ, EC_WRITE, EC_ACCESS}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    // With -1, CB_SELECTSTRING searches from the start of the list and selects the first item that
    // begins with the name.
    if (editing)
        SendDlgItemMessageA(dialog, EC_VARIABLE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(editing->name.c_str()));
}

static void datacommand(HWND dialog, int id, int code) {
    if (eventcommon(dialog, id)) return;
    switch (id) {
    case EC_FILE:
        if (code == CBN_SELCHANGE) {
            // A picked file refills the variable list. A typed file name only updates datafile,
            // and the list stays as it was.
            datafile = selectedcombo(dialog, EC_FILE);
            fillvariables(dialog);
        } else if (code == CBN_EDITCHANGE) {
            datafile = fieldtext(dialog, EC_FILE);
        }
        break;
    case EC_OK: {
        // The selected index is mapped back through GetNthVariable on datafile. It names the right
        // variable only while the list holds datafile's variables in that order. With no
        // selection, or a variable without a name, OK does nothing and the dialog stays open.
        LRESULT n = SendDlgItemMessageA(dialog, EC_VARIABLE, CB_GETCURSEL, 0, 0);
        LocalRec* v = n == CB_ERR ? nullptr : GetNthVariable(static_cast<int>(n), datafile.c_str());
        if (!v || !v->name) break;
        // Passing true as the data flag makes a Suspended new event use "dbreak /s".
        runevent(dataeventcommand(checked(dialog, EC_WATCH), fieldtext(dialog, EC_COUNT), v->name,
                                  fieldtext(dialog, EC_ACTION)),
                 suspendedstatus(dialog), true);
        dialogended(dialog, 1);
        break;
    }
    }
}

INT_PTR CALLBACK DataEventProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({21, dataopened, datacommand}, dialog, message, wparam);
}

// ---------------------------------------------------------------------------
// Time events: the editor shows its template and runs nothing.

static void timeopened(HWND) {}

// This editor has no On/off. OK ends with 1, Cancel with 0, and no command runs.
static void timecommand(HWND dialog, int id, int) {
    switch (id) {
    case EC_OK: dialogended(dialog, 1); break;
    case EC_CANCEL:
    case IDCANCEL: dialogended(dialog, 0); break;
    }
}

INT_PTR CALLBACK TimeEventProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({22, timeopened, timecommand}, dialog, message, wparam);
}

INT_PTR EditEventDialog(HWND owner, int id, Event* e) {
    // Id 0 with an event picks the editor by the event's class: 'D' opens the data editor,
    // anything else the code editor.
    if (id == 0 && e) id = e->cls == 'D' ? IDM_EVENT_DATA : IDM_EVENT_CODE;
    // The previous value of editing returns after the modal dialog, whatever event the dialog
    // edited.
    Event* saved = editing;
    editing = e;
    INT_PTR ended;
    switch (id) {
    case IDM_EVENT_DATA: ended = DialogBoxParamA(hinst, "BKPTDEDIT", owner, DataEventProc, 0); break;
    case IDM_EVENT_COMPLEX: ended = DialogBoxParamA(hinst, "BKPTTEDIT", owner, TimeEventProc, 0); break;
    // Any id other than data or complex, including IDM_EVENT_CODE, opens the code editor.
    default: ended = DialogBoxParamA(hinst, "BKPTEDIT", owner, CodeEventProc, 0); break;
    }
    editing = saved;
    // On cancel the event's marks are still redrawn, because On/off may already have changed it.
    if (ended == 0 && e) UpdateEventMarks(e);
    return ended;
}

// ---------------------------------------------------------------------------
// The events window

static bool anyuserevent() {
    // Only live user events count, the same ones the window lists.
    for (const Event* e = events; e; e = e->next)
        if (e->user && !e->gone) return true;
    return false;
}

// The events text is rebuilt in the window's source record. The result is false when the record is
// missing or the text could not be made.
static bool filleventswindow(HWND window) {
    SourceRecord* r = sourcerecord(window);
    if (!r || !filleventstext(r->text)) return false;
    // The window is told its new text is ready and then repainted in full.
    SendMessageA(window, VWM_TEXTREADY, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

void BrowseBreakpoints() {
    // With no live user event, no window opens and a message says so.
    if (!anyuserevent()) {
        MessageBoxA(hwndFrame, "NO DEFINED EVENTS", "Info", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
        return;
    }
    // The view's parent is the MDI child. It is destroyed on failure and shown only once the text
    // is in.
    HWND window = CreateBrowserWindow("BREAKPOINTS", SW_EVENTS);
    if (!window) {
        dberror({"Can't create window for BREAKPOINTS"});
        return;
    }
    if (!filleventswindow(window)) {
        dberror({"Not Enough Memory for Breakpoint Browsing"});
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0);
        return;
    }
    // The window is shown without activation (SW_SHOWNA) and then painted.
    ShowWindow(GetParent(window), SW_SHOWNA);
    PaintView(window);
}

void RefreshEventsBrowsers() {
    for (HWND window : sourcewindows()) {
        SourceRecord* r = sourcerecord(window);
        // Windows not in events mode are skipped, and so are events windows that refill. Only a
        // failed refill reaches the error, which closes that window.
        if (!r || r->mode != SW_EVENTS || filleventswindow(window)) continue;
        dberror({"NOT ENOUGH MEMORY ", "TO BROWSE BREAKPOINTS"});
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0);
    }
}

void DrawEventLine(const Event* e, HDC dc, int x, int y, int right, SIZE cell) {
    // The background colour marks the event as on or off, and the text is white.
    std::string text = eventdrawtext(e);
    COLORREF oldbg = SetBkColor(dc, FrameColour(e->active ? IDM_COLOR_BKPTON : IDM_COLOR_BKPTOFF));
    COLORREF oldfg = SetTextColor(dc, RGB(255, 255, 255));
    // The box spans one cell per character. For example, 30 characters on 8-pixel cells span 240
    // pixels from x.
    RECT box{x, y, x + static_cast<int>(text.size()) * cell.cx, y + cell.cy};
    GridTextOut(dc, x, y, ETO_OPAQUE, &box, text, cell.cx);
    SetBkColor(dc, RGB(255, 255, 255));
    // From the text's end to `right`, the line is blanked white by an empty opaque draw.
    RECT rest{box.right, y, right, box.bottom};
    ExtTextOutA(dc, rest.left, y, ETO_OPAQUE, &rest, "", 0, nullptr);
    // The caller's colours are put back.
    SetBkColor(dc, oldbg);
    SetTextColor(dc, oldfg);
}

// The user event on a line of the window (from 0).
static Event* eventonline(int32_t line) {
    for (Event* e = events; e; e = e->next)
        if (e->user && !e->gone && line-- == 0) return e;
    return nullptr;
}

// The pop-up's items on a picked event.
void BrowserLineClick(HWND window, int x, int y, WPARAM keys) {
    SourceRecord* r = sourcerecord(window);
    // A zero line height would divide by zero below, so the click is ignored.
    if (!r || r->lineheight <= 0) return;
    int32_t line = r->topline + y / r->lineheight;
    Event* e = eventonline(line);
    if (!e) return;
    // The picked line is redrawn at once with its full description, in the window's font. It is
    // shifted left by the columns scrolled out of view.
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, r->font);
    RECT client;
    GetClientRect(window, &client);
    DrawEventLine(e, dc, -r->firstcolumn * r->charwidth, (line - r->topline) * r->lineheight, client.right,
                  {r->charwidth, r->lineheight});
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    HeldKeys held;
    held.shift = (keys & MK_SHIFT) != 0;
    held.control = (keys & MK_CONTROL) != 0;
    // The pop-up receives the Shift and Control states taken from the click's key flags.
    EventPopupKeys(window, x, y, e, false, held);
}

// The window's lines without their codes.
static std::string savedevents(HWND window) {
    SourceRecord* r = sourcerecord(window);
    // The heading always starts the text, even when there is no record or no text.
    std::string text = EVENTSHEADING;
    if (!r || !r->text.base) return text;
    std::string_view all = r->text.text();
    // Window lines count from 1. An empty last line, left after the final line feed, is not
    // written.
    for (int32_t n = 1; n <= r->linecount; ++n) {
        std::string_view line = textline(all, n);
        if (n == r->linecount && line.empty()) break;
        text += savedeventline(std::string(line));
    }
    return text;
}

void SaveEvents(HWND window) {
    // The filter pairs are separated by NULs, and the literal's own terminator ends the list. An
    // empty path means the user cancelled.
    std::string path = savename("Breakpoint Files(*.bkp)\0*.bkp\0All Files(*.*)\0*.*\0", "Save Events");
    if (!path.empty()) SaveViewText(path, savedevents(window));
}

// Printing uses the same text that Save writes.
void PrintEvents(HWND window) { PrintText("BREAKPOINTS", textlines(savedevents(window))); }

}  // namespace vy
