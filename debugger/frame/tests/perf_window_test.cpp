// The performance and chronology windows in the debugger's own process, on
// the views' two-file program with counts and stamps set by the test: the
// frame's commands, the menus' rebuilds, the lines without their bars,
// the bars as pixels, scrolling, fonts, links, saving through the save
// dialog, memory that runs out, a load closing them, and the class
// registered again; and a C program's run, whose one figure the window
// shows as the report gives it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "debugger/analysis/bar_records.h"
#include "debugger/analysis/perf_text.h"
#include "debugger/analysis/perf_window.h"
#include "debugger/analysis/report_file.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/symbols.h"
#include "debugger/views/list_text.h"
#include "debugger/views/list_window.h"
#include "debugger/views/tests/recursive_program.h"
#include "debugger/views/tests/two_file_program.h"
#include "debugger/views/view_messages.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// The suite loads the program once. SetUp rewrites the counts and the sort mode before each test,
// and TearDown closes the perf and list windows.
class PerfWindow : public WindowTest {
protected:
    static void SetUpTestSuite() {
        progbuild::Built built = progbuild::build(viewprogram());
        // The path is kept in a static so that load() can load the same image again later.
        program = work() + "\\perf.o";
        uidriver::writefile(program, std::string(built.image.begin(), built.image.end()));
        load();
    }
    static void load() {
        docmd(("load " + program).c_str(), 1);
        pump();
    }
    // helper is called 25 times for 125 cycles, main once, add twice.
    void SetUp() override {
        // The counts give a total of 1 + 25 + 2 = 28 calls and 900 + 125 + 270 = 1295 cycles; the
        // bar checks divide by these figures. The sort mode is set to by-file because a test
        // changes it.
        counts("main", 1, 900);
        counts("helper", 25, 125);
        counts("add", 2, 270);
        perfviewmode = PERF_BYFILE;
    }
    void TearDown() override {
        ClosePerfWindows();
        CloseListWindows();
        pump();
        answered();
    }
    static void counts(const char* name, uint32_t calls, uint32_t cycles) {
        // An ASSERT inside this void helper returns only from counts, not from the test. The
        // pointer is used only when the function was found.
        FuncRec* fn = findfunc(name);
        ASSERT_NE(fn, nullptr) << name;
        fn->calls = calls;
        fn->cycles = cycles;
    }

    static HWND client() {
        // Walks the frame's children to the one of class MDIClient; the result is null when there
        // is none.
        HWND w = GetWindow(frame(), GW_CHILD);
        while (w && uidriver::classof(w) != "MDIClient") w = GetWindow(w, GW_HWNDNEXT);
        return w;
    }
    static HWND hosted(const std::string& title) {
        // Finds the perf host with this exact title, then its PERFWIN child; the result is null if
        // either is missing.
        HWND host = FindWindowExA(client(), nullptr, "PERFHOST", title.c_str());
        return host ? uidriver::findchild(host, "PERFWIN") : nullptr;
    }
    static int lineof(HWND work, const std::string& part) {
        // Returns the first line, counted from 1, whose plain text contains part, or 0 when no
        // line does.
        std::string_view text = perfrecord(work)->view.text.text();
        for (int n = 1; n <= perfrecord(work)->view.linecount; ++n)
            if (plaintext(textline(text, n)).find(part) != std::string::npos) return n;
        return 0;
    }
    static std::vector<WindowInfo> menu(HWND work, int id) {
        std::vector<WindowInfo> boxes;
        // Returns the message boxes that the command raised, so a test can check what it said.
        send(work, WM_COMMAND, static_cast<WPARAM>(id), 0, &boxes);
        return boxes;
    }
    static std::vector<WindowInfo> doubleclick(HWND work, int line, int column) {
        const ViewRecord& r = perfrecord(work)->view;
        // Aims at the centre of the cell, counting from the scroll position. With charwidth 8 and
        // firstcolumn 0, column 4 gives x = 36.
        int x = (column - r.firstcolumn) * r.charwidth + r.charwidth / 2;
        int y = (line - 1 - r.topline) * r.lineheight + r.lineheight / 2;
        std::vector<WindowInfo> boxes;
        send(work, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y), &boxes);
        return boxes;
    }
    // The line through VWM_GETLINE, its capacity in its first two bytes.
    static std::string getline(HWND work, int n) {
        // VWM_GETLINE reads the buffer's capacity from its first two bytes. The reply's length
        // trims the string, and a negative reply gives an empty string.
        std::string line(1024, '\0');
        *reinterpret_cast<uint16_t*>(line.data()) = 1024;
        LRESULT got = SendMessageA(work, VWM_GETLINE, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(line.data()));
        line.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
        return line;
    }
    static std::string linkednames(std::string_view text) {
        std::string names;
        // Each link begins with "\x15" "E" and ends at the next "\x1A". Each name between them is
        // collected, followed by a space, in text order.
        for (std::size_t at = 0; (at = text.find("\x15" "E", at)) != std::string::npos; at += 2)
            names += std::string(text.substr(at + 2, text.find('\x1A', at) - at - 2)) + " ";
        return names;
    }
    // The red pixels from x on along a row, without a break.
    static int redrun(const Picture& p, int x, int y) {
        int n = 0;
        while (x + n < p.width() && p.at(x + n, y) == RGB(255, 0, 0)) ++n;
        return n;
    }

    // A file's bytes as they are (readfile makes CR LF a line feed).
    static std::string bytesof(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Binary mode keeps CR LF pairs, so the bytes compare exactly with the report.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static inline std::string program;
};

TEST_F(PerfWindow, ViewOpensTheWholeApplicationAndItsMenuRebuildsIt) {
    // Command 1001 opens the whole application's window.
    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    PerfRecord& r = *perfrecord(perf);
    EXPECT_EQ(r.flags, PERF_WHOLE);
    EXPECT_EQ(r.kind, PERF_KIND);
    EXPECT_EQ(r.metrics.barwidth % r.metrics.charwidth, 0);
    // The bar width is a quarter of the screen, rounded down to whole characters. With a
    // 1920-pixel screen and a charwidth of 7, 480 becomes 68 * 7 = 476.
    EXPECT_EQ(r.metrics.barwidth, GetSystemMetrics(SM_CXSCREEN) / 4 / r.metrics.charwidth * r.metrics.charwidth);
    EXPECT_EQ(linkednames(r.view.text.text()), "kept add declared main helper ") << "grouped by file, no '.' name";
    EXPECT_NE(plaintext(r.view.text.text()).find(" File: util.c\n"), std::string::npos);
    Picture::onscreen(GetParent(perf), true).save(work() + "\\performance.png");

    // A function line reads with its colours and without its bars.
    int helper = lineof(perf, "helper()");
    ASSERT_GT(helper, 0);
    EXPECT_EQ(getline(perf, helper), "    " + colour(3) + "\x15" "Ehelper\x1A" + colour(1) + "()     ");
    EXPECT_EQ(SendMessageA(perf, VWM_GETLINELEN, static_cast<WPARAM>(helper), 0), 24);
    EXPECT_EQ(getline(perf, 0), "");

    // Sorted by cycles: main 900, add 270, helper 125. The kept and declared names follow.
    menu(perf, PERF_BYTIME);
    EXPECT_EQ(linkednames(r.view.text.text()), "main add helper kept declared ");
    // Helper now has 5000 cycles. After Refresh (1003) it leads, so the time sort has survived the
    // rebuild.
    counts("helper", 25, 5000);
    menu(perf, 1003);
    EXPECT_EQ(r.perf.view, PERF_BYTIME) << "Refresh keeps the time sort";
    EXPECT_EQ(linkednames(r.view.text.text()), "helper main add kept declared ");
    // Sorted by calls: helper 25, add 2, main 1.
    menu(perf, PERF_BYCALLS);
    EXPECT_EQ(linkednames(r.view.text.text()), "helper add main kept declared ");
}

TEST_F(PerfWindow, TheSortModeChoosesTheViewAndZeroLeavesNoBars) {
    // The frame's command sets the mode and the menu check, and a window opened afterwards sorts
    // by that mode.
    command(PERF_BYCALLS);
    EXPECT_EQ(perfviewmode, PERF_BYCALLS);
    HMENU menubar = GetMenu(frame());
    EXPECT_TRUE(GetMenuState(menubar, PERF_BYCALLS, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menubar, PERF_BYFILE, MF_BYCOMMAND) & MF_CHECKED);
    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    PerfRecord& r = *perfrecord(perf);
    EXPECT_EQ(linkednames(r.view.text.text()), "helper add main kept declared ");

    // helper's calls bar: 25 of 28 calls of the bar width, red.
    int helper = lineof(perf, "helper()");
    // x0 is the left edge of the bars, after the name column; y is the middle of helper's line,
    // with topline 0 on opening.
    int x0 = r.perf.namewidth * r.view.charwidth, y = (helper - 1) * r.view.lineheight + r.view.lineheight / 2;
    Picture bars(perf);
    // With a bar width of 476, 25 * 476 / 28 = 425. The run counted from x0 + 1, plus 1, allows a
    // one-pixel slack.
    int expected = static_cast<int>(25LL * r.metrics.barwidth / 28);
    EXPECT_NEAR(redrun(bars, x0 + 1, y) + 1, expected, 1);
    // The cycles bar starts three columns and one bar width after x0, and covers 125 of the 1295
    // cycles.
    EXPECT_NEAR(redrun(bars, x0 + 3 * r.view.charwidth + r.metrics.barwidth + 1, y) + 1,
                static_cast<int>(125LL * r.metrics.barwidth / 1295), 1);

    // After command 1002, a Refresh finds a total of 0 calls. A zero total draws no bar rather
    // than dividing by it.
    command(1002);
    menu(perf, 1003);
    EXPECT_EQ(r.perf.totalcalls, 0u);
    EXPECT_NE(plaintext(r.view.text.text()).find("Total Calls: 0 "), std::string::npos);
    Picture zero(perf);
    EXPECT_NE(zero.at(x0 + 2, y), RGB(255, 0, 0)) << "a total of 0 draws no bar";
    // The mode is put back through the frame, in the same way that the test changed it.
    command(PERF_BYFILE);
}

TEST_F(PerfWindow, ScrollingKeysAndFonts) {
    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    ViewRecord& v = perfrecord(perf)->view;
    HWND host = GetParent(perf);
    // At 200 pixels the window is narrower than its text, so the horizontal range ends at longest
    // minus visiblecolumns.
    MoveWindow(host, 0, 0, 200, 300, TRUE);
    pump();
    int low = 0, high = 0;
    GetScrollRange(perf, SB_HORZ, &low, &high);
    EXPECT_EQ(high, v.longest - v.visiblecolumns) << "narrower than its text";
    key(perf, VK_RIGHT);
    EXPECT_EQ(v.firstcolumn, 1);
    send(perf, WM_HSCROLL, SB_RIGHT);
    int last = v.firstcolumn;
    EXPECT_EQ(last, v.longest - v.visiblecolumns);
    key(perf, VK_RIGHT);
    EXPECT_EQ(v.firstcolumn, last) << "Right at the last column";

    // The same font and colour again: nothing to repaint.
    UpdateWindow(perf);
    send(perf, VWM_SETFONT, reinterpret_cast<WPARAM>(v.font), static_cast<LPARAM>(v.textcolour));
    RECT update;
    EXPECT_FALSE(GetUpdateRect(perf, &update, FALSE));

    // VWM_GOTOLINE: that line to the top, repainted once painted; past the
    // end the last page stays full.
    MoveWindow(host, 0, 0, 200, 120, TRUE);
    pump();
    ASSERT_GT(v.linecount, v.visiblelines + 1);
    UpdateWindow(perf);
    SendMessageA(perf, VWM_GOTOLINE, 0, 1);
    EXPECT_EQ(v.topline, 1);
    EXPECT_TRUE(GetUpdateRect(perf, &update, FALSE));
    // A line past the end is clamped, so the last page stays full: topline becomes linecount minus
    // visiblelines.
    send(perf, VWM_GOTOLINE, 0, 1000);
    EXPECT_EQ(v.topline, v.linecount - v.visiblelines);

    // A text without a line feed is one line.
    TextBufOpen(v.text);
    TextBufCat(v.text, {"no line feed"});
    send(perf, VWM_TEXTREADY, 0, 0);
    EXPECT_EQ(v.linecount, 1);
}

// In a font whose advances are not its average width the text still
// stands on the grid the bars are placed by: a function's name fills the
// cells of its columns.
TEST_F(PerfWindow, TheTextStandsOnTheGridInAnyFont) {
    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    // A variable-pitch font, whose glyph advances differ from the average width that the grid uses
    // for its columns.
    HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Tahoma");
    ViewRecord& v = perfrecord(perf)->view;
    HFONT before = v.font;
    COLORREF textcolour = v.textcolour;
    send(perf, VWM_SETFONT, reinterpret_cast<WPARAM>(font), static_cast<LPARAM>(RGB(0, 0, 0)));
    int helper = lineof(perf, "helper()");
    ASSERT_GT(helper, 0);
    InvalidateRect(perf, nullptr, TRUE);
    pump();
    Picture picture(perf);
    picture.save(work() + "\\performance_grid.png");
    // "    helper()": the name in columns 4 to 11, the bars after the name
    // column.
    int cw = v.charwidth, top = (helper - 1 - v.topline) * v.lineheight;
    int left = picture.width(), right = -1;
    for (int y = top; y < top + v.lineheight; ++y)
        for (int x = 0; x < perfrecord(perf)->perf.namewidth * cw && x < picture.width(); ++x)
            if (picture.at(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Allows one pixel before column 4. The right edge must reach column 11 for ')' and stay short
    // of column 13.
    EXPECT_GE(left, 4 * cw - 1) << "the name begins in column 4";
    EXPECT_GE(right, 11 * cw) << "')' in column 11";
    EXPECT_LT(right, 13 * cw) << "nothing past column 12";
    // Gives the view its old font back before deleting this one, so the view no longer holds the
    // deleted handle.
    send(perf, VWM_SETFONT, reinterpret_cast<WPARAM>(before), static_cast<LPARAM>(textcolour));
    DeleteObject(font);
}

TEST_F(PerfWindow, LinksOpenThePopupOrTheFilesWindow) {
    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    int helper = lineof(perf, "helper()");
    // Column 3 is the blank before the name, and a double-click there raises no box.
    EXPECT_TRUE(doubleclick(perf, helper, 3).empty()) << "the blank before the name";
    // Each letter opens the coloured box titled with the function; it
    // draws its text itself, read from the box.
    for (int column = 4; column < 10; ++column) {
        std::string shown;
        EXPECT_TRUE(dialog("helper", [&] { doubleclick(perf, helper, column); },
                           [&](HWND box) {
                               shown = ClrMessageText(box);
                               if (column == 4) Picture::onscreen(box, true).save(work() + "\\function_box.png");
                               PostMessageA(box, WM_COMMAND, 500, 0);
                           }))
            << "column " << column;
        EXPECT_EQ(plaintext(shown), "25 Call(s) 125 Cycle(s)") << "column " << column;
        EXPECT_NE(shown, plaintext(shown)) << "in colour";
    }
    // A double-click on the file line opens a one-file window, whose title ends in a space. It
    // lists only util.c's functions.
    int file = lineof(perf, "File: util.c");
    EXPECT_TRUE(doubleclick(perf, file, 8).empty());
    HWND util = hosted("util.c Performance Analysis ");
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(perfrecord(util)->flags, PERF_ONEFILE);
    EXPECT_EQ(linkednames(perfrecord(util)->view.text.text()), "add declared ");

    // A name the tables no longer have.
    FuncRec* fn = findfunc("helper");
    fn->name[0] = 'X';
    EXPECT_TRUE(doubleclick(perf, helper, 5).empty());
    fn->name[0] = 'h';
}

TEST_F(PerfWindow, SaveWritesTheReportOrSaysItCannot) {
    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    std::string saved = work() + "\\whole.prf";
    // The save dialog returns this path, and command 1004 writes exactly the bytes of the by-file
    // report.
    uidriver::answerfilewith(saved);
    EXPECT_FALSE(said(menu(perf, 1004), "Can't write"));
    EXPECT_EQ(bytesof(saved), reportbytes(perfreport(nullptr, PERF_BYFILE)));

    // perfsavename is swapped for stubs, and the real one is kept so that it can be restored.
    auto real = perfsavename;
    std::string before(perfrecord(perf)->view.text.text());
    std::string missing = work() + "\\no such folder\\x.prf";
    // A path in a folder that does not exist is reported by name. The text is unchanged and no
    // file is created.
    perfsavename = [](const char*, const char*, const char*) { return work() + "\\no such folder\\x.prf"; };
    EXPECT_TRUE(said(menu(perf, 1004), "Can't write " + missing));
    // An empty name stands for Cancel: there is no box and nothing is written.
    perfsavename = [](const char*, const char*, const char*) { return std::string(); };
    EXPECT_TRUE(menu(perf, 1004).empty()) << "Cancel";
    EXPECT_EQ(std::string(perfrecord(perf)->view.text.text()), before);
    EXPECT_EQ(GetFileAttributesA(missing.c_str()), INVALID_FILE_ATTRIBUTES);

    // One file by time through the frame's report command.
    std::string onefile = work() + "\\util.prf";
    perfsavename = [](const char*, const char*, const char*) { return work() + "\\util.prf"; };
    // Command 8024 opens the File Browser dialog. The callback selects util.c in combo 610, sends
    // the selection change as a user's pick would, then presses OK (601). perfsavename is restored
    // before any expectation runs.
    bool chosen = dialog("File Browser", [] { command(8024); }, [](HWND box) {
        HWND combo = GetDlgItem(box, 610);
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("util.c"));
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(610, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        SendMessageA(box, WM_COMMAND, 601, 0);   // OK
    });
    perfsavename = real;
    EXPECT_TRUE(chosen);
    if (chosen) {
        // Compared only when the dialog appeared; otherwise the chosen check above has already
        // failed.
        EXPECT_EQ(bytesof(onefile), reportbytes(perfreport("util.c", PERF_BYTIME)));
    }
}

TEST_F(PerfWindow, TheChronologyDrawsItsIntervalsOnTheChart) {
    FuncRec* helper = findfunc("helper");
    ChronBlock* block = helper->timing;
    ASSERT_NE(block, nullptr);
    // Gives helper two intervals, 100 to 200 and 600 to 1100, and sets the current cycle count to
    // 1100.
    block->enter[0] = 100;
    block->exit[0] = 200;
    block->enter[1] = 600;
    block->exit[1] = 1100;
    helper->curtiming = block;
    helper->ntiming = 2;
    ASSERT_NE(timeptr, nullptr);
    *timeptr = 1100;
    // Command 1014 opens the chronology window.
    command(1014);
    HWND perf = hosted("Function Chronology");
    ASSERT_NE(perf, nullptr);
    PerfRecord& r = *perfrecord(perf);
    EXPECT_EQ(r.flags, PERF_CHRON);
    // chartstart can be earlier than 100 because main's enter stamp comes first.
    EXPECT_LE(r.perf.chartstart, 100u);
    EXPECT_EQ(r.perf.chartend, 1100u);
    int line = lineof(perf, "helper()");
    ASSERT_GT(line, 0);
    int x0 = r.perf.namewidth * r.view.charwidth, y = (line - 1) * r.view.lineheight + r.view.lineheight / 2;
    Picture chart(perf);
    // The chart starts at the first enter stamp (main's, running since the
    // start) and ends at the cycle count now.
    for (auto [enter, exit] : {std::pair<uint32_t, uint32_t>{100, 200}, {600, 1100}}) {
        // chartbar gives the expected start and length of each interval on the chart; the red run
        // found there must match it within a pixel.
        ChartBar bar = chartbar(enter, exit, r.perf.chartstart, r.perf.chartend, r.metrics.chartwidth);
        EXPECT_NEAR(redrun(chart, x0 + bar.x, y), bar.length, 1) << enter;
    }
    Picture::onscreen(GetParent(perf), true).save(work() + "\\chronology.png");

    // Refresh rebuilds the chronology.
    helper->ntiming = 1;
    menu(perf, 1003);
    EXPECT_EQ(plaintext(r.view.text.text()).substr(0, 30), "\n\n    Function Chronology    \n");
    EXPECT_EQ(r.view.text.text().find(barrecord('H', 600, 1100)), std::string::npos);
    helper->ntiming = 0;
}

TEST_F(PerfWindow, WithoutTimingNoChronologyWindow) {
    // Without the .time symbol, 1014 only reports that timing is unavailable. defsym restores the
    // symbol so that timeptr is set again for later tests.
    undefsym(".time");
    EXPECT_TRUE(said(command(1014), "Timing not Available"));
    EXPECT_EQ(FindWindowExA(client(), nullptr, "PERFHOST", nullptr), nullptr);
    defsym(".time", 0);
    ASSERT_NE(timeptr, nullptr);
}

TEST_F(PerfWindow, MemoryThatRunsOutLeavesNoWindow) {
    auto real = textbufrealloc;
    // With every buffer allocation failing, both commands report the shortage and leave no host
    // behind. The real allocator is restored before the window check.
    textbufrealloc = [](void*, std::size_t) -> void* { return nullptr; };
    EXPECT_TRUE(said(command(1001), "Not Enough memory for Perf Analysis"));
    EXPECT_TRUE(said(command(1014), "Not Enough memory Function Chronology"));
    textbufrealloc = real;
    EXPECT_EQ(FindWindowExA(client(), nullptr, "PERFHOST", nullptr), nullptr);
}

TEST_F(PerfWindow, ALoadClosesThemAndUnregisteringToo) {
    command(1001);
    command(1014);
    // Command 640 opens the File Browser list. The load must close the perf hosts but not that
    // list.
    command(640);
    ASSERT_NE(hosted("Performance Analysis"), nullptr);
    ASSERT_NE(hosted("Function Chronology"), nullptr);
    load();
    EXPECT_EQ(FindWindowExA(client(), nullptr, "PERFHOST", nullptr), nullptr);
    EXPECT_NE(FindWindowExA(client(), nullptr, "LISTHOST", "File Browser"), nullptr) << "other children stay";

    command(1001);
    ASSERT_NE(hosted("Performance Analysis"), nullptr);
    // Unregistering the class destroys the open hosts. Registering it again lets 1001 open a
    // window once more.
    UnregisterPerfClass();
    EXPECT_EQ(FindWindowExA(client(), nullptr, "PERFHOST", nullptr), nullptr);
    EXPECT_TRUE(RegisterPerfClass());
    command(1001);
    EXPECT_NE(hosted("Performance Analysis"), nullptr);
}

// A C program built by cc11 and run to its end: the whole application's
// window shows the run's one figure, the one its counts and the report
// give, when it opens and after the windows are tiled again.
class PerfWindowRun : public PerfWindow {
protected:
    // The frame as the suites after this one find it: cascaded, without
    // the disassembly pane that the run's end outside C code showed.
    void TearDown() override {
        // After the base teardown, hides the disassembly pane if the run showed it, then cascades
        // the windows with 190.
        PerfWindow::TearDown();
        if (AsmPaneShown()) ToggleAsmPane();
        command(190);
        pump();
    }
    // The header line's pixels as the screen shows them.
    static std::vector<COLORREF> headerrow(HWND perf, int width) {
        // Collects the pixels of the second line's band, up to width, clipped to the captured
        // picture.
        const ViewRecord& v = perfrecord(perf)->view;
        Picture p = Picture::onscreen(perf);
        std::vector<COLORREF> pixels;
        for (int y = v.lineheight; y < 2 * v.lineheight && y < p.height(); ++y)
            for (int x = 0; x < width && x < p.width(); ++x) pixels.push_back(p.at(x, y));
        return pixels;
    }
};

TEST_F(PerfWindowRun, OneRunShowsOneFigureAsTheReportDoes) {
    // If the build fails, the message shows the compiler output from cc.txt.
    ASSERT_TRUE(buildcprogram("fact", recursiveprogram)) << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\fact.h11").c_str(), 1);
    // Runs the program until it reaches __halt.
    docmd("g __halt", 1);
    pump();
    uint32_t cycles = 0;
    // Sums the cycles of the shown functions in the files that have performance data. This is the
    // figure that both the report and the window must show.
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn && perffile(f); fn = fn->next)
            if (shownfunc(fn)) cycles += fn->cycles;
    ASSERT_GT(cycles, 0u);
    std::string figure = std::to_string(cycles);
    // The report prints "Total Cycles:" with no space before the figure; the window's header has
    // one.
    EXPECT_NE(perfreport(nullptr, PERF_BYFILE).find("Total Cycles:" + figure + "\n"), std::string::npos);

    command(1001);
    HWND perf = hosted("Performance Analysis");
    ASSERT_NE(perf, nullptr);
    const ViewRecord& v = perfrecord(perf)->view;
    std::string header = plaintext(textline(v.text.text(), 2));
    EXPECT_NE(header.find("Total Cycles: " + figure), std::string::npos) << header;
    int width = static_cast<int>(header.size()) * v.charwidth;
    std::vector<COLORREF> opened;
    // Waits up to 5000 ms for any pixel in the header row that is not white, that is, until the
    // header is drawn.
    ASSERT_TRUE(waitfor([&] {
        opened = headerrow(perf, width);
        return std::count(opened.begin(), opened.end(), RGB(255, 255, 255)) < static_cast<std::ptrdiff_t>(opened.size());
    }, 5000)) << "the header drawn";

    // Command 191 tiles the windows again. After that, the text is unchanged and the same pixels
    // must return.
    command(191);
    pump();
    EXPECT_EQ(plaintext(textline(v.text.text(), 2)), header) << "the text is the run's snapshot";
    EXPECT_TRUE(waitfor([&] { return headerrow(perf, width) == opened; }, 5000)) << "and looks the same";
}

}  // namespace
