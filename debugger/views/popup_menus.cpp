/*
 * Runs the right-click pop-up menus of the source, assembly and event views. A view stores its
 * selection with SetPopupSelection; a *Popup function then fills and tracks a menu, or runs a
 * direct action chosen by held keys, and hands the chosen id to PopupCommand, AsmSymbolCommand,
 * LabelCommand or BreakpointCommand, which mostly issue debugger commands through docmd. The
 * static pop record carries the selection, its parsed storage class and type, the picked symbol
 * and the event number from the pop-up to the command, so each command acts on the last pop-up
 * opened. heldkeys and trackpopup are replaceable function pointers that default to the keyboard
 * and TrackPopupMenu.
 */
#include "debugger/views/popup_menus.h"

#include <cstring>

#include "debugger/engine/commands.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/numtext.h"
#include "debugger/engine/program_lists.h"
#include "debugger/engine/sink.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decl_text.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/queries.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "debugger/target/typed_values.h"
#include "debugger/analysis/xref_window.h"
#include "debugger/views/event_dialogs.h"
#include "debugger/views/keyword_help.h"
#include "debugger/views/letter_keys.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_edit.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/view_calls.h"

namespace vy {

using namespace debugcode;

static HeldKeys keyboardkeys() {
    HeldKeys k;
    // A negative GetKeyState means the key was down at the time of the current message; these keys
    // let wordaction, eventaction and symbolaction choose a direct action instead of a menu.
    k.w = GetKeyState('W') < 0;
    k.a = GetKeyState('A') < 0;
    k.r = GetKeyState('R') < 0;
    k.shift = GetKeyState(VK_SHIFT) < 0;
    k.control = GetKeyState(VK_CONTROL) < 0;
    return k;
}
HeldKeys (*heldkeys)() = keyboardkeys;

static UINT trackmenu(HMENU menu, HWND owner, POINT screen) {
    // TPM_RETURNCMD returns the chosen id, 0 for none, instead of sending WM_COMMAND, so the
    // caller dispatches it.
    return static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
}
UINT (*trackpopup)(HMENU, HWND, POINT) = trackmenu;

// ---------------------------------------------------------------------------
// Pop-up state

static struct {
    std::string expression, word;   // the clicked window's selection
    uint8_t storage = 0;            // of the selection's last parse
    uint32_t type = 0;
    std::string symbol;             // the symbol of the symbol menu
    uint16_t symboladdress = 0;
    int event = 0;                  // the event of the event menus (its number; 0 none)
    uint32_t line = 0;              // CLINEPOPUP: the line and file
    std::string file;
} pop;

// Must come before CWordPopup or PopupCommand, which read the stored expression and word.
void SetPopupSelection(const std::string& expression, const std::string& word) {
    pop.expression = expression;
    pop.word = word;
}

static POINT screenpoint(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

static UINT track(PopupMenu which, HWND window, int x, int y) {
    HMENU menu = popupmenus[which];
    // Gives 0 when the menu is not loaded or nothing was chosen.
    return menu ? trackpopup(menu, window, screenpoint(window, x, y)) : 0;
}

// The boxes of the items: no owner, task-modal, information icon.
static void popupbox(const std::string& title, const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL | MB_ICONINFORMATION);
}

// What a command printed.
static std::string captured(const std::string& command) {
    // Output printed by the command is copied while capturing is still on, and only then does
    // capturing stop.
    const char* out = WinitFakeIo();
    docmd(command.c_str(), 1);
    std::string text = out;
    WinStopFakeIo();
    return text;
}

static void capturedbox(const std::string& title, const std::string& command) {
    std::string text = captured(command);
    // A command that printed nothing shows no box.
    if (!text.empty()) popupbox(title, text);
}

// ---------------------------------------------------------------------------
// C words

// A word without the '*' in front of it.
static std::string barename(const std::string& word) {
    // "**p" gives "p", and a word made only of stars gives an empty name.
    std::size_t name = word.find_first_not_of('*');
    return name == std::string::npos ? std::string() : word.substr(name);
}

static void setitem(HMENU menu, int old, const PopupItem& item) {
    // The item may change id here: the text goes onto the old id's slot under the new id, and
    // enabling then uses the new id.
    ModifyMenuA(menu, static_cast<UINT>(old), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(item.id),
                item.text.c_str());
    EnableMenuItem(menu, static_cast<UINT>(item.id), MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
}

// A word that is no program object: the C keyword and library help, then
// the macros and typedefs of the window's source file.
static bool cwordhelp(HWND window, const std::string& word) {
    // C keyword and library help are tried first, then macros and typedefs of the window's source
    // file, which is null for a window with no source record.
    if (CKeywordHelp(word.c_str(), window, true, 0) || CLibraryHelp(word.c_str(), window, true, 0)) return true;
    const SourceRecord* r = sourcerecord(window);
    const char* file = r ? r->filename.c_str() : nullptr;
    return DefineHint(window, file, word.c_str(), true) || TypedefHint(window, file, word.c_str(), true);
}

void CWordPopup(HWND window, int x, int y) {
    const std::string expression = pop.expression, word = pop.word;
    PopupWord w;
    w.expression = expression;
    w.word = word;
    w.function = findfunc(word.c_str()) != nullptr;
    // A word counts as found when it names a function or, stars removed, a variable.
    w.found = w.function || FindVariable(barename(word).c_str(), nullptr, nullptr) != nullptr;
    const char* at = expression.c_str();
    // The expression is parsed only for its storage class and type, which pop keeps for
    // Address-of; the result is freed at once.
    ResultRecord* r = xexpr(&at, &w.error, 0);
    if (r) {
        w.storage = r->storage;
        w.type = r->type;
        xfree(r);
    }
    pop.storage = w.storage;
    pop.type = w.type;
    // A word the evaluator cannot access gets help instead, and an error when no help is found.
    if (w.error == MSG_NOACCESS) {
        if (!cwordhelp(window, word)) dberror({"Can't access ", word});
        return;
    }
    // During a trace replay nothing more than that help is offered.
    if (tracereplaying) return;
    // Labels and globals get the label menu instead of the word menu.
    if (w.storage == CL_LABEL || w.storage == CL_GLOBAL) {
        OpenLabelPopup(window, x, y, expression);
        return;
    }
    w.xref = debugstrings != 0;
    HMENU menu = popupmenus[w.function ? POP_FUNC : POP_VAR];
    if (!menu) return;
    // The var and func address items take over the generic IDM_WORD_ADDRESS slot; every other item
    // is rewritten in place.
    for (const PopupItem& item : wordpopupitems(w)) setitem(menu, item.id == IDM_WORD_VARADDRESS || item.id == IDM_WORD_FUNCADDRESS ? IDM_WORD_ADDRESS : item.id, item);
    int address = w.function ? IDM_WORD_FUNCADDRESS : IDM_WORD_VARADDRESS;
    // Held keys may give a command string or a direct item; only when they give neither is the
    // menu tracked.
    PopupAction a = wordaction(heldkeys(), w.function, expression);
    if (!a.command.empty()) docmd(a.command.c_str(), 1);
    else if (a.item) PopupCommand(window, a.item);
    else if (UINT id = track(w.function ? POP_FUNC : POP_VAR, window, x, y)) PopupCommand(window, static_cast<int>(id));
    // The address slot is turned back into IDM_WORD_ADDRESS, so the next opening's setitem finds
    // it under that id.
    ModifyMenuA(menu, static_cast<UINT>(address), MF_BYCOMMAND | MF_STRING, IDM_WORD_ADDRESS, "");
}

void WordPopup(HWND window, int x, int y) {
    ViewRecord* r = viewrecord(window);
    uint16_t kind = r ? r->sourcekind : 0;   // the pop-up kind: 1 C words, 2 assembler words
    if (kind == 1) CWordPopup(window, x, y);
    else if (kind == 2) AsmWordPopup(window, x, y, pop.word, true);
}

static void whatis(const std::string& expression) {
    std::string title = "Whatis: " + expression;
    // A function shows what putwhere prints, a variable shows descresult, and a word that is
    // neither shows no box.
    if (FuncRec* fn = findfunc(pop.word.c_str())) {
        const char* out = WinitFakeIo();
        putwhere(fn);
        std::string text = out;
        WinStopFakeIo();
        popupbox(title, text);
    } else if (LocalRec* rec = FindVariable(barename(pop.word).c_str(), nullptr, nullptr)) {
        popupbox(title, descresult(rec));
    }
}

static void whereis(const std::string& expression) {
    std::string title = "Whereis: " + expression;
    if (FuncRec* fn = findfunc(pop.word.c_str())) {
        popupbox(title, expression + " is in " + (fn->file ? fn->file->name : ""));
        return;
    }
    FuncRec* function = nullptr;
    FileRec* file = nullptr;
    // Function and file names are passed as null when FindVariable gives none.
    if (FindVariable(barename(pop.word).c_str(), &function, &file))
        popupbox(title, whereistext(expression, function ? function->name : nullptr, file ? file->name : nullptr));
}

void PopupCommand(HWND window, int id) {
    const std::string e = pop.expression;
    switch (id) {
    case IDM_WORD_EVALUATE: capturedbox("Evaluate: " + e, "eval " + e); break;
    case IDM_WORD_MONITOR: docmd(("monit " + e).c_str(), 1); break;
    case IDM_WORD_WHATIS: whatis(e); break;
    case IDM_WORD_WHEREIS: whereis(e); break;
    case IDM_WORD_UPDATE: UpdateExpressionDialog(hwndFrame, e); break;
    case IDM_WORD_DISPLAY: OpenFunctionSource(e.c_str(), nullptr, 0); break;
    case IDM_WORD_ADDRESS:
    case IDM_WORD_VARADDRESS:
    case IDM_WORD_FUNCADDRESS:
        // Register storage classes have no memory address, so registeraddresstext describes them;
        // other words evaluate "&expr", and functions "/x expr".
        if (id != IDM_WORD_FUNCADDRESS && registerclass(pop.storage)) popupbox("Address of: " + e, registeraddresstext(e, pop.type));
        else capturedbox("Address of: " + e, (id == IDM_WORD_FUNCADDRESS ? "eval /x " : "eval &") + e);
        break;
    case IDM_WORD_FUNCXREF: FunctionXrefWindow(pop.word.c_str()); break;
    case IDM_WORD_VARXREF: VarXrefWindow(pop.word.c_str()); break;
    // Data breakpoints on access, read or write go through dodbreak with the options "/t:a",
    // "/t:r" and "/t:w".
    case IDM_WORD_ACCESSBREAK: dodbreak(("/t:a " + e).c_str(), 1); break;
    case IDM_WORD_READBREAK: dodbreak(("/t:r " + e).c_str(), 1); break;
    case IDM_WORD_WRITEBREAK: dodbreak(("/t:w " + e).c_str(), 1); break;
    }
}

void MonitorSelection() { docmd(("monit " + pop.expression).c_str(), 1); }

// ---------------------------------------------------------------------------
// Assembler symbols and labels

static void retitle(HMENU menu, int id, const std::string& name) {
    // Keeps the item's id and changes only its text to "Address &of" and the name.
    ModifyMenuA(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(id),
                ("Address &of " + name).c_str());
}

void OpenAsmPopup(HWND window, int x, int y, const char* symbol) {
    // Does nothing for an unknown symbol or an unloaded menu; the symbol's value is cut to 16
    // bits.
    SymRec* s = symbol ? rensym(symbol) : nullptr;
    if (!s || !popupmenus[POP_ASM]) return;
    pop.symbol = s->name();
    pop.symboladdress = static_cast<uint16_t>(s->value);
    // Item 920 is the one that addressitem maps to offset 0, the Address-of box.
    retitle(popupmenus[POP_ASM], 920, pop.symbol);
    if (UINT id = track(POP_ASM, window, x, y)) AsmSymbolCommand(window, static_cast<int>(id));
}

void OpenLabelPopup(HWND window, int x, int y, const std::string& label) {
    if (!popupmenus[POP_LBL]) return;
    pop.expression = label;
    retitle(popupmenus[POP_LBL], 960, label);
    if (UINT id = track(POP_LBL, window, x, y)) LabelCommand(window, static_cast<int>(id));
}

void AsmWordPopup(HWND window, int x, int y, const std::string& word, bool asmfile) {
    std::string file;
    if (asmfile)
        if (ViewRecord* r = viewrecord(window)) file = r->filename;
    // Mnemonic and directive help come first; when either helps, no menu opens.
    if (MnemonicHelp(word.c_str(), window, true) || AsmDirectiveHelp(word.c_str(), window, true)) return;
    SymRec* s = rensym(word.c_str());
    // An extern variable of this file, or a word with no symbol, is treated as a C word through
    // CWordPopup.
    if ((asmfile && filevar(word.c_str(), file.c_str(), CL_EXTERN)) || !s) {
        SetPopupSelection(word, word);
        CWordPopup(window, x, y);
        return;
    }
    PopupAction a = symbolaction(heldkeys());
    if (a.menu()) {
        OpenAsmPopup(window, x, y, word.c_str());
        return;
    }
    pop.symbol = s->name();
    pop.symboladdress = static_cast<uint16_t>(s->value);
    AsmSymbolCommand(window, a.item);
}

static uint32_t readsized(uint16_t address, int offset) {
    switch (offset) {
    // Offset 0 reads a byte, 1 a word, and anything else a long.
    case 0: return rdbyte(address);
    case 1: return rdword(address);
    default: return rdlong(address);
    }
}

static void cellupdatedialog(const std::string& name, uint16_t address, int offset);

// The items of both menus on a named address: `base` is 920 for the
// symbol menu, 960 for the label menu.
static void addressitem(int id, int base, const std::string& name, uint16_t address) {
    // The id minus the menu's base picks the action: id 922 with base 920 gives item 2, a word
    // read; id 968 with base 960 gives item 8, monitcell with 928; item 10 opens a code memory
    // window, and items 4 to 6 do nothing here.
    int item = id - base;
    if (item == 0) popupbox("Address of: " + name, symboladdresstext(name, address));
    else if (item >= 1 && item <= 3)
        popupbox("Evaluate " + name, symbolvaluetext(name, sizeletter(item - 1), readsized(address, item - 1)));
    else if (item >= 7 && item <= 9) monitcell(name.c_str(), address, 927 + item - 7);
    else if (item == 10) CreateMemWindow(MEMKIND_CODE, 16, false, 1, BASE_HEX, address, name.c_str(), false);
}

void AsmSymbolCommand(HWND window, int id) {
    // Does nothing when no symbol was picked.
    if (pop.symbol.empty()) return;
    const std::string name = pop.symbol;
    switch (id) {
    case IDM_ASM_UPDATE_BYTE:
    case IDM_ASM_UPDATE_WORD:
    // The offset is the id's distance from IDM_ASM_UPDATE_BYTE: 0 byte, 1 word, 2 long.
    case IDM_ASM_UPDATE_LONG: cellupdatedialog(name, pop.symboladdress, id - IDM_ASM_UPDATE_BYTE); break;
    case IDM_ASM_SHOWDATA: OpenAsmDataMemWindow(name.c_str()); break;
    case IDM_ASM_BREAK:
    // Break and watch differ only in the watch flag, which is set for IDM_ASM_WATCH.
    case IDM_ASM_WATCH: addsymevt("", name.c_str(), EventMaking{0, 1, id == IDM_ASM_WATCH, false}); break;
    default: addressitem(id, 920, name, pop.symboladdress);
    }
}

void LabelCommand(HWND window, int id) {
    // Data-access ids are refused for labels with LABELDATAEVENTS.
    if (id >= IDM_LBL_ACCESS_BYTE && id <= IDM_LBL_WRITE_LONG) {
        dberror({LABELDATAEVENTS});
        return;
    }
    const std::string label = pop.expression;
    const char* at = label.c_str();
    int error = 0;
    ResultRecord* r = xexpr(&at, &error, 1);
    // A label that fails to parse does nothing, and the result is freed unless the event takes it.
    if (!r || error) {
        if (r) xfree(r);
        return;
    }
    switch (id) {
    case IDM_LBL_SHOWDATA: OpenDataMemWindow(label.c_str()); break;
    case IDM_LBL_BREAK:
    case IDM_LBL_WATCH:
        addlabevt("", r, EventMaking{0, 1, id == IDM_LBL_WATCH, false});
        r = nullptr;   // the event owns it now
        break;
    default: addressitem(id, 960, label, r->address);
    }
    if (r) xfree(r);
}

// ---------------------------------------------------------------------------
// Events

static Event* popupevent() {
    // The event is found anew by number, skipping ones marked gone, so a deleted event gives null.
    for (Event* e = events; e; e = e->next)
        if (e->number == pop.event && !e->gone) return e;
    return nullptr;
}

void EventPopup(HWND window, int x, int y, Event* event, bool sourceline, uint32_t line, const char* file) {
    // Passes the real keyboard state to EventPopupKeys.
    EventPopupKeys(window, x, y, event, sourceline, heldkeys(), line, file);
}

void EventPopupKeys(HWND window, int x, int y, Event* event, bool sourceline, const HeldKeys& keys, uint32_t line,
                    const char* file) {
    if (!event) return;
    // Number, line and file are kept for the command that follows the menu.
    pop.event = event->number;
    pop.line = line;
    pop.file = file ? file : "";
    PopupMenu which = sourceline ? POP_CLINE : POP_BKPT;
    if (HMENU menu = popupmenus[which])
        EnableMenuItem(menu, IDM_EVENT_SHOW, MF_BYCOMMAND | (event->kind == 't' ? MF_ENABLED : MF_GRAYED));
    PopupAction a = eventaction(keys);
    if (a.item) BreakpointCommand(window, a.item);
    else if (UINT id = track(which, window, x, y)) BreakpointCommand(window, static_cast<int>(id));
    // Marks are updated for the event only if it still exists after the command.
    if (Event* e = popupevent()) UpdateEventMarks(e);
}

void BreakpointCommand(HWND window, int id) {
    Event* e = popupevent();
    if (!e) return;
    switch (id) {
    // The event's current active state goes into eventcommand with the id.
    case IDM_EVENT_ONOFF: docmd(eventcommand(id, e->number, e->active != 0).c_str(), 1); break;
    case IDM_EVENT_DELETE:
        docmd(eventcommand(id, e->number, true).c_str(), 1);
        // Clearing the number makes popupevent find nothing afterward.
        pop.event = 0;
        break;
    case IDM_EVENT_EDIT: EditEventDialog(window, 0, e); break;
    case IDM_EVENT_SHOW:
        if (e->kind == 't' && e->file) {
            OpenSourceFile(e->file->name, static_cast<int>(e->first));
            UpdateEventMarks(e);
        }
        break;
    case IDM_EVENT_ADDRESS:
        // Shows the address of the line the pop-up was opened on, when its file is known.
        if (FileRec* f = findfile(pop.file.c_str())) ShowLineAddress(window, pop.line, f);
        UpdateEventMarks(e);
        break;
    }
}

bool PopupItemCommand(HWND window, int id) {
    // Routes an id by its range and returns false for ids outside every range, leaving them to the
    // caller.
    if ((id >= IDM_EVENT_ONOFF && id <= IDM_EVENT_SHOW) || id == IDM_EVENT_ADDRESS) BreakpointCommand(window, id);
    else if (id >= IDM_WORD_EVALUATE && id <= IDM_WORD_WRITEBREAK) PopupCommand(window, id);
    else if (id >= 920 && id <= 943) AsmSymbolCommand(window, id);
    else if (id >= IDM_LBL_ADDRESS && id <= IDM_LBL_WRITE_LONG) LabelCommand(window, id);
    else return false;
    return true;
}

// ---------------------------------------------------------------------------
// The update dialogs

// WINCVARUPDATE: lParam the expression.
static INT_PTR CALLBACK ExprUpdateDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    // dialoglook runs before the stored pointer is read; before WM_INITDIALOG stores it, the
    // pointer is null and unused.
    if (dialoglook(dialog, message, wparam, result)) return result;
    auto* expression = reinterpret_cast<const std::string*>(GetWindowLongPtrA(dialog, DWLP_USER));
    auto evaluate = [&](const std::string& options) {
        // The value field gets the text after '=' in what "eval" printed for the expression.
        setfield(dialog, IDC_VALUE_TEXT, valueafterequals(captured("eval " + options + *expression)));
    };
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(3);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        // The pointer is set again here because the read above ran before it was stored.
        expression = reinterpret_cast<const std::string*>(lparam);
        SetWindowTextA(dialog, ("Update  " + *expression).c_str());
        evaluate("");
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_VALUE_FORMAT: {
            static const struct {
                int id;
                char letter;
            } formats[] = {{710, 'c'}, {711, 'o'}, {712, 'd'}, {713, 'u'}, {714, 'x'}, {715, 's'}, {717, 'b'}};
            POINT at{60, 80};
            ClientToScreen(dialog, &at);
            UINT id = popupmenus[POP_FMT] ? trackpopup(popupmenus[POP_FMT], dialog, at) : 0;
            for (const auto& f : formats)
                if (static_cast<int>(id) == f.id) evaluate(std::string("/") + f.letter + " ");
            return TRUE;
        }
        case IDC_VALUE_OK:
        case IDOK: {
            std::string value = fieldtext(dialog, IDC_VALUE_TEXT);
            // An empty value keeps the dialog open and sends nothing.
            if (value.empty()) return TRUE;
            // The update is sent as "updat expr=value".
            docmd(("updat " + *expression + "=" + value).c_str(), 1);
            dialogended(dialog, 1);
            return TRUE;
        }
        case IDC_VALUE_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); return TRUE;
        }
    }
    return FALSE;
}

void UpdateExpressionDialog(HWND owner, const std::string& expression) {
    // The modal dialog returns only once it has ended, so the pointer to the caller's expression
    // stays valid for its whole life.
    DialogBoxParamA(hinst, "WINCVARUPDATE", owner, ExprUpdateDlgProc, reinterpret_cast<LPARAM>(&expression));
}

struct CellUpdate {
    std::string name;
    uint16_t address;
    int offset;   // 0 byte, 1 word, 2 long
};

// WINAVARUPDATE: lParam the cell.
static INT_PTR CALLBACK CellUpdateDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (dialoglook(dialog, message, wparam, result)) return result;
    auto* cell = reinterpret_cast<const CellUpdate*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(3);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        cell = reinterpret_cast<const CellUpdate*>(lparam);
        SetWindowTextA(dialog, ("Update  " + cell->name).c_str());
        // The field starts with the cell's current value in hex, read at the cell's size.
        setfield(dialog, IDC_VALUE_TEXT, hexstr(readsized(cell->address, cell->offset)));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_VALUE_OK:
        case IDOK: {
            std::string text = fieldtext(dialog, IDC_VALUE_TEXT);
            uint32_t value = 0;
            // Empty text closes the dialog without writing anything; text that is not a whole
            // number is refused and the dialog stays open.
            if (!text.empty()) {
                if (!wholenumber(text, value)) {
                    refuse(dialog, "", 704);
                    return TRUE;
                }
                // The value is cut to the cell's size: 0x1234 in a byte cell writes 0x34.
                if (cell->offset == 0) wrbyte(cell->address, static_cast<uint8_t>(value));
                else if (cell->offset == 1) wrword(cell->address, static_cast<uint16_t>(value));
                else wrlong(cell->address, value);
                // The data memory views are refreshed after a write.
                VyrDataMemUpdate(0);
            }
            dialogended(dialog, 1);
            return TRUE;
        }
        case IDC_VALUE_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); return TRUE;
        }
    }
    return FALSE;
}

static void cellupdatedialog(const std::string& name, uint16_t address, int offset) {
    // The cell lives on the stack, which is enough because DialogBoxParamA is modal.
    CellUpdate cell{name, address, offset};
    DialogBoxParamA(hinst, "WINAVARUPDATE", hwndFrame, CellUpdateDlgProc, reinterpret_cast<LPARAM>(&cell));
}

}  // namespace vy
