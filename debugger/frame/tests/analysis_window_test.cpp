// The cross-reference, variable-usage and code-coverage windows in the
// debugger's own process, on a program where main, a and b call f, f calls
// g and the assembler routine h, and hub has two callers and five callees;
// counts and access logs are set by the tests. The frame's commands with
// their file, function and variable dialogs, the rows and brackets,
// scrolling by repainting under COVERWIN's header, the line messages,
// saving through the save dialog, printing through the spool file, a load
// closing the coverage windows only; and the analysis items of the menus.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/cover_window.h"
#include "debugger/analysis/report_file.h"
#include "debugger/analysis/report_window.h"
#include "debugger/analysis/spool_file.h"
#include "debugger/analysis/usage_text.h"
#include "debugger/analysis/usage_window.h"
#include "debugger/analysis/work_window.h"
#include "debugger/analysis/xref_window.h"
#include "debugger/engine/commands.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/queries.h"
#include "debugger/target/recorder.h"
#include "debugger/views/list_text.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/view_messages.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;
namespace pb = vy::progbuild;

// The longest function name that a debug record holds: the frame set-up
// record's text "l.c~" name ":-4.6" fills its 255 bytes with a name of 246
// characters (one more and the assembler refuses the text).
const std::string longname = "l" + std::string(245, 'o');

// Builds the test program. f is called by main, a and b. g is called by f, hub and the long-named
// function. hub is called by x1 and x2. hits is referred to by peek and g, so it has two callers.
// h is named as a callee but defined in no file.
pb::Program xrefprogram() {
    // A function with the names it calls and the variables it refers to.
    auto calls = [](const std::string& name, std::vector<std::string> called, std::vector<std::string> refs = {}) {
        pb::Function fn = function(name);
        fn.called = std::move(called);
        fn.refs = std::move(refs);
        return fn;
    };
    pb::File main = file("main.c", {calls("main", {"f"}), calls("a", {"f"}), calls("b", {"f"}), calls("f", {"g", "h"}),
                                    calls("peek", {}, {"hits"}), calls("hub", {"g", "a", "b", "peek", "main"}),
                                    calls("x1", {"hub"}), calls("x2", {"hub"}), function("lonely")});
    main.globals = {pb::var("hits", 6, 0x0200, 24), pb::var("tally", 6, 0x0202, 24)};
    pb::File two = file("two.c", {calls("g", {}, {"hits"})});
    two.globals = {pb::var("quiet", 6, 0x0204, 24)};
    pb::Program p;
    p.files = {main, two, file("l.c", {calls(longname, {"g", "h"})})};
    return p;
}

// A printer that keeps the lines drawn on it.
class LinePrinter : public PrinterDevice {
public:
    // The lines are static because the test reads them after the frame has destroyed the printer
    // it got from chooseprinter.
    static inline std::vector<std::string> lines;
    static inline std::string document;
    int32_t textwidth(std::string_view text) override { return static_cast<int32_t>(text.size()) * 10; }
    void drawtext(int32_t x, int32_t, std::string_view text) override {
        // A draw at x 0 starts a new line, and pieces drawn further right join the last line, so a
        // line drawn in pieces compares as one string.
        if (x == 0 || lines.empty()) lines.emplace_back();
        lines.back() += text;
    }
    bool startpage() override { return true; }
    bool endpage() override { return true; }
    bool aborted() override { return false; }
    // Records the document name and accepts the job.
    bool startdoc(const std::string& name) override { return document = name, true; }
    void enddoc(bool) override {}
    PrintMetrics metrics() override { return {10, 1000, 200}; }
};

class AnalysisWindows : public WindowTest {
protected:
    // The program is built once for the whole suite; program keeps its path for load().
    static void SetUpTestSuite() {
        loadprogram("xref.o", xrefprogram());
        program = work() + "\\xref.o";
    }
    // Loads the program again through the debugger command. pump then lets the windows that the
    // load closes go before anything is checked.
    static void load() {
        docmd(("load " + program).c_str(), 1);
        pump();
    }
    // Replaces the save-name prompt with a function that records the proposed name and returns
    // savedpath, and replaces the printer choice with a LinePrinter. The old saved file is
    // deleted, so bytesof reads it empty unless this test saves.
    void SetUp() override {
        realsave = perfsavename;
        realprinter = chooseprinter;
        proposed.clear();
        savedpath = work() + "\\saved.rep";
        perfsavename = [](const char*, const char*, const char* name) {
            proposed = name;
            return savedpath;
        };
        chooseprinter = [] { return std::unique_ptr<PrinterDevice>(new LinePrinter); };
        LinePrinter::lines.clear();
        LinePrinter::document.clear();
        DeleteFileA(savedpath.c_str());
    }
    // Puts back both hooks and closes every cross-reference, usage and coverage window, so each
    // test starts without them.
    void TearDown() override {
        perfsavename = realsave;
        chooseprinter = realprinter;
        CloseWorkWindows("XREFWIN");
        CloseUsageWindows();
        CloseCoverWindows();
        pump();
        answered();
    }

    // The frame's first child of class MDIClient, or null.
    static HWND client() {
        HWND w = GetWindow(frame(), GW_CHILD);
        while (w && uidriver::classof(w) != "MDIClient") w = GetWindow(w, GW_HWNDNEXT);
        return w;
    }
    // Counts hosts of one class with exactly this title; the tests use it to prove that a second
    // request does not open a second window.
    static int hosts(const char* hostclass, const std::string& title) {
        int n = 0;
        for (HWND w = FindWindowExA(client(), nullptr, hostclass, title.c_str()); w;
             w = FindWindowExA(client(), w, hostclass, title.c_str()))
            ++n;
        return n;
    }
    // The work window inside the first host of that class and title, or null.
    static HWND hosted(const char* hostclass, const char* workclass, const std::string& title) {
        HWND host = FindWindowExA(client(), nullptr, hostclass, title.c_str());
        return host ? uidriver::findchild(host, workclass) : nullptr;
    }
    static std::string row(HWND work, int n) {
        return plaintext(textline(viewrecord(work)->text.text(), n + 1));
    }
    // Sends a menu command to a work window and returns the message boxes shown meanwhile; an
    // empty result means no box appeared.
    static std::vector<WindowInfo> menu(HWND work, int id) {
        std::vector<WindowInfo> boxes;
        send(work, WM_COMMAND, static_cast<WPARAM>(id), 0, &boxes);
        return boxes;
    }
    static std::string bytesof(const std::string& path) {
        // The whole file as bytes, or empty when it does not exist.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The frame's cross-reference dialog with a name typed into 611.
    static bool xrefdialog(const char* title, int id, const char* name) {
        // The box lambda captures nothing, so the name reaches it through this static.
        static std::string typed;
        typed = name;
        return dialog(title, [id] { command(id); }, [](HWND box) {
            HWND combo = GetDlgItem(box, 611);
            SetWindowTextA(combo, typed.c_str());
            // CBN_EDITCHANGE is sent by hand so the dialog sees the typed text before command 601.
            SendMessageA(box, WM_COMMAND, MAKEWPARAM(611, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(combo));
            SendMessageA(box, WM_COMMAND, 601, 0);
        });
    }
    // The entry `name` of a dialog's combo box selected as a click selects it.
    static void choose(HWND box, int control, const char* name) {
        HWND combo = GetDlgItem(box, control);
        // CB_FINDSTRINGEXACT with -1 searches the whole list. CB_SETCURSEL does not notify the
        // parent, so CBN_SELCHANGE is sent afterwards as a click would send it.
        LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        EXPECT_NE(at, CB_ERR) << name;
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    // The frame command's "File Browser" (a file of 610) or "Function
    // Browser" (a function of 611) with the name chosen and Ok; Cancel for
    // none.
    static bool browse(int id, bool files, const char* name) {
        return dialog(files ? "File Browser" : "Function Browser", [id] { command(id); }, [files, name](HWND box) {
            if (name) choose(box, files ? 610 : 611, name);
            // 602 when no name is given. Otherwise Ok, which is 601 in the file browser and 609 in
            // the function browser.
            SendMessageA(box, WM_COMMAND, !name ? 602 : files ? 601 : 609, 0);
        });
    }
    // The windows in the MDI client.
    static int children() {
        // Counts every child of the MDI client; the Cancel checks compare this count before and
        // after.
        int n = 0;
        for (HWND w = GetWindow(client(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ++n;
        return n;
    }
    // Logs `reads` reads and `writes` writes of a variable in f.
    static void accesses(const char* name, int reads, int writes, uint32_t line = 7) {
        // Reads are logged at 0x100 upward and writes at 0x200 upward, all in f at the given line.
        // An ASSERT failure here ends only this helper, not the test.
        LocalRec* var = findusagevar(name, nullptr);
        ASSERT_NE(var, nullptr) << name;
        for (int i = 0; i < reads; ++i) appendusage(var->usage, ACC_READ, 0x100 + i, findfunc("f"), line);
        for (int i = 0; i < writes; ++i) appendusage(var->usage, ACC_WRITE, 0x200 + i, findfunc("f"), line);
    }
    // Frees the logs of the program's three globals; each test that logs calls this at its end, so
    // the next test counts from zero.
    static void clearusage() {
        for (const char* name : {"hits", "tally", "quiet"})
            if (LocalRec* var = findusagevar(name, nullptr)) var->usage = freeusage(var->usage);
    }
    // The first line with code of a function, with its counts set.
    static DebugEntry* countedline(const char* function, uint32_t calls, uint32_t cycles) {
        // Returns null for an unknown function or one without a file.
        FuncRec* fn = findfunc(function);
        if (!fn || !fn->file) return nullptr;
        for (uint32_t line = fn->firstline; line <= fn->lastline; ++line)
            if (DebugEntry* e = linecode(fn->file, line); e && e->line == line) {
                e->calls = calls;
                e->cycles = cycles;
                return e;
            }
        return nullptr;
    }
    // Zeroes calls and cycles of every line entry in every file, undoing countedline.
    static void clearcounts() {
        for (FileRec* f = filelist; morefiles(f); f = f->next)
            for (auto& [line, e] : linecodes(f)) e->calls = e->cycles = 0;
    }

    // These are static because the captureless lambdas in SetUp become plain function pointers and
    // can reach only statics.
    static inline std::string program, proposed, savedpath;
    // The hooks found at SetUp, put back in TearDown.
    std::string (*realsave)(const char*, const char*, const char*) = nullptr;
    std::unique_ptr<PrinterDevice> (*realprinter)() = nullptr;
};

// ---------------------------------------------------------------------------
// Cross references

TEST_F(AnalysisWindows, FunctionCrossReferenceRowsFromTheDialogAndOneWindowPerName) {
    // 660 is the frame's Browse > Cross References > Function command.
    ASSERT_TRUE(xrefdialog("Function Cross Reference", 660, "f"));
    HWND f = hosted("XREFHOST", "XREFWIN", "Cross Reference for: f()");
    ASSERT_NE(f, nullptr);
    // f has three callers and two callees, and its view has three rows, with f on the middle one.
    EXPECT_EQ(viewrecord(f)->linecount, 3);
    EXPECT_NE(row(f, 1).find("     f()     "), std::string::npos) << row(f, 1);
    // Row 0 holds a caller only, with no centre name.
    EXPECT_EQ(row(f, 0).find("f()"), std::string::npos);
    EXPECT_NE(row(f, 1).find("g()"), std::string::npos);
    EXPECT_NE(row(f, 2).find("h()"), std::string::npos);
    std::string_view text = viewrecord(f)->text.text();
    // h is written as a link without a colour code, while g's link has colour 4 before it.
    EXPECT_NE(text.find("\x15" "Eh\x1A()"), std::string::npos) << "h is no function: a link without colours";
    EXPECT_NE(text.find(colour(4) + "\x15" "Eg\x1A"), std::string::npos);
    Picture::onscreen(GetParent(f), true).save(work() + "\\xref_f.png");

    // A second request for f brings up the existing window, not a new one.
    FunctionXrefWindow("f");
    EXPECT_EQ(hosts("XREFHOST", "Cross Reference for: f()"), 1);

    FunctionXrefWindow("hub");
    HWND hub = hosted("XREFHOST", "XREFWIN", "Cross Reference for: hub()");
    ASSERT_NE(hub, nullptr);
    // Two callers and five callees give five rows, with hub on row 2. The callers x1 and x2 stand
    // on rows 2 and 3, and rows 0, 1 and 4 have no caller.
    EXPECT_EQ(viewrecord(hub)->linecount, 5);
    EXPECT_NE(row(hub, 2).find("     hub()     "), std::string::npos);
    for (int n : {0, 1, 4}) EXPECT_EQ(row(hub, n).find("x"), std::string::npos) << n;
    EXPECT_NE(row(hub, 2).find("x1()"), std::string::npos);
    EXPECT_NE(row(hub, 3).find("x2()"), std::string::npos);

    // Nothing calls lonely and it calls nothing.
    std::vector<WindowInfo> boxes;
    send(frame(), WM_NULL, 0, 0, &boxes);
    FunctionXrefWindow("lonely");
    send(frame(), WM_NULL, 0, 0, &boxes);
    // A function with neither callers nor callees gets a message box and no window.
    EXPECT_TRUE(said(boxes, "No Cross References for lonely"));
    EXPECT_EQ(hosts("XREFHOST", "Cross Reference for: lonely()"), 0);
}

// The source pop-up's Cross Ref items: a function's (911) and a variable's
// (912) window, each on the word clicked.
TEST_F(AnalysisWindows, ThePopupsCrossRefItemsOpenTheWordsWindow) {
    // Each pop-up item acts on the word set as the pop-up's selection.
    SetPopupSelection("f", "f");
    PopupCommand(frame(), 911);
    EXPECT_NE(hosted("XREFHOST", "XREFWIN", "Cross Reference for: f()"), nullptr);
    SetPopupSelection("hits", "hits");
    PopupCommand(frame(), 912);
    EXPECT_NE(hosted("XREFHOST", "XREFWIN", "Cross Reference for: hits"), nullptr);
}

TEST_F(AnalysisWindows, ALongNameLinesUpWithTheOthers) {
    FunctionXrefWindow("g");
    HWND g = hosted("XREFHOST", "XREFWIN", "Cross Reference for: g()");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(viewrecord(g)->linecount, 3);
    // f, hub and the long name call g: g's name stands behind the long
    // one's column, and every row is as wide.
    std::vector<std::string> callers;
    // Each caller's name with its "()" taken from column 1. For example, a row " f() …" has "()"
    // at 2, so substr(1, 3) gives "f()".
    for (int n = 0; n < 3; ++n) callers.push_back(row(g, n).substr(1, row(g, n).find("()") + 1));
    std::sort(callers.begin(), callers.end());
    EXPECT_EQ(callers, (std::vector<std::string>{"f()", "hub()", longname + "()"}));
    // The centre column starts after column 1, the long name's 246 characters and 2 more: 1 + 246
    // + 2 = 249.
    EXPECT_EQ(row(g, 1).find("     g()     "), 1u + longname.size() + 2);
    EXPECT_EQ(row(g, 0).size(), row(g, 1).size());
    EXPECT_EQ(row(g, 2).size(), row(g, 1).size());

    // The long name's own window: beside the middle row its column is a run
    // of 258 blanks, and both callees stand behind it.
    FunctionXrefWindow(longname.c_str());
    HWND l = hosted("XREFHOST", "XREFWIN", "Cross Reference for: " + longname + "()");
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(viewrecord(l)->linecount, 2);
    // The callee column is 1 + 2 + 246 + 12 = 261. Row 1 reaches it through 3 blanks, 5 blanks,
    // the long name, "()" and 5 blanks (3 + 5 + 246 + 2 + 5 = 261).
    std::size_t callees = 1 + 2 + longname.size() + 12;
    EXPECT_EQ(row(l, 0), std::string(callees, ' ') + "g()");
    EXPECT_EQ(row(l, 1), "   " + std::string("     ") + longname + "()     " + "h()");
}

TEST_F(AnalysisWindows, BracketsStayOnTheMiddleRowAndAVariableHasNoRightBracket) {
    FunctionXrefWindow("hub");
    HWND hub = hosted("XREFHOST", "XREFWIN", "Cross Reference for: hub()");
    ASSERT_NE(hub, nullptr);
    ViewRecord& v = *viewrecord(hub);
    XrefRecord& r = *xrefrecord(hub);
    // A height of three lines plus 4 pixels shows fewer lines than hub's five, so the view can
    // scroll one line down.
    MoveWindow(hub, 0, childmenuheight(), 500, 3 * v.lineheight + 4, TRUE);
    pump();
    ASSERT_LT(v.visiblelines, v.linecount);
    send(hub, WM_VSCROLL, SB_LINEDOWN);
    send(hub, WM_VSCROLL, SB_ENDSCROLL);
    ASSERT_EQ(v.topline, 1);
    Picture scrolled = Picture::onscreen(hub);
    int middle = (2 - v.topline) * v.lineheight + v.lineheight / 2;
    // Each bracket connector is checked one character inside its end: the left end is 2 columns
    // after namecolumn, and the right end is 12 columns after the name ends.
    int left = (r.xref.namecolumn + 2 - v.firstcolumn) * v.charwidth;
    int right = (r.xref.namecolumn + static_cast<int>(r.xref.name.size()) + 12 - v.firstcolumn) * v.charwidth;
    EXPECT_EQ(scrolled.at(left + v.charwidth, middle), RGB(0, 0, 0)) << "the callers' connector";
    EXPECT_EQ(scrolled.at(right - v.charwidth, middle), RGB(0, 0, 0)) << "the callees' connector";
    // The row above the middle is not black at the left connector, so the connector is drawn only
    // on the middle row.
    EXPECT_NE(scrolled.at(left + v.charwidth, middle - v.lineheight), RGB(0, 0, 0));
    Picture::onscreen(GetParent(hub), true).save(work() + "\\xref_scrolled.png");

    VarXrefWindow("hits");
    HWND hits = hosted("XREFHOST", "XREFWIN", "Cross Reference for: hits");
    ASSERT_NE(hits, nullptr);
    XrefRecord& h = *xrefrecord(hits);
    // hits is referred to by peek and g, and a variable calls nothing.
    EXPECT_EQ(h.xref.callers, 2);
    EXPECT_EQ(h.xref.callees, 0);
    Picture var(hits);
    const ViewRecord& hv = h.view;
    int x = (h.xref.namecolumn + static_cast<int>(h.xref.name.size()) + 10) * hv.charwidth;
    // From 10 columns past the name, up to 4 characters wide over the top two rows, every pixel
    // must be white.
    RECT rightside{x, 0, std::min(var.width(), x + 4 * hv.charwidth), 2 * hv.lineheight};
    EXPECT_EQ(var.differing(rightside, RGB(255, 255, 255)), 0) << "no right bracket";
    Picture::onscreen(GetParent(hits), true).save(work() + "\\xref_variable.png");
}

TEST_F(AnalysisWindows, ACallerLinkOpensItsCrossReference) {
    FunctionXrefWindow("f");
    HWND f = hosted("XREFHOST", "XREFWIN", "Cross Reference for: f()");
    ASSERT_NE(f, nullptr);
    const ViewRecord& v = *viewrecord(f);
    std::string caller = row(f, 0);
    // The double-click goes to the middle of the first non-blank character of row 0, which is the
    // start of the caller's name.
    int column = static_cast<int>(caller.find_first_not_of(' '));
    send(f, WM_LBUTTONDBLCLK, MK_LBUTTON,
         MAKELPARAM(column * v.charwidth + v.charwidth / 2, v.lineheight / 2));
    // The caller's name runs up to its '('.
    std::string name = caller.substr(static_cast<std::size_t>(column), caller.find('(') - static_cast<std::size_t>(column));
    EXPECT_NE(hosted("XREFHOST", "XREFWIN", "Cross Reference for: " + name + "()"), nullptr) << name;
}

TEST_F(AnalysisWindows, CrossReferencesSaveAndPrintTheSameBytes) {
    FunctionXrefWindow("f");
    HWND f = hosted("XREFHOST", "XREFWIN", "Cross Reference for: f()");
    ASSERT_NE(f, nullptr);
    // 118 is the window's Save item; a clean save shows no box and proposes func.xrf.
    EXPECT_TRUE(menu(f, 118).empty());
    EXPECT_EQ(proposed, "func.xrf");
    std::string saved = bytesof(savedpath);
    EXPECT_EQ(saved, reportbytes(functionxrefreport("f", false)));
    EXPECT_NE(saved.find("f():\r\n       References functions:\r\n            g() in two.c\r\n"), std::string::npos)
        << saved;
    // h has no file of its own in the report.
    EXPECT_NE(saved.find("            h() in  ???? \r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("       Is Referenced by functions:\r\n            main() in main.c\r\n"), std::string::npos);

    // The old spool file and flag are cleared, so the checks see only what this print made.
    DeleteFileA(SPOOLNAME);
    tempfilecreated = false;
    // 121 is the window's Print item.
    EXPECT_TRUE(menu(f, 121).empty());
    EXPECT_TRUE(tempfilecreated);
    EXPECT_EQ(bytesof(SPOOLNAME), saved);
    EXPECT_EQ(LinePrinter::document, " Printing Function Cross References");
    // The printed lines are the report's, in order.
    std::vector<std::string> expected, printed;
    std::string report = functionxrefreport("f", false);
    // The report's lines are split at LF and empty ones dropped; empty printed lines are dropped
    // as well before comparing.
    for (std::size_t at = 0, end; at < report.size(); at = end + 1) {
        end = std::min(report.find('\n', at), report.size());
        if (end > at) expected.push_back(report.substr(at, end - at));
    }
    for (const std::string& line : LinePrinter::lines)
        if (!line.empty()) printed.push_back(line);
    EXPECT_EQ(printed, expected);

    // The frame's report commands propose their names.
    struct Case {
        int id;
        const char* title;
        const char* typed;
        const char* name;
    };
    // 8030 and 8031 save without a dialog, while 8035 and 8034 go through the cross-reference
    // dialog. Each must propose its own file name.
    for (const Case& c : {Case{8030, nullptr, nullptr, "allfuncs.xrf"}, Case{8031, nullptr, nullptr, "vars.xrf"},
                          Case{8035, "Variable Cross Reference", "hits", "hits.xrf"},
                          Case{8034, "Function Cross Reference", "f", "func.xrf"}}) {
        proposed.clear();
        if (c.title) EXPECT_TRUE(xrefdialog(c.title, c.id, c.typed)) << c.id;
        else command(c.id);
        EXPECT_EQ(proposed, c.name) << c.id;
    }
    // Variables in a file go through the file browser, and the saved bytes are the report for
    // main.c.
    EXPECT_TRUE(browse(8033, true, "main.c"));
    EXPECT_EQ(proposed, "main.xrf");
    EXPECT_EQ(bytesof(savedpath), reportbytes(varxrefreport("main.c", true)));
}

TEST_F(AnalysisWindows, UncreatableFilesSayWhichAndPrintNothing) {
    FunctionXrefWindow("f");
    HWND f = hosted("XREFHOST", "XREFWIN", "Cross Reference for: f()");
    ASSERT_NE(f, nullptr);
    // A path in a folder that does not exist makes the save fail with a box that names the path.
    savedpath = work() + "\\no such folder\\x.xrf";
    EXPECT_TRUE(said(menu(f, 118), "Can't write " + savedpath));

    // A folder of the spool file's name: the spool file cannot be made.
    DeleteFileA(SPOOLNAME);
    RemoveDirectoryA(SPOOLNAME);
    // A folder with the spool file's name blocks creation of the spool file. Each window kind is
    // checked for its own message, and the folder is removed afterwards so that later tests can
    // spool.
    ASSERT_TRUE(CreateDirectoryA(SPOOLNAME, nullptr));
    EXPECT_TRUE(said(menu(f, 121), "Can't Print !!"));
    accesses("hits", 1, 0);
    HWND usage = FullUsageWindow(nullptr);
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(said(menu(usage, 121), "Can't PRINT "));
    HWND cover = CoverWindow(COVER_FULL, nullptr);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(said(menu(cover, 121), "Can't PRINT"));
    RemoveDirectoryA(SPOOLNAME);
    EXPECT_TRUE(LinePrinter::lines.empty()) << "nothing printed";
    clearusage();
}

// Usage and coverage print through the spool file: the printer gets its
// lines in order (each line end, CR LF CR, CR LF or LF, ends one line) under
// the window's document name.
TEST_F(AnalysisWindows, UsageAndCoveragePrintTheirSpooledLinesInOrder) {
    accesses("hits", 3, 1);
    countedline("f", 3, 24);
    HWND usage = FullUsageWindow(nullptr);
    HWND cover = CoverWindow(COVER_FULL, nullptr);
    ASSERT_TRUE(usage && cover);
    struct Case {
        HWND window;
        const char* document;
        const char* holds;
    };
    for (const Case& c : {Case{usage, " Printing Variable Usage", "Usage for: hits"},
                          Case{cover, " Printing Code Coverage", " NOT REACHED "}}) {
        SCOPED_TRACE(c.document);
        EXPECT_TRUE(menu(c.window, 118).empty());
        std::string saved = bytesof(savedpath);
        LinePrinter::lines.clear();
        DeleteFileA(SPOOLNAME);
        tempfilecreated = false;
        EXPECT_TRUE(menu(c.window, 121).empty());
        EXPECT_TRUE(tempfilecreated);
        EXPECT_EQ(LinePrinter::document, c.document);
        std::string spooled = bytesof(SPOOLNAME);
        EXPECT_NE(spooled.find(c.holds), std::string::npos) << spooled;
        std::vector<std::string> expected, printed;
        // Each piece between LFs loses its leading and trailing CRs, and empty pieces are dropped.
        // For example, "a\r\n\rb\n" gives "a" and "b".
        for (std::size_t at = 0, end; at < spooled.size(); at = end + 1) {
            end = std::min(spooled.find('\n', at), spooled.size());
            std::string line = spooled.substr(at, end - at);
            while (!line.empty() && line.front() == '\r') line.erase(0, 1);
            while (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) expected.push_back(line);
        }
        for (const std::string& line : LinePrinter::lines)
            if (!line.empty()) printed.push_back(line);
        EXPECT_EQ(printed, expected);
        // Only the usage printout is compared byte for byte with its saved file.
        if (c.window == usage) {
            EXPECT_EQ(spooled, saved) << "the usage printout is the saved report";
        }
    }
    clearusage();
    clearcounts();
}

// ---------------------------------------------------------------------------
// Variable usage

TEST_F(AnalysisWindows, UsageShowsEveryAccessAndRefreshFollowsTheLog) {
    accesses("hits", 3, 1);
    accesses("tally", 25, 0, 29);
    command(1410);
    HWND usage = hosted("VUSEHOST", "VUSEWIN", "Full Variable Usage ");
    ASSERT_NE(usage, nullptr);
    std::string text = plaintext(viewrecord(usage)->text.text());
    EXPECT_NE(text.find("Usage for: hits\n       (READS: 3,  WRITES: 1, Total: 4) \n\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" at 0x100   READ  Line: 7 in: f():main.c\n at 0x101   READ "), std::string::npos) << text;
    std::size_t tallyat = text.find("Usage for: tally");
    ASSERT_NE(tallyat, std::string::npos);
    // From tally's block on, the newline count less its three header lines must be the 25 logged
    // reads.
    EXPECT_EQ(std::count(text.begin() + static_cast<long>(tallyat), text.end(), '\n') - 3, 25) << "three blocks, all";
    Picture::onscreen(GetParent(usage), true).save(work() + "\\usage.png");

    accesses("hits", 0, 1);
    // 119 is Refresh; it rebuilds the text from the log, so the extra write gives 2 writes and a
    // total of 5.
    menu(usage, 119);
    EXPECT_NE(plaintext(viewrecord(usage)->text.text()).find("(READS: 3,  WRITES: 2, Total: 5) "), std::string::npos);

    // A file without logged variables opens empty.
    HWND two = FullUsageWindow("two.c");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(viewrecord(two)->text.text(), "");
    EXPECT_NE(hosted("VUSEHOST", "VUSEWIN", "Variable Usage for: two.c"), nullptr);

    // Saved as the report text.
    EXPECT_TRUE(menu(usage, 118).empty());
    EXPECT_EQ(bytesof(savedpath), reportbytes(UsageFileText(nullptr, nullptr)));
    clearusage();
}

// The file (1411, 8042) and the variable (1412, 8043) chosen in the frame's
// dialogs: the window shows, or the report saves, what was chosen; Cancel
// opens and saves nothing, and Ok with no variable selected keeps "Select
// Variable" up.
TEST_F(AnalysisWindows, UsageOfTheFileOrVariableChosenInItsDialog) {
    accesses("hits", 3, 1);
    accesses("tally", 2, 0);
    accesses("quiet", 1, 1);
    struct Case {
        int id;
        const char* file;      // chosen in "File Browser", or the filter of "Select Variable"
        const char* variable;  // chosen in "Select Variable"
        const char* title;     // of the window, none for a report
        const char* holds;     // the variable shown, and one left out
        const char* without;
    };
    // tally is the second variable under the filter main.c, not under "*.*".
    for (const Case& c : {Case{1411, "two.c", nullptr, "Variable Usage for: two.c", "Usage for: quiet", "hits"},
                          Case{8042, "main.c", nullptr, nullptr, "Usage for: hits", "quiet"},
                          Case{1412, nullptr, "hits", " Usage for: hits", "Usage for: hits", "tally"},
                          Case{8043, "main.c", "tally", nullptr, "Usage for: tally", "hits"}}) {
        SCOPED_TRACE(c.id);
        // Only the Select Variable cases look up their variable.
        const LocalRec* var = c.variable ? findusagevar(c.variable, nullptr) : nullptr;
        if (c.variable) {
            // 200 is Ok in Select Variable. The file, when given, is chosen in 610 first as a
            // filter.
            EXPECT_TRUE(dialog("Select Variable", [&c] { command(c.id); }, [&c](HWND box) {
                if (c.file) choose(box, 610, c.file);
                choose(box, 615, c.variable);
                SendMessageA(box, WM_COMMAND, 200, 0);
            }));
        } else {
            EXPECT_TRUE(browse(c.id, true, c.file));
        }
        // With a variable chosen, no file is passed, so the filter only narrows the list.
        const char* file = var ? nullptr : c.file;
        std::string shown;
        if (c.title) {
            HWND usage = hosted("VUSEHOST", "VUSEWIN", c.title);
            ASSERT_NE(usage, nullptr);
            // The expected text is built by usagewintext with the same file and variable, and
            // compared whole.
            TextBuf expected;
            TextBufOpen(expected);
            usagewintext(expected, file, var);
            EXPECT_EQ(viewrecord(usage)->text.text(), expected.text());
            shown = plaintext(expected.text());
        } else {
            shown = UsageFileText(file, var);
            EXPECT_EQ(bytesof(savedpath), reportbytes(shown));
        }
        EXPECT_NE(shown.find(c.holds), std::string::npos) << shown;
        EXPECT_EQ(shown.find(c.without), std::string::npos) << shown;
        CloseUsageWindows();
        DeleteFileA(savedpath.c_str());

        // The second half of each case cancels the same command.
        int before = children();
        proposed.clear();
        if (c.variable) {
            bool stayed = false;
            // Ok (200) with nothing chosen must leave the box visible; 210 then closes it.
            EXPECT_TRUE(dialog("Select Variable", [&c] { command(c.id); }, [&stayed](HWND box) {
                SendMessageA(box, WM_COMMAND, 200, 0);
                stayed = IsWindowVisible(box);
                SendMessageA(box, WM_COMMAND, 210, 0);
            }));
            EXPECT_TRUE(stayed) << "Ok with no variable selected";
        } else {
            EXPECT_TRUE(browse(c.id, true, nullptr));
        }
        EXPECT_EQ(children(), before) << "Cancel opens nothing";
        EXPECT_TRUE(proposed.empty()) << "and saves nothing";
    }
    clearusage();
}

TEST_F(AnalysisWindows, UsageAndCoverageIgnoreClicksBeepOnKeysAndMoveByLines) {
    // 25 logged reads give more lines than a 400 by 200 window shows.
    accesses("tally", 25, 0);
    HWND usage = FullUsageWindow(nullptr);
    ASSERT_NE(usage, nullptr);
    ViewRecord& v = *viewrecord(usage);
    MoveWindow(GetParent(usage), 0, 0, 400, 200, TRUE);
    pump();
    ASSERT_GT(v.linecount, v.visiblelines);
    // Neither window has links: a double-click opens nothing, and typed
    // characters beep.
    countedline("f", 3, 24);
    HWND cover = CoverWindow(COVER_FULL, nullptr);
    ASSERT_NE(cover, nullptr);
    for (HWND window : {usage, cover}) {
        SCOPED_TRACE(uidriver::classof(window));
        int before = children();
        uint32_t beeps = errorbeeps;
        std::vector<WindowInfo> boxes;
        // The click falls on row 4 using the usage window's line height for both windows. Each
        // typed character beeps once, which gives two beeps, no box and no new window.
        send(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 4 * v.lineheight + 2), &boxes);
        send(window, WM_CHAR, 'x', 0, &boxes);
        send(window, VWM_CHAR, 'y', 0, &boxes);
        EXPECT_EQ(errorbeeps - beeps, 2u);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(children(), before);
    }
    clearcounts();

    send(usage, VWM_CENTRELINE, 0, 20);
    // The target line goes to the middle; for example, 9 visible lines put topline at 20 - 5 = 15.
    EXPECT_EQ(v.topline, 20 - (v.visiblelines + 1) / 2);
    send(usage, VWM_SETPCLINE, 0, 2);
    EXPECT_EQ(v.topline, 0);
    send(usage, VWM_SETPCLINE, 0, 1);
    EXPECT_EQ(v.topline, 0) << "a shown line stays where it is";
    send(usage, VWM_SETPCLINE, 0, 25);
    EXPECT_EQ(v.topline, 22);

    // A line with a TAB, copied with blanks to the next multiple of 4.
    TextBufOpen(v.text);
    TextBufCat(v.text, {"ab\tc\n"});
    send(usage, VWM_TEXTREADY, 0, 0);
    // "ab" takes columns 0 and 1, the TAB fills up to column 4, and "c" makes 5.
    EXPECT_EQ(send(usage, VWM_GETLINELENTABS, 1, 0), 5);
    std::string line(16, '\0');
    *reinterpret_cast<uint16_t*>(line.data()) = 16;
    line.resize(static_cast<std::size_t>(send(usage, VWM_GETLINETABS, 1, reinterpret_cast<LPARAM>(line.data()))));
    EXPECT_EQ(line, "ab  c");
    EXPECT_EQ(v.longest, 5 + 1 + 1) << "its columns, one digit of its number and 1";
    clearusage();
}

TEST_F(AnalysisWindows, OneVariableWindowOutlivesALoadAndFindsItsVariableAgain) {
    accesses("hits", 1, 0);
    // The one-variable window's title starts with a blank.
    HWND hits = SelUsageWindow(findusagevar("hits", nullptr));
    ASSERT_NE(hits, nullptr);
    EXPECT_NE(hosted("VUSEHOST", "VUSEWIN", " Usage for: hits"), nullptr);
    FunctionXrefWindow("f");
    HWND cover = CoverWindow(COVER_FULL, nullptr);
    ASSERT_NE(cover, nullptr);
    // The load replaces the program's records.
    load();
    EXPECT_FALSE(IsWindow(cover)) << "a load closes the coverage windows";
    ASSERT_TRUE(IsWindow(hits)) << "and keeps the usage windows";
    EXPECT_NE(hosted("XREFHOST", "XREFWIN", "Cross Reference for: f()"), nullptr) << "and the cross references";
    accesses("hits", 2, 0);
    menu(hits, 119);
    // Refresh finds the new hits by name, whose log has only the two reads made after the load.
    EXPECT_NE(plaintext(viewrecord(hits)->text.text()).find("(READS: 2,  WRITES: 0, Total: 2) "), std::string::npos)
        << "the new record of the same name";
    clearusage();
}

// ---------------------------------------------------------------------------
// Code coverage

TEST_F(AnalysisWindows, CoverageLinesUnderAHeaderThatStaysWhenScrolled) {
    DebugEntry* counted = countedline("f", 3, 24);
    ASSERT_NE(counted, nullptr);
    // 1400 is Analyze > Code Coverage > Full.
    command(1400);
    HWND full = hosted("COVERHOST", "COVERWIN", "Full Code Coverage ");
    ASSERT_NE(full, nullptr);
    ViewRecord& v = *viewrecord(full);
    std::string text(v.text.text());
    char address[8];
    wsprintfA(address, "0x%04x", counted->addr);
    std::string line = std::to_string(counted->line);
    std::string shown = "  " + std::string(address) + "    " + std::string(5 - line.size(), ' ') + line + "     " +
                        colour(3) + "         3    " + colour(1) + "        24 ";
    EXPECT_NE(text.find(shown), std::string::npos) << plaintext(text);
    EXPECT_NE(text.find(colour(2) + " NOT REACHED " + colour(1)), std::string::npos);
    EXPECT_NE(text.find(" Source File: " + colour(4) + "two.c"), std::string::npos);

    MoveWindow(GetParent(full), 0, 0, 500, 260, TRUE);
    pump();
    ASSERT_GT(v.linecount, v.visiblelines);
    // Three header rows are kept off the scrolling text.
    EXPECT_EQ(v.visiblelines, (v.clientheight - 3 * v.lineheight) / v.lineheight);
    Picture before = Picture::onscreen(full);
    send(full, WM_VSCROLL, SB_LINEDOWN);
    send(full, WM_VSCROLL, SB_ENDSCROLL);
    EXPECT_EQ(v.topline, 1);
    Picture after = Picture::onscreen(full);
    int header = 3 * v.lineheight;
    bool same = true, differs = false;
    // The header's pixels must be the same before and after the scroll, and the first text row
    // below it must change.
    for (int y = 0; y < header; ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) same = same && before.at(x, y) == after.at(x, y);
    for (int y = header; y < header + v.lineheight; ++y)
        for (int x = 0; x < before.width(); ++x) differs = differs || before.at(x, y) != after.at(x, y);
    EXPECT_TRUE(same) << "the header rows stay";
    EXPECT_TRUE(differs) << "the text moved up a line";
    // The second header row, with the titles, must not be blank.
    EXPECT_GT(after.differing(RECT{0, v.lineheight, after.width(), 2 * v.lineheight}, RGB(255, 255, 255)), 0)
        << "the titles are painted";
    Picture::onscreen(GetParent(full), true).save(work() + "\\coverage.png");
    clearcounts();
}

TEST_F(AnalysisWindows, UncoveredAllFilesStaysUncoveredAndSavesAsTheReport) {
    countedline("f", 3, 24);
    // 1403 is Uncovered Code > All files.
    command(1403);
    // Its title names its scope, as the menu does.
    HWND uncovered = hosted("COVERHOST", "COVERWIN", "Code Coverage for: All files");
    ASSERT_NE(uncovered, nullptr);
    auto check = [&] {
        std::string text = plaintext(viewrecord(uncovered)->text.text());
        // The counted line of f was reached, so its count of 3 never appears; the same holds after
        // Refresh.
        EXPECT_EQ(text.find("         3"), std::string::npos) << "only lines not reached";
        EXPECT_NE(text.find(" Source File: main.c:"), std::string::npos);
        EXPECT_NE(text.find(" Source File: two.c:"), std::string::npos);
    };
    check();
    menu(uncovered, 119);
    check();
    EXPECT_TRUE(menu(uncovered, 118).empty());
    // The saved bytes are the uncovered all-files report.
    EXPECT_EQ(bytesof(savedpath), reportbytes(coverreporttext(8003, nullptr, CoverForm::save)));

    // The report items name what they save: the file reports, then the
    // function reports.
    HMENU menubar = GetMenu(frame());
    for (auto [id, label] : {std::pair{8000, "&Full"}, {8001, "F&ile"}, {8002, "F&unction"}, {8003, "All files"},
                             {8004, "for F&ile"}, {8005, "for &Function"}}) {
        char text[64] = "";
        GetMenuStringA(menubar, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, label) << id;
    }

    // Add Source twice: off and unchecked; once: reports with the source.
    command(8050);
    EXPECT_TRUE(coveraddsource);
    EXPECT_TRUE(GetMenuState(menubar, 8050, MF_BYCOMMAND) & MF_CHECKED);
    command(8050);
    EXPECT_FALSE(coveraddsource);
    EXPECT_FALSE(GetMenuState(menubar, 8050, MF_BYCOMMAND) & MF_CHECKED);
    clearcounts();
}

// The file and function browsers of coverage: the window shows, or the
// report saves, what was chosen; Cancel opens and saves nothing.
TEST_F(AnalysisWindows, CoverageOfTheFileOrFunctionChosenInTheBrowser) {
    // g, in two.c, gets the counted line, so the windows for two.c and g show its 3 calls.
    ASSERT_NE(countedline("g", 3, 24), nullptr);
    struct Case {
        int id;
        bool files;         // "File Browser", else "Function Browser"
        const char* name;
        uint16_t kind;      // of the window, 0 for a report
        const char* title;
        const char* holds;  // in the text only when the chosen one is shown
    };
    // Window commands have a kind and a title. Report commands have kind 0 and save instead, and
    // holds must appear in what the chosen item shows.
    for (const Case& c : {Case{1402, true, "two.c", COVER_FILE, "Code Coverage for: two.c", "         3"},
                          Case{1405, true, "main.c", UNCOVERED_FILE, "Code Coverage for: main.c", " NOT REACHED "},
                          Case{1401, false, "g", COVER_FUNCTION, "Code Coverage for: g()", "         3"},
                          Case{1404, false, "hub", UNCOVERED_FUNCTION, "Code Coverage for: hub", " NOT REACHED "},
                          Case{8001, true, "two.c", 0, nullptr, " Source File: two.c"},
                          Case{8004, true, "main.c", 0, nullptr, " Source File: main.c"},
                          Case{8002, false, "g", 0, nullptr, " Function: g() in Source File: two.c"},
                          Case{8005, false, "hub", 0, nullptr, " Function: hub() in Source File: main.c"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(browse(c.id, c.files, c.name));
        if (c.kind) {
            HWND cover = hosted("COVERHOST", "COVERWIN", c.title);
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(reportrecord(cover)->kind, c.kind);
            TextBuf expected;
            TextBufOpen(expected);
            // covertext builds the expected text from the same kind and name.
            ASSERT_TRUE(covertext(expected, c.kind, c.name));
            EXPECT_EQ(viewrecord(cover)->text.text(), expected.text());
            EXPECT_NE(plaintext(expected.text()).find(c.holds), std::string::npos);
        } else {
            // The report text comes from the command id and the chosen name.
            std::string report = coverreporttext(static_cast<uint16_t>(c.id), c.name, CoverForm::save);
            EXPECT_EQ(bytesof(savedpath), reportbytes(report));
            EXPECT_NE(report.find(c.holds), std::string::npos) << report;
        }
        CloseCoverWindows();
        DeleteFileA(savedpath.c_str());

        int before = children();
        proposed.clear();
        EXPECT_TRUE(browse(c.id, c.files, nullptr));
        EXPECT_EQ(children(), before) << "Cancel opens nothing";
        EXPECT_TRUE(proposed.empty()) << "and saves nothing";
    }
    clearcounts();
}

TEST_F(AnalysisWindows, TheLinePopupIsTitledWithFileAndLine) {
    DebugEntry* e = countedline("g", 5, 40);
    ASSERT_NE(e, nullptr);
    std::vector<WindowInfo> boxes;
    send(frame(), WM_NULL, 0, 0, &boxes);
    LineCoverPopup(frame(), "two.c", e);
    // Boxes are gathered until one appears, for up to 5000 ms.
    waitfor([&] {
        std::vector<WindowInfo> late = answered();
        boxes.insert(boxes.end(), late.begin(), late.end());
        return !boxes.empty();
    }, 5000);
    ASSERT_FALSE(boxes.empty());
    // The box is titled with the file, a colon, the line and a blank.
    EXPECT_EQ(boxes.back().title, "two.c:" + std::to_string(e->line) + " ");
    EXPECT_EQ(plaintext(coverpopuptext(e->calls, e->cycles)), "5 Execution(s) 40 Cycle(s)");
    clearcounts();
}

// ---------------------------------------------------------------------------
// The menus

// An item's place in a menu: the titles of the pop-ups above it without
// their '&', then its own text as it stands; empty when the id is not there.
static std::string placeof(HMENU menu, UINT id, const std::string& above = "") {
    // Searches depth-first and returns the first match. The '&' is stripped from pop-up titles,
    // but the item's own text keeps it.
    for (int k = 0, n = GetMenuItemCount(menu); k < n; ++k) {
        char text[128] = "";
        GetMenuStringA(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, k)) {
            std::string title = text;
            title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
            std::string found = placeof(sub, id, above + title + " > ");
            if (!found.empty()) return found;
        } else if (GetMenuItemID(menu, k) == id) {
            return above + text;
        }
    }
    return "";
}

// A window's menu bar: each item's id and text, in order.
static std::string barof(const char* name) {
    // Loads a fresh copy of the menu resource, lists its top-level items as "id text" joined by
    // commas, and destroys the copy afterwards.
    HMENU menu = LoadMenuA(hinst, name);
    std::string bar;
    for (int k = 0, n = menu ? GetMenuItemCount(menu) : 0; k < n; ++k) {
        char text[128] = "";
        GetMenuStringA(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        bar += (bar.empty() ? "" : ", ") + std::to_string(GetMenuItemID(menu, k)) + " " + text;
    }
    if (menu) DestroyMenu(menu);
    return bar;
}

TEST_F(AnalysisWindows, EachAnalysisItemNamesWhatItsIdDoes) {
    // A fresh copy of the frame's menu resource, so item places are checked apart from the live
    // menu.
    HMENU menu = LoadMenuA(hinst, "MDIVYRMENU");
    ASSERT_NE(menu, nullptr);
    struct Item {
        UINT id;
        const char* place;
    };
    for (const Item& item : {
             Item{1001, "Analyze > Performance > &View"},
             Item{1002, "Analyze > Performance > &Zero"},
             Item{1010, "Analyze > Performance > Sort by... > &File"},
             Item{1014, "Analyze > Chronology > &Functions"},
             Item{1400, "Analyze > Code Coverage > Fu&ll"},
             Item{1401, "Analyze > Code Coverage > &Function"},
             Item{1402, "Analyze > Code Coverage > F&ile"},
             Item{1403, "Analyze > Code Coverage > Uncovered Code > All files"},
             Item{1404, "Analyze > Code Coverage > Uncovered Code > for &Function"},
             Item{1405, "Analyze > Code Coverage > Uncovered Code > for F&ile"},
             Item{1410, "Analyze > Variable Usage > Fu&ll"},
             Item{1411, "Analyze > Variable Usage > F&ile"},
             Item{1412, "Analyze > Variable Usage > &Select"},
             Item{660, "Browse > Cross References > &Function"},
             Item{661, "Browse > Cross References > &Variable"},
             Item{8000, "Reports > Code Coverage > &Full"},
             Item{8001, "Reports > Code Coverage > F&ile"},
             Item{8002, "Reports > Code Coverage > F&unction"},
             Item{8003, "Reports > Code Coverage > Uncovered Code > All files"},
             Item{8004, "Reports > Code Coverage > Uncovered Code > for F&ile"},
             Item{8005, "Reports > Code Coverage > Uncovered Code > for &Function"},
             Item{8050, "Reports > Code Coverage > &Add Source"},
             Item{8010, "Reports > Chronology > &Full"},
             Item{8011, "Reports > Chronology > F&ile"},
             Item{8012, "Reports > Chronology > F&unction"},
             Item{8020, "Reports > Performance > Full > Sort by &File"},
             Item{8021, "Reports > Performance > Full > Sort by &Calls"},
             Item{8022, "Reports > Performance > Full > Sort by &Time"},
             Item{8023, "Reports > Performance > File > Sort by &Calls"},
             Item{8024, "Reports > Performance > File > Sort by &Time"},
             Item{8030, "Reports > Cross Reference > Functions > &All"},
             Item{8032, "Reports > Cross Reference > Functions > In &File"},
             Item{8034, "Reports > Cross Reference > Functions > &Select Function"},
             Item{8031, "Reports > Cross Reference > Variables > &All"},
             Item{8033, "Reports > Cross Reference > Variables > In &File"},
             Item{8035, "Reports > Cross Reference > Variables > &Select"},
             Item{8041, "Reports > Variable Usage > &All"},
             Item{8042, "Reports > Variable Usage > In &File"},
             Item{8043, "Reports > Variable Usage > &Select"},
         })
        EXPECT_EQ(placeof(menu, item.id), item.place) << item.id;
    EXPECT_TRUE(GetMenuState(menu, 1010, MF_BYCOMMAND) & MF_CHECKED) << "the sort mode is 1010 at start";
    DestroyMenu(menu);
    EXPECT_TRUE(GetMenuState(GetMenu(frame()), 1010, MF_BYCOMMAND) & MF_CHECKED) << "and so in the frame's menu";

    // The report windows' own bars.
    EXPECT_EQ(barof("GENERIC_MENU2"), "118 Save, 121 Print");
    EXPECT_EQ(barof("GENERIC_MENU1"), "118 Save, 119 Refresh, 121 Print");
    EXPECT_EQ(barof("VYRFUNCPERF"), "1003 &Refresh, 1010 &File Sort, 1011 &Call Sort, 1012 &Time Sort, 1004 &Save");
    EXPECT_EQ(barof("VYRCHRON"), "1003 &Refresh, 1004 &Save");
}

}  // namespace
