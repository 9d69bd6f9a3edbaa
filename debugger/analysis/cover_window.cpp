/*
 * Runs the COVERWIN windows and the frame's coverage commands. Message handling goes through
 * ReportWndProc with coverclass, whose callbacks refresh, save and print a window's ReportRecord.
 * CoverWindow checks the kind and name, creates the window around a new record and fills its text
 * through covertext; CoverCommand maps menu ids to a new window or a saved report, asking for a
 * file or function name first where needed. coveraddsource is shared state flipped by one command
 * and read each time a report is saved.
 */
#include "debugger/analysis/cover_window.h"

#include <new>
#include <string>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/report_window.h"
#include "debugger/analysis/work_window.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"

namespace vy {

constexpr const char* COVERCLASS = "COVERWIN";
// Set only when both the menu and the class registration succeeded, so that unregistering undoes
// only what was done.
static bool coverregistered;
static HMENU covermenu;
bool coveraddsource;

// ---------------------------------------------------------------------------
// Reports

static void SaveCoverage(uint16_t report, const char* name) {
    // The filter is pairs of a description and a pattern separated by NULs, ended by the literal's
    // own terminator.
    SaveReport("Save Coverage Data", "Cover Files(*.cvg)\0*.cvg\0All Files(*.*)\0*.*\0",
               coverreporttext(report, name, coveraddsource ? CoverForm::savesource : CoverForm::save));
}

static void PrintCoverage(uint16_t report, const char* name) {
    PrintReport(coverreporttext(report, name, CoverForm::print), COVER_PRINT);
}

// ---------------------------------------------------------------------------
// The window

static bool functionkind(uint16_t kind) { return kind == COVER_FUNCTION || kind == UNCOVERED_FUNCTION; }
static bool filekind(uint16_t kind) { return kind == COVER_FILE || kind == UNCOVERED_FILE; }

static const char* shownname(const ReportRecord& r) {
    // Full kinds pass null, which the text functions take as every taking-part file.
    return functionkind(r.kind) || filekind(r.kind) ? r.name.c_str() : nullptr;
}

// Fills the window's text anew; false when there is none.
static bool filltext(ReportRecord& r) {
    // The buffer is opened afresh before covertext appends, so a refresh replaces the old rows
    // rather than adding to them.
    if (!TextBufOpen(r.view.text)) {
        dberror({"Not Enough memory File Coverage Report"});
        return false;
    }
    return covertext(r.view.text, r.kind, shownname(r));
}

static void coverrefresh(HWND work, ReportRecord& r) {
    // A function that is no longer found keeps the text it has.
    if (functionkind(r.kind)) {
        const FuncRec* fn = findfunc(r.name.c_str());
        // File kinds always refill, even when the file can no longer be found.
        if (!fn || !fn->file) return;
    }
    if (filltext(r)) ShowReportText(work);
}

// Kind to report id through coverreport: UNCOVERED_FILE (5) saves as 8004.
static void coversave(const ReportRecord& r) { SaveCoverage(coverreport(r.kind), shownname(r)); }
static void coverprint(const ReportRecord& r) { PrintCoverage(coverreport(r.kind), shownname(r)); }

// The COVER_HEADER_ROWS rows of fixed header are painted above the scrolling text.
static const ReportClass coverclass{COVERCLASS, "COVERHOST", COVER_HEADER_ROWS, coverrefresh, coversave, coverprint};

static LRESULT CALLBACK CoverWndProc(HWND work, UINT message, WPARAM wparam, LPARAM lparam) {
    return ReportWndProc(coverclass, work, message, wparam, lparam);
}

bool RegisterCoverClass() {
    covermenu = reportmenu();
    // The class is registered only once the report menu was obtained.
    coverregistered = covermenu && RegisterWorkClass(COVERCLASS, CoverWndProc, "STATIcon");
    return coverregistered;
}

void CloseCoverWindows() { CloseWorkWindows(COVERCLASS); }

void UnregisterCoverClass() {
    // Windows are closed before the class they use is unregistered.
    CloseCoverWindows();
    if (covermenu) releasereportmenu();
    covermenu = nullptr;
    if (coverregistered) UnregisterClassA(COVERCLASS, hinst);
    coverregistered = false;
}

HWND CoverWindow(uint16_t kind, const char* name) {
    bool full = !functionkind(kind) && !filekind(kind);
    // File and function kinds need a non-empty name; full kinds ignore it.
    if (!full && (!name || !*name)) return nullptr;
    if (functionkind(kind)) {
        const FuncRec* fn = findfunc(name);
        if (!fn || !fn->file) return nullptr;
    }
    // Allocation failure is reported to the user instead of throwing.
    auto* r = new (std::nothrow) ReportRecord;
    if (!r) {
        dberror({"Not enough memory to Create Window"});
        return nullptr;
    }
    r->kind = kind;
    // Full windows store a fixed name, which shownname never passes on.
    r->name = full ? "Code Coverage" : name;
    // The title names what the window covers: every file's uncovered lines
    // are "All files", as the menu names them.
    std::string title = kind == COVER_FULL       ? "Full Code Coverage "
                        : kind == UNCOVERED_FULL ? "Code Coverage for: All files"
                                                 : "Code Coverage for: " + r->name;
    // Only COVER_FUNCTION gets "()"; the uncovered function title is left as is.
    if (kind == COVER_FUNCTION) title += "()";
    HWND work = CreateReportWindow(coverclass, title.c_str(), covermenu, r);
    if (!work) {
        if (full) dberror({"Can't create FULL COVERAGE "});
        else if (filekind(kind)) dberror({"Can't create COVERAGE for: ", name});
        else dberror({"Can't create COVERAGE window for: ", name});
        return nullptr;
    }
    if (!filltext(*r)) {
        // A window whose text cannot be filled is destroyed again, and null is returned as for any
        // other failure.
        DestroyWorkWindow(work);
        return nullptr;
    }
    ShowReportText(work);
    return work;
}

void LineCoverPopup(HWND owner, const char* file, const DebugEntry* line) {
    if (!line) return;
    // A null file name gives a title such as ":12 ".
    std::string title = coverpopuptitle(file ? file : "", line->line);
    ClrMessage(owner, false, false, title.c_str(), {coverpopuptext(line->calls, line->cycles)});
}

// ---------------------------------------------------------------------------
// Frame commands

// The kind a window command opens and whether it needs a file or a
// function chosen first.
struct CoverRow {
    int id;
    uint16_t kind;
    const char* browser;   // "FILEBROWSER", "FUNCBROWSER" or none
};
// Window ids 1400 to 1405 open windows and 8000 to 8005 save reports; note 1401 is the function
// kind and 1402 the file kind.
static const CoverRow coverrows[] = {
    {1400, COVER_FULL,         nullptr},
    {1402, COVER_FILE,         "FILEBROWSER"},
    {1401, COVER_FUNCTION,     "FUNCBROWSER"},
    {1403, UNCOVERED_FULL,     nullptr},
    {1405, UNCOVERED_FILE,     "FILEBROWSER"},
    {1404, UNCOVERED_FUNCTION, "FUNCBROWSER"},
    {8000, COVER_FULL,         nullptr},
    {8001, COVER_FILE,         "FILEBROWSER"},
    {8002, COVER_FUNCTION,     "FUNCBROWSER"},
    {8003, UNCOVERED_FULL,     nullptr},
    {8004, UNCOVERED_FILE,     "FILEBROWSER"},
    {8005, UNCOVERED_FUNCTION, "FUNCBROWSER"},
};

LRESULT CoverCommand(HWND frame, int id) {
    if (id == IDM_SAVE_COVER_ADDSOURCE) {
        coveraddsource = !coveraddsource;
        // With no frame given the main frame's menu check mark is updated.
        if (HMENU menu = GetMenu(frame ? frame : hwndFrame))
            CheckMenuItem(menu, IDM_SAVE_COVER_ADDSOURCE, MF_BYCOMMAND | (coveraddsource ? MF_CHECKED : MF_UNCHECKED));
        return 0;
    }
    for (const CoverRow& row : coverrows) {
        if (row.id != id) continue;
        std::string name;
        if (row.browser) {
            bool files = std::string(row.browser) == "FILEBROWSER";
            name = BrowsedName(row.browser, files ? FileBrowserDlgProc : FuncBrowserDlgProc);
            // An empty name from the browser dialog ends the command with nothing done.
            if (name.empty()) return 0;
        }
        const char* chosen = row.browser ? name.c_str() : nullptr;
        // Report ids only save, honouring the "Add Source" flag; printing is reached through a
        // window's print callback.
        if (id >= COVER_REPORT) SaveCoverage(static_cast<uint16_t>(id), chosen);
        else CoverWindow(row.kind, chosen);
        return 0;
    }
    // Ids not in the table are ignored.
    return 0;
}

}  // namespace vy
