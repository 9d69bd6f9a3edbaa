/*
 * Hosts the VUSEWIN windows that show usage text, the VARUSESELECT dialog, and the frame's usage
 * commands. Each window owns a ReportRecord holding its kind and file name; a one-variable window
 * also holds the variable's name and file rather than a pointer, which windowvar resolves on each
 * refresh, save or print. ReportWndProc drives the windows through usageclass, whose callbacks
 * refresh, save and print. RegisterUsageClass must succeed before windows open.
 * UnregisterUsageClass closes them before it releases the menu and the class. UsageCommand routes
 * menu ids to a window or a save, picking the target through the file browser or the select
 * dialog.
 */
#include "debugger/analysis/usage_window.h"

#include <new>
#include <string>

#include "debugger/analysis/report_window.h"
#include "debugger/analysis/usage_text.h"
#include "debugger/analysis/work_window.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"

namespace vy {

constexpr const char* USAGECLASS = "VUSEWIN";
// These two flags record what registration achieved, so that unregistering undoes only that.
static bool usageregistered;
static HMENU usagemenu;

// The variable of a one-variable window, looked up again by its name and
// file: a load may have replaced the record.
static LocalRec* windowvar(const ReportRecord& r) {
    // An empty varfile becomes null, and then the first variable of that name in any file is
    // taken.
    return findusagevar(r.varname.c_str(), r.varfile.empty() ? nullptr : r.varfile.c_str());
}

// The report of a kind: all variables, a file's, one variable's (empty
// when the variable is gone).
static std::string usagereport(uint16_t kind, const char* file, const LocalRec* var) {
    // A one-variable report whose variable is gone is an empty string.
    if (kind == USAGE_ONE) return var ? UsageFileText(nullptr, var) : std::string();
    // USAGE_ALL passes a null file, which selects every logged variable.
    return UsageFileText(kind == USAGE_FILE ? file : nullptr, nullptr);
}

static void SaveUsage(uint16_t kind, const char* file, const LocalRec* var) {
    // The filter holds description and pattern pairs separated by NULs, as the common dialog reads
    // them.
    SaveReport("Save Variable Usage", "Usage Files(*.use)\0*.use\0All Files(*.*)\0*.*\0", usagereport(kind, file, var));
}

static void PrintUsage(uint16_t kind, const char* file, const LocalRec* var) {
    PrintReport(usagereport(kind, file, var), USAGE_PRINT);
}

// Fills the window's text anew; false (reported) when no text block could
// be had.
static bool filltext(const ReportRecord& r, TextBuf& text) {
    // On failure the error is reported and nothing is written into the text.
    if (!TextBufOpen(text)) {
        dberror({"Not Enough memory Variable Usage report"});
        return false;
    }
    if (r.kind == USAGE_ONE) {
        // If the variable can no longer be found, the text stays as TextBufOpen left it.
        if (const LocalRec* var = windowvar(r)) usagewintext(text, nullptr, var);
    } else {
        usagewintext(text, r.kind == USAGE_FILE ? r.name.c_str() : nullptr, nullptr);
    }
    return true;
}

static void usagerefresh(HWND work, ReportRecord& r) {
    // A variable that a load took away leaves the text as it was.
    if (r.kind == USAGE_ONE && !windowvar(r)) return;
    // The text is shown again only after a successful fill.
    if (filltext(r, r.view.text)) ShowReportText(work);
}

// r.name holds the file only for USAGE_FILE windows; the other kinds ignore it in usagereport.
static void usagesave(const ReportRecord& r) { SaveUsage(r.kind, r.name.c_str(), r.kind == USAGE_ONE ? windowvar(r) : nullptr); }
static void usageprint(const ReportRecord& r) {
    PrintUsage(r.kind, r.name.c_str(), r.kind == USAGE_ONE ? windowvar(r) : nullptr);
}

// Ties the window class and the "VUSEHOST" host class to the refresh, save and print callbacks
// that ReportWndProc calls.
static const ReportClass usageclass{USAGECLASS, "VUSEHOST", 0, usagerefresh, usagesave, usageprint};

static LRESULT CALLBACK UsageWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    return ReportWndProc(usageclass, work, message, wparam, lparam);
}

bool RegisterUsageClass() {
    usagemenu = reportmenu();
    // The class is registered only once the menu exists, so usageregistered is true only when both
    // steps succeeded.
    usageregistered = usagemenu && RegisterWorkClass(USAGECLASS, UsageWndProc, "STATIcon");
    return usageregistered;
}

void CloseUsageWindows() { CloseWorkWindows(USAGECLASS); }

void UnregisterUsageClass() {
    CloseUsageWindows();
    // The menu is released only if reportmenu supplied one.
    if (usagemenu) releasereportmenu();
    usagemenu = nullptr;
    if (usageregistered) UnregisterClassA(USAGECLASS, hinst);
    usageregistered = false;
}

static HWND openusage(const std::string& title, uint16_t kind, const char* file, const LocalRec* var) {
    // With nothrow, an allocation failure is reported and gives null instead of throwing.
    auto* r = new (std::nothrow) ReportRecord;
    if (!r) {
        dberror({"Not enough memory to Create Window"});
        return nullptr;
    }
    r->kind = kind;
    if (file) r->name = file;
    // The window keeps the variable's name and file, not the record, because a load may replace
    // the record.
    if (var) {
        r->varname = var->name;
        r->varfile = usagevarfile(var);
    }
    HWND work = CreateReportWindow(usageclass, title.c_str(), usagemenu, r);
    if (!work) {
        dberror({"Can't create VARIABLE USE "});
        return nullptr;
    }
    // If the text cannot be filled, the new window is destroyed and null is returned.
    if (!filltext(*r, r->view.text)) {
        DestroyWorkWindow(work);
        return nullptr;
    }
    ShowReportText(work);
    return work;
}

HWND FullUsageWindow(const char* file) {
    if (file) return openusage(std::string("Variable Usage for: ") + file, USAGE_FILE, file, nullptr);
    return openusage("Full Variable Usage ", USAGE_ALL, nullptr, nullptr);
}

HWND SelUsageWindow(const LocalRec* var) {
    // A variable without a name could not be found again by name, so it gets no window.
    if (!var || !var->name) return nullptr;
    return openusage(std::string(" Usage for: ") + var->name, USAGE_ONE, nullptr, var);
}

// ---------------------------------------------------------------------------
// "VARUSESELECT": the variables of the file filter in IDC_PICK_VARIABLE, the files in IDC_PICK_FILE.

LocalRec* usageselected;
// The file pattern shared between the dialog's notifications. GetNthVariable maps the list index
// back through this same pattern, so it has to match the one the list was filled with.
static std::string usagefilter;

INT_PTR CALLBACK VarUseSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    // dialoglook sees each message first, and a message it handles ends here with its result.
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        dialogopened(25);
        usageselected = nullptr;
        FillFileCombo(dialog, IDC_PICK_FILE, true);
        // The dialog opens with "*.*" both in the file field and as the filter.
        setfield(dialog, IDC_PICK_FILE, "*.*");
        usagefilter = "*.*";
        FillVariableCombo(dialog, IDC_PICK_VARIABLE, usagefilter.c_str());
        return TRUE;
    case WM_COMMAND: {
        int code = HIWORD(wparam);
        switch (LOWORD(wparam)) {
        case IDC_USAGE_OK: {
            LRESULT at = SendDlgItemMessageA(dialog, IDC_PICK_VARIABLE, CB_GETCURSEL, 0, 0);
            // With no variable selected, OK leaves the dialog open.
            if (at == CB_ERR) break;
            // The selected index is turned back into a record through the same filter that filled
            // the list.
            usageselected = GetNthVariable(static_cast<int>(at), usagefilter.c_str());
            dialogended(dialog, 1);
            break;
        }
        case IDC_USAGE_CANCEL:
        case IDCANCEL: dialogended(dialog, 0); break;
        case IDC_PICK_FILE:
            if (code == CBN_SELCHANGE) {
                // Choosing a file from the list refills the variable list at once.
                usagefilter = selectedcombo(dialog, IDC_PICK_FILE);
                SendDlgItemMessageA(dialog, IDC_PICK_VARIABLE, CB_RESETCONTENT, 0, 0);
                FillVariableCombo(dialog, IDC_PICK_VARIABLE, usagefilter.c_str());
            } else if (code == CBN_EDITCHANGE) {
                // Typing only changes the filter, cut to 512 characters; the variable list keeps
                // its items until a selection changes them.
                usagefilter = fieldtext(dialog, IDC_PICK_FILE).substr(0, 512);
            }
            break;
        }
        // Every WM_COMMAND is reported as handled, including ids this switch does not name.
        return TRUE;
    }
    }
    return FALSE;
}

static LocalRec* selectvariable() {
    usageselected = nullptr;
    // Any result but 1 (Cancel or a failed dialog) gives null.
    if (DialogBoxParamA(hinst, "VARUSESELECT", hwndFrame, VarUseSelectDlgProc, 0) != 1) return nullptr;
    return usageselected;
}

LRESULT UsageCommand(HWND, int id) {
    switch (id) {
    case IDM_USAGE_FULL: FullUsageWindow(nullptr); break;
    case IDM_SAVE_USAGE_ALL: SaveUsage(USAGE_ALL, nullptr, nullptr); break;
    case IDM_USAGE_FILE:
    case IDM_SAVE_USAGE_FILE: {
        std::string file = BrowsedName("FILEBROWSER", FileBrowserDlgProc);
        // An empty name means the browser was cancelled.
        if (file.empty()) break;
        if (id == IDM_USAGE_FILE) FullUsageWindow(file.c_str());
        else SaveUsage(USAGE_FILE, file.c_str(), nullptr);
        break;
    }
    case IDM_USAGE_SELECT:
    case IDM_SAVE_USAGE_SELECT: {
        LocalRec* var = selectvariable();
        if (!var) break;
        if (id == IDM_USAGE_SELECT) SelUsageWindow(var);
        else SaveUsage(USAGE_ONE, nullptr, var);
        break;
    }
    }
    // Always returns 0, whatever the id.
    return 0;
}

}  // namespace vy
