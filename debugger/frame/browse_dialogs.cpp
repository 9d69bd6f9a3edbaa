/*
 * Runs the modal selection dialogs for files, functions and symbols, the address dialog, and the
 * combo fillers that other dialogs reuse. Every selection dialog leaves its answer in the shared
 * browsename. Callers read it only after DialogBoxParamA returns 1, and cancelling clears it. The
 * fillers walk the debug tables' file list in order. Each dialog procedure first lets look answer
 * colour and paint messages, then handles its init and commands. The address dialog keeps a
 * pointer to its request in DWLP_USER from WM_INITDIALOG on.
 */
#include "debugger/frame/browse_dialogs.h"

#include <cstring>
#include <optional>
#include <string>

#include "debugger/engine/hooks.h"
#include "debugger/engine/numtext.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/shared/shared_host.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "debugger/views/browser_text.h"
#include "debugger/views/view_calls.h"
#include "support/format.h"

namespace vy {

using namespace debugcode;

// Cleared when each selection dialog opens and on cancel, so an empty value after the dialog means
// nothing was chosen.
std::string browsename;
// Caps names read from controls; itemtext's buffer holds NAMELIMIT characters plus the NUL.
constexpr int NAMELIMIT = 512;

// The file and function the program stands in.
static const FuncRec* currentfunction() { return curframe ? curframe->func : nullptr; }
// Null without a current frame, or when the current function has no file record.
static const char* currentfile() {
    const FuncRec* fn = currentfunction();
    return fn && fn->file ? fn->file->name : nullptr;
}

static void add(HWND dialog, int control, const char* text) {
    SendDlgItemMessageA(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Null, "" and "*.*" all mean no file filter.
static bool allfiles(const char* file) { return !file || !*file || std::strcmp(file, "*.*") == 0; }

// ---------------------------------------------------------------------------
// Fillers

void FillFileCombo(HWND dialog, int control, bool all) {
    // With no listed files, "*.*" is not added and nothing is selected.
    bool any = false;
    for (const FileRec* f = filelist; morefiles(f); f = f->next) {
        if (!listedfile(*f)) continue;
        add(dialog, control, f->name);
        any = true;
    }
    if (!any) return;
    if (all) add(dialog, control, "*.*");
    else if (const char* file = currentfile()) SelectFileInCombo(dialog, file);
}

void FillFunctionCombo(HWND dialog, int control, const char* file) {
    // A file hidden from the lists (a name that is not unique) is skipped:
    // its functions would come twice.
    for (const FileRec* f = filelist; morefiles(f); f = f->next) {
        // A named filter keeps only the file with exactly that name.
        if (!listedfile(*f) || (!allfiles(file) && std::strcmp(f->name, file) != 0)) continue;
        for (const FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (fn->name && fn->name[0] && fn->name[0] != '.') add(dialog, control, fn->name);
    }
}

// Walks the listed file-level variables; stops when `visit` returns true.
template <class Visit>
static LocalRec* eachvariable(const char* file, Visit visit) {
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        bool named = !allfiles(file);
        if (named && std::strcmp(f->name, file) != 0) continue;
        // The file's own variables are in the last record of its chain.
        FuncRec* outer = f->funcs;
        while (outer && outer->next) outer = outer->next;
        // Walks nlocals entries of the last record in the chain; a record with no locals yields
        // nothing.
        for (uint32_t i = 0; outer && outer->locals && i < outer->nlocals; ++i) {
            LocalRec* v = &outer->locals[i];
            uint8_t cls = classof(v);
            // Nameless entries are skipped along with the three excluded storage classes, so
            // fillers and GetNthVariable count the same entries.
            if (!v->name || cls == CL_TYPEDEF || cls == CL_LABEL || cls == CL_GLOBAL) continue;
            if (visit(v)) return v;
        }
        // With a named file, the walk stops after the first file of that name.
        if (named) break;
    }
    return nullptr;
}

void FillVariableCombo(HWND dialog, int control, const char* file) {
    eachvariable(file, [&](LocalRec* v) {
        add(dialog, control, v->name);
        return false;
    });
}

LocalRec* GetNthVariable(int n, const char* file) {
    if (n < 0) return nullptr;
    // n-- == 0 turns true on the (n+1)th visit. For n = 2 the first two variables return false (n
    // falls to 1, then 0) and the third is returned. Fewer variables give nullptr.
    return eachvariable(file, [&](LocalRec*) { return n-- == 0; });
}

void FillSymbolList(HWND dialog) {
    for (const SymRec* s = symlist; s; s = s->next)
        if (s->name()[0] != '.') add(dialog, IDC_SYMBOL_NAME, s->name());
}

void SelectFileInCombo(HWND dialog, const char* name) {
    // With -1 the whole list is searched and the first item starting with the name,
    // case-insensitively, is selected.
    if (name) SendDlgItemMessageA(dialog, IDC_PICK_FILE, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
}

void SelectFunctionInCombos(HWND dialog, const char* function) {
    // An unknown function changes nothing, not even browsename.
    const FuncRec* fn = function ? findfunc(function) : nullptr;
    if (!fn) return;
    if (fn->file) SelectFileInCombo(dialog, fn->file->name);
    SendDlgItemMessageA(dialog, IDC_PICK_NAME, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(function));
    browsename = function;
}

// ---------------------------------------------------------------------------
// The dialogs

static std::string itemtext(HWND dialog, int control) {
    char text[NAMELIMIT + 1] = "";
    // GetDlgItemTextA truncates longer text to fit the buffer.
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

static std::string selectedtext(HWND dialog, int control) {
    // With no list item selected, the combo's edit text is used instead.
    LRESULT at = SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return itemtext(dialog, control);
    LRESULT length = SendDlgItemMessageA(dialog, control, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    // Also covers CB_ERR from an index that became invalid.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, control, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    // Capped to NAMELIMIT, matching what itemtext can return.
    return text.substr(0, NAMELIMIT);
}

// The help context in front while a selection dialog is open.
static std::optional<HelpContext> selectionhelp;

// The help context lives exactly as long as the dialog: constructed here and destroyed by end.
static void opened(int help) { selectionhelp.emplace(help); }

static void end(HWND dialog, int result) {
    selectionhelp.reset();
    EndDialog(dialog, result);
}

// Cancel and Esc: no name.
static void cancel(HWND dialog) {
    // Clearing the name makes every caller's !browsename.empty() test fail.
    browsename.clear();
    end(dialog, 0);
}

// What every selection dialog does with the look messages; true when the
// message was one of them (`result` holds the answer).
static bool look(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
        // Static control 613 is answered false, so the dialog procedure returns FALSE and it keeps
        // the default colouring; other statics fall through to the grey.
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == 613) return false;
        [[fallthrough]];
    case WM_CTLCOLORDLG:
        result = DialogGrey(reinterpret_cast<HDC>(wparam));
        return true;
    case WM_PAINT:
        PaintDialogFrame(dialog);
        result = TRUE;
        return true;
    }
    return false;
}

// A combo's notification as 610 of FILEBROWSER takes it: a selection
// copies the name, a double click copies it and ends, typing copies the
// edit's text.
static void namecombo(HWND dialog, int control, int code) {
    if (code == CBN_SELCHANGE) browsename = selectedtext(dialog, control);
    else if (code == CBN_DBLCLK) {
        browsename = selectedtext(dialog, control);
        end(dialog, 1);
    } else if (code == CBN_EDITCHANGE) {
        browsename = itemtext(dialog, control);
    }
}

INT_PTR CALLBACK FileBrowserDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    if (look(dialog, message, wparam, lparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        opened(1);
        browsename.clear();
        FillFileCombo(dialog, IDC_PICK_FILE, false);
        // Starts browsename at the current file selected by FillFileCombo, so Ok without touching
        // the combo opens that file.
        browsename = selectedtext(dialog, IDC_PICK_FILE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PICK_OK: end(dialog, 1); break;
        case IDC_PICK_CANCEL:
        case IDCANCEL: cancel(dialog); break;
        case IDC_PICK_DEFAULT:
            // Default reselects the current file and takes it as the answer; with no current
            // function nothing is selected.
            SelectFileInCombo(dialog, currentfile());
            browsename = selectedtext(dialog, IDC_PICK_FILE);
            break;
        case IDC_PICK_FILE: namecombo(dialog, IDC_PICK_FILE, HIWORD(wparam)); break;
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FuncBrowserDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    if (look(dialog, message, wparam, lparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        opened(2);
        browsename.clear();
        // The file combo shows "*.*" and no file is selected, and the function combo starts with
        // every file's functions.
        FillFileCombo(dialog, IDC_PICK_FILE, true);
        FillFunctionCombo(dialog, IDC_PICK_NAME, "");
        if (const FuncRec* fn = currentfunction()) SelectFunctionInCombos(dialog, fn->name);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PICK_OK: end(dialog, 1); break;
        case IDC_PICK_CANCEL:
        case IDCANCEL: cancel(dialog); break;
        case IDC_PICK_DEFAULT:
            if (const FuncRec* fn = currentfunction()) SelectFunctionInCombos(dialog, fn->name);
            break;
        case IDC_PICK_FUNCTIONOK:
            // Typing into the name combo and pressing this button requires non-empty text, else it
            // beeps and the dialog stays.
            if (itemtext(dialog, IDC_PICK_NAME).empty()) {
                ErrorBeep();
                break;
            }
            browsename = itemtext(dialog, IDC_PICK_NAME);
            end(dialog, 1);
            break;
        case IDC_PICK_FILE:
            // Choosing a file sets browsename to the file's name and refills the function list for
            // just that file ("*.*" refills it with all).
            if (HIWORD(wparam) == CBN_SELCHANGE) {
                std::string file = selectedtext(dialog, IDC_PICK_FILE);
                browsename = file;
                // The list and the edit are both emptied so no function of the previous file stays
                // in view.
                SendDlgItemMessageA(dialog, IDC_PICK_NAME, CB_RESETCONTENT, 0, 0);
                SetDlgItemTextA(dialog, IDC_PICK_NAME, "");
                FillFunctionCombo(dialog, IDC_PICK_NAME, file.c_str());
            }
            break;
        case IDC_PICK_NAME: namecombo(dialog, IDC_PICK_NAME, HIWORD(wparam)); break;
        }
        return TRUE;
    }
    return FALSE;
}

static void showsymbol(HWND dialog, bool typedname) {
    // The value shown is that of the symbol whose name browsename holds.
    const SymRec* s = rensym(browsename.c_str());
    if (s) {
        char value[16];
        // One byte is kept back so value[n] can hold the NUL.
        uint32_t n = fmtbuf(value, sizeof value - 1, "0x%hl", s->value);
        value[n] = '\0';
        SetDlgItemTextA(dialog, IDC_SYMBOL_VALUE, value);
    } else if (typedname) {
        SetDlgItemTextA(dialog, IDC_SYMBOL_VALUE, "");
    }
}

INT_PTR CALLBACK SymbolSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    if (look(dialog, message, wparam, lparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        opened(16);
        browsename.clear();
        FillSymbolList(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_SYMBOL_NAME:
            if (HIWORD(wparam) == CBN_SELCHANGE) {
                browsename = selectedtext(dialog, IDC_SYMBOL_NAME);
                showsymbol(dialog, false);
            } else if (HIWORD(wparam) == CBN_EDITCHANGE) {
                browsename = itemtext(dialog, IDC_SYMBOL_NAME);
                showsymbol(dialog, true);
            }
            break;
        case IDC_SYMBOL_SELECT:
            // Select only ends the dialog, with 1, when the name resolves to a symbol; otherwise
            // it beeps.
            if (rensym(browsename.c_str())) end(dialog, 1);
            else ErrorBeep();
            break;
        // Ends with 0, so SelectSymbolDialog reports that no symbol was chosen.
        case IDC_PICK_OK: end(dialog, 0); break;
        case IDCANCEL: cancel(dialog); break;
        }
        return TRUE;
    }
    return FALSE;
}

int SelectSymbolDialog(uint32_t* value, HWND owner) {
    // Only a dialog ended with 1 counts, and the name is looked up again after the dialog closes.
    if (DialogBoxParamA(hinst, "SYMBSELECT", owner, SymbolSelectDlgProc, 0) != 1) return 0;
    const SymRec* s = rensym(browsename.c_str());
    if (!s) return 0;
    if (value) *value = s->value;
    return 1;
}

// Holds references to AddressDialog's arguments. It lives on AddressDialog's stack and is used
// only while its modal dialog runs.
struct AddressRequest {
    const char* caption;
    int help;
    const std::string& start;
    const std::function<void(uint32_t)>& apply;
};

static INT_PTR CALLBACK AddressDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    // dialoglook colours every static control, unlike look.
    if (dialoglook(dialog, message, wparam, result)) return result;
    // Zero until WM_INITDIALOG stores the request; messages before that read a null request and
    // use none of its fields.
    const auto* request = reinterpret_cast<const AddressRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
    uint32_t value;
    switch (message) {
    case WM_INITDIALOG:
        request = reinterpret_cast<const AddressRequest*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        dialogopened(request->help);
        SetWindowTextA(dialog, request->caption);
        SetDlgItemTextA(dialog, IDC_VALUE_TEXT, request->start.c_str());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_ADDRESS_SYMBOL:
            if (SelectSymbolDialog(&value, dialog)) SetDlgItemTextA(dialog, IDC_VALUE_TEXT, hexstr(value));
            return TRUE;
        case IDC_ADDRESS_FUNCTION:
            // The nested function dialog fills browsename; the address written is the entry
            // functable finds for that name.
            if (DialogBoxParamA(hinst, "FUNCSELECT", dialog, FuncBrowserDlgProc, 0) == 1 && !browsename.empty())
                if (DebugEntry* f = functable(nullptr, browsename.c_str())) SetDlgItemTextA(dialog, IDC_VALUE_TEXT, hexstr(f->addr));
            return TRUE;
        case IDC_VALUE_OK:
        case IDOK:
            // Text that is neither a number nor a symbol beeps and leaves the dialog open.
            if (!numberorsymbol(fieldtext(dialog, IDC_VALUE_TEXT), value)) {
                ErrorBeep();
                return TRUE;
            }
            // apply runs before the dialog ends, while the request's references are still alive.
            request->apply(value);
            dialogended(dialog, 1);
            return TRUE;
        case IDC_VALUE_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); return TRUE;
        }
    }
    return FALSE;
}

int AddressDialog(const char* caption, int help, const std::string& start,
                  const std::function<void(uint32_t)>& apply) {
    AddressRequest request{caption, help, start, apply};
    return DialogBoxParamA(hinst, "WINREGUPDATE", hwndFrame, AddressDlgProc, reinterpret_cast<LPARAM>(&request)) == 1
               ? 1
               : 0;
}

void BrowseFileDialog() {
    // An empty browsename after Ok opens nothing.
    if (DialogBoxParamA(hinst, "FILEBROWSER", hwndFrame, FileBrowserDlgProc, 0) == 1 && !browsename.empty())
        OpenSourceFile(browsename.c_str(), 0);
}

void BrowseFunctionDialog() {
    if (DialogBoxParamA(hinst, "FUNCBROWSER", hwndFrame, FuncBrowserDlgProc, 0) == 1 && !browsename.empty())
        OpenFunctionSource(browsename.c_str(), nullptr, 0);
}

}  // namespace vy
