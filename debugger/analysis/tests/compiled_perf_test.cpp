// The performance and chronology tools on a C program of two files built by
// cc11 -x -link and run in the engine: the calls against gcov's counts of a
// host build of the same files, the cycles against the reference manual's
// cycles of the code the compiler made, the window texts and the report
// files byte by byte, and the report driver's files against the same.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "debugger/analysis/bar_records.h"
#include "debugger/analysis/perf_text.h"
#include "debugger/analysis/report_file.h"
#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/memory.h"
#include "debugger/target/symbols.h"
#include "debugger/views/list_text.h"

namespace vy {
namespace {

// f is called 25 times, h twice, g once; `never` is never called.
const char* const mainsource =
    "void f(void) {}\n"
    "int g(void) { return 7; }\n"
    "void never(void) {}\n"
    "int h(int x);\n"
    "int main(void)\n"
    "{\n"
    "    int i, r;\n"
    "    for (i = 0; i < 25; i++)\n"
    "        f();\n"
    "    r = h(2) + h(3);\n"
    "    return g() + r;\n"
    "}\n";
// h triples its argument; main calls it twice, for 2 * 3 + 3 * 3 = 15.
const char* const twosource = "int h(int x) { return x * 3; }\n";

// The program is built and gcov run once for the suite, then loaded fresh before each test.
// hostcalls stays empty when gcc or gcov fails, and the count test then skips.
class CompiledPerf : public EngineTest {
protected:
    static void SetUpTestSuite() {
        dir = sourcefolder("vyr-analysis-", {{"main.c", mainsource}, {"two.c", twosource}});
        // built is passed to loadbuilt in each SetUp, which decides what a failed build means
        // there.
        built = shell(dir, bin("cc11") + " -x -link -o prog.h11 main.c two.c") == 0;
        // The host's counts: gcov's "function NAME called N" lines.
        if (shell(dir, "gcc --coverage -c main.c two.c && gcc --coverage -o host main.o two.o && (./host; true) && "
                       "gcov -b main.c two.c") == 0) {
            // gcov writes one NAME.c.gcov per source into the folder; both are scanned together,
            // so one map holds every function.
            std::string out = slurp(dir / "main.c.gcov") + slurp(dir / "two.c.gcov");
            // With -b, gcov adds a "function NAME called N" line per function; each match maps the
            // name to its count.
            std::regex called("function (\\w+) called (\\d+)");
            for (std::sregex_iterator m(out.begin(), out.end(), called), end; m != end; ++m)
                hostcalls[(*m)[1]] = static_cast<uint32_t>(std::stoul((*m)[2]));
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadbuilt(dir, built));
    }

    static FuncRec* fn(const char* name) { return findfunc(name); }

    // barcolumns is the bar's width in columns, 40 unless a test asks for another.
    static std::string perftext(uint16_t view, FileRec* file = nullptr, int32_t barcolumns = 40) {
        TextBuf text;
        TextBufOpen(text);
        PerfFields fields;
        fields.view = view;
        fields.file = file;
        fillperf(text, fields, barcolumns);
        return std::string(text.text());
    }
    static std::string chrontext(PerfFields* out = nullptr) {
        TextBuf text;
        TextBufOpen(text);
        PerfFields fields;
        // fillchron fails without timing, as the test with .time undefined checks.
        if (!fillchron(text, fields)) return "no timing";
        if (out) *out = fields;
        return std::string(text.text());
    }
    // The lines of a text that name a function, by their plain text.
    static std::string funcline(const std::string& text, const std::string& name) {
        // Lines count from 1 up to measuretext's count; a name not found gives an empty line.
        for (int32_t n = 1; n <= measuretext(text).lines; ++n) {
            std::string_view line = textline(text, n);
            // A function's link is 0x15, E, the name and 0x1A.
            if (line.find("\x15" "E" + name + "\x1A") != std::string_view::npos) return std::string(line);
        }
        return "";
    }
    static int bars(std::string_view line, char letter) {
        int count = 0;
        // The loop steps by codelength so a bar's value bytes are skipped whole and never read as
        // a new 0x16; taking at least 1 byte keeps the loop moving.
        for (std::size_t i = 0; i < line.size(); i += std::max<std::size_t>(codelength(line, i), 1))
            if (line[i] == '\x16' && line[i + 1] == letter) ++count;
        return count;
    }

    static inline std::filesystem::path dir;
    static inline bool built = false;
    static inline std::map<std::string, uint32_t> hostcalls;
};

TEST_F(CompiledPerf, CallsAreGcovsAndCyclesTheReferenceManualsOfTheCode) {
    // Running to __halt first makes every count final.
    run("g __halt\n");
    if (hostcalls.empty()) GTEST_SKIP() << "no gcc with gcov";
    for (const char* name : {"f", "g", "h", "main", "never"}) {
        ASSERT_TRUE(hostcalls.count(name)) << name;
        // The engine's count must equal gcov's for each function, 0 included for never.
        EXPECT_EQ(fn(name)->calls, hostcalls[name]) << name;
    }
    EXPECT_EQ(hostcalls["f"], 25u);
    // g's frame ends at its exit entry after ldd #7 (0xCC 00 07, 3 cycles),
    // before its rts. f is a lone rts (0x39) with its start and exit entries
    // at the same address: its frame ends there too, before the rts runs.
    uint16_t f = static_cast<uint16_t>(rensym("_f")->value), g = static_cast<uint16_t>(rensym("_g")->value);
    EXPECT_EQ(rdcode(f), 0x39);
    EXPECT_EQ((std::array<int, 4>{rdcode(g), rdcode(g + 1), rdcode(g + 2), rdcode(g + 3)}),
              (std::array<int, 4>{0xCC, 0x00, 0x07, 0x39}));
    EXPECT_EQ(fn("g")->cycles, 3u);
    EXPECT_EQ(fn("f")->cycles, 0u);
}

// The E links of a text in order.
std::string linkednames(const std::string& text) {
    std::string names;
    // at + 2 skips the 0x15 and the E; the name runs up to the next 0x1A.
    for (std::size_t at = 0; (at = text.find("\x15" "E", at)) != std::string::npos; at += 2)
        names += text.substr(at + 2, text.find('\x1A', at) - at - 2) + " ";
    return names;
}

TEST_F(CompiledPerf, TheWindowTextsGroupByFileOrSortStably) {
    run("g __halt\n");
    std::string byfile = perftext(PERF_BYFILE);
    // main.c + 7 is the widest name; the bar of 40 columns leaves 40 - (2 + 15) blanks.
    std::string header = "\n" + std::string(13, ' ') + "Total Calls: " + colour(2) + "29" + std::string(23, ' ') +
                         colour(1) + "     Total Cycles: " + colour(2) + "1228\n\n\n";
    EXPECT_EQ(byfile.substr(0, header.size()), header);
    std::string mainfile = colour(2) + " File: " + colour(4) + "\x15" "Fmain.c\x1A\n";
    std::string fline = "    " + colour(3) + "\x15" "Ef\x1A" + colour(1) + "() " + barrecord('C', 25) + "   " +
                        barrecord('Y', 0) + " \n";
    EXPECT_NE(byfile.find(mainfile + fline), std::string::npos);
    // By file, two.c's h comes first, then main.c's functions in table order.
    EXPECT_EQ(linkednames(byfile), "h f g never main ");
    EXPECT_NE(byfile.find("\x15" "Ftwo.c\x1A"), std::string::npos);

    // g and main have one call each and keep their table order.
    std::string bycalls = perftext(PERF_BYCALLS);
    EXPECT_EQ(bycalls.substr(0, 14), "\n" + std::string(12, ' ') + "T") << "no file names in the width";
    // Most calls first: f 25, h 2, g and main 1 each, never 0.
    EXPECT_EQ(linkednames(bycalls), "f h g main never ");
    EXPECT_EQ(bycalls.find(" File: "), std::string::npos);
    // Most cycles first: main 955, h 270, g 3, then f and never with 0 in table order.
    EXPECT_EQ(linkednames(perftext(PERF_BYTIME)), "main h g f never ");
    // Given main.c, only its functions are listed, so h is gone.
    EXPECT_EQ(linkednames(perftext(PERF_BYTIME, findfile("main.c"))), "main g f never ");

    // VWM_GETLINE of a function line: its text and colours, no bar.
    char buffer[1024];
    int32_t line = 0;
    while (textline(bycalls, ++line).find("\x15" "Ef\x1A") == std::string_view::npos) ASSERT_LT(line, 20);
    std::string copied(buffer, copytextline(bycalls, line, buffer, sizeof buffer));
    EXPECT_EQ(copied, "    " + colour(3) + "\x15" "Ef\x1A" + colour(1) + "()     ");

    EXPECT_EQ(perfpopuptext(fn("f")), colour(2) + "25" + colour(1) + " Call(s) " + colour(3) + "0" + colour(1) + " Cycle(s)");
}

TEST_F(CompiledPerf, ACallsTotalWiderThanTheBarAddsNoBlanks) {
    run("g __halt\n");
    // The two-digit total with 17 bar columns leaves no blank after it; with 18 it leaves one.
    EXPECT_NE(perftext(PERF_BYCALLS, nullptr, 17).find("29" + colour(1) + "     Total Cycles: "), std::string::npos);
    EXPECT_NE(perftext(PERF_BYCALLS, nullptr, 18).find("29 " + colour(1) + "     Total Cycles: "), std::string::npos);
}

TEST_F(CompiledPerf, ACompilerMadeFunctionShowsNowhere) {
    run("g __halt\n");
    char* name = fn("never")->name;
    // The name is changed in place to start with '.', so the function counts as compiler-made for
    // every text below.
    name[0] = '.';
    PerfFields fields;
    std::string texts = perftext(PERF_BYFILE) + perftext(PERF_BYCALLS) + chrontext(&fields) +
                        perfreport(nullptr, PERF_BYFILE) + perfreport("main.c", PERF_BYTIME) + chronreport(nullptr, CHRON_FULL);
    // Restored before any check, so a failing check leaves the name intact for the rest of the
    // suite.
    name[0] = 'n';
    // Searching for "ever" catches the renamed ".ever" anywhere in the texts.
    EXPECT_EQ(texts.find("ever"), std::string::npos);
    EXPECT_NE(texts.find("main"), std::string::npos);
}

TEST_F(CompiledPerf, TheReportOfTheWholeApplicationByFile) {
    run("g __halt\n");
    std::string report = perfreport(nullptr, PERF_BYFILE);
    // Shares are of the totals: f's 25 of 29 calls is 86.21%, and h's 270 of 1228 cycles is
    // 21.99%.
    std::string expected =
        "\n\r        Performance for:  WHOLE Application \n\r\n\r"
        "          Total Calls:29          Total Cycles:1228\n\r"
        "\n\r     Source File: two.c\n\r"
        "                 Calls                 Cycles   \n\r"
        "              2(  6.90%)           270( 21.99%)    h\n\r"
        "\n\r     Source File: main.c\n\r"
        "                 Calls                 Cycles   \n\r"
        "             25( 86.21%)             0(  0.00%)    f\n\r"
        "              1(  3.45%)             3(  0.24%)    g\n\r"
        "              0(  0.00%)             0(  0.00%)    never\n\r"
        "              1(  3.45%)           955( 77.77%)    main\n\r";
    EXPECT_EQ(report, expected);
    // reportbytes turns each LF into CR LF, so the stored file starts CR LF CR.
    EXPECT_EQ(reportbytes(report).substr(0, 34), "\r\n\r        Performance for:  WHOLE");

    // The report driver writes the same bytes after the same run.
    write("run.cmd", "g __halt\n");
    // The driver gets the program, the command file and a prf job, and must write exactly the
    // bytes of the expected report.
    std::string driver = bin("vyrreport") + " '" + (dir / "prog.h11").string() + "' run.cmd prf:1010:whole.prf";
    ASSERT_EQ(std::system(driver.c_str()), 0);
    EXPECT_EQ(read("whole.prf"), reportbytes(expected));
}

TEST_F(CompiledPerf, OneFileSortedByTimeHasThatFilesTotalsAndNames) {
    run("g __halt\n");
    // Without two.c's h, main.c has 29 - 2 = 27 calls and 1228 - 270 = 958 cycles; main's 955 of
    // 958 is 99.69%.
    EXPECT_EQ(perfreport("main.c", PERF_BYTIME),
              "\n\r        Performance for: main.c\n\r\n\r"
              "          Total Calls:27          Total Cycles:958\n\r"
              "\n\r                         Sorted by Time\n\r\n\r"
              "                 Calls                 Cycles   \n\r"
              "              1(  3.70%)           955( 99.69%)    main (main.c)\n\r"
              "              1(  3.70%)             3(  0.31%)    g (main.c)\n\r"
              "             25( 92.59%)             0(  0.00%)    f (main.c)\n\r"
              "              0(  0.00%)             0(  0.00%)    never (main.c)\n\r");
    EXPECT_NE(perfreport(nullptr, PERF_BYCALLS).find("Sorted by Calls\n\r\n\r"), std::string::npos);
    // 17 is "Total Cycles:" and "1228", so only the line end may follow the total.
    EXPECT_EQ(perfreport(nullptr, 1003).substr(perfreport(nullptr, 1003).find("Total Cycles:") + 17), "\n\r")
        << "another view writes nothing after the totals";
}

TEST_F(CompiledPerf, ZeroedCountsShowNoShareAndLargeCountsPrintUnsigned) {
    run("g __halt\n");
    // ZeroPerf clears counts and cycles but keeps the timing stamps.
    ZeroPerf();
    std::string zero = perfreport(nullptr, PERF_BYFILE);
    EXPECT_NE(zero.find("Total Calls:0          Total Cycles:0\n\r"), std::string::npos);
    EXPECT_NE(zero.find("              0(  0.00%)             0(  0.00%)    main\n\r"), std::string::npos);
    // A zero total gives shares of 0.00%, with no share computed from it as nan.
    EXPECT_EQ(zero.find("nan"), std::string::npos);
    EXPECT_NE(perftext(PERF_BYFILE).find("Total Calls: " + colour(2) + "0 "), std::string::npos);
    EXPECT_NE(fn("f")->timing->enter[0], 0u) << "the stamps stay";

    // Counts of 2^31 and more must print unsigned; with all else zeroed, each is 100% of its own
    // total.
    fn("f")->calls = 0x80000000u;
    fn("main")->cycles = 0xFFFFFFF0u;
    std::string big = perfreport(nullptr, PERF_BYCALLS);
    EXPECT_NE(big.find("Total Calls:2147483648          Total Cycles:4294967280\n\r"), std::string::npos) << big;
    EXPECT_NE(big.find("     2147483648(100.00%)             0(  0.00%)    f (main.c)\n\r"), std::string::npos) << big;
    EXPECT_NE(big.find("              0(  0.00%)    4294967280(100.00%)    main (main.c)\n\r"), std::string::npos) << big;
    std::string text = perftext(PERF_BYCALLS);
    EXPECT_NE(text.find(colour(2) + "2147483648"), std::string::npos);
    EXPECT_NE(text.find(colour(2) + "4294967280\n"), std::string::npos);
}

// The enter and exit stamps of a chronology report's lines of a function.
std::vector<std::array<uint32_t, 3>> stamps(const std::string& report, const std::string& function) {
    std::vector<std::array<uint32_t, 3>> lines;
    std::size_t at = report.find("Function: " + function + "()");
    if (at == std::string::npos) return lines;
    // A function's block runs from its heading up to the next heading or the end of the report.
    std::size_t end = report.find("Function: ", at + 1);
    std::istringstream in(report.substr(at, end == std::string::npos ? std::string::npos : end - at));
    std::string line;
    std::getline(in, line);   // the heading
    std::getline(in, line);   // the column header
    while (std::getline(in, line)) {
        std::array<uint32_t, 3> s{};
        // Split at LF, each interval line begins with the CR of the report's LF CR; only lines
        // with three numbers count.
        if (std::sscanf(line.c_str(), "\r %u %u %u", &s[0], &s[1], &s[2]) == 3) lines.push_back(s);
    }
    return lines;
}

TEST_F(CompiledPerf, TheChronologyListsEveryIntervalInCallOrder) {
    run("g __halt\n");
    std::string report = chronreport(nullptr, CHRON_FULL);
    auto f = stamps(report, "f");
    // One interval for each of f's 25 calls.
    ASSERT_EQ(f.size(), 25u);
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i) {
            // Enter stamps strictly increase: the intervals come in call order.
            EXPECT_LT(f[i - 1][0], f[i][0]) << i;
        }
        // The cycles column is exit minus enter.
        EXPECT_EQ(f[i][2], f[i][1] - f[i][0]) << i;
    }
    EXPECT_NE(report.find("\n\r     File: main.c\n\r"), std::string::npos);
    EXPECT_NE(report.find("\n\r           Function: never()\n\r          Enter             Exit          Cycles\n\r\n\r"),
              std::string::npos) << "a function never called: its heading only";
    char line[80];
    std::snprintf(line, sizeof line, "\n\r     %10u       %10u      %10u\n\r", f[0][0], f[0][1], f[0][2]);
    // line + 2 drops the leading LF CR, matching the first interval's three numbers in their fixed
    // columns of 10.
    EXPECT_NE(report.find(line + 2), std::string::npos);

    PerfFields fields;
    std::string chart = chrontext(&fields);
    EXPECT_EQ(chart.substr(0, 31), "\n\n    Function Chronology    \n\n");
    EXPECT_EQ(bars(funcline(chart, "f"), 'H'), 25);
    EXPECT_EQ(funcline(chart, "never"), "");
    EXPECT_EQ(fields.namewidth, 9);   // never + 4
    // The chart ends at the present cycle count.
    EXPECT_EQ(fields.chartend, *timeptr);
    EXPECT_LE(fields.chartstart, f[0][0]);
    EXPECT_EQ(chronreport("f", CHRON_FUNCTION).find("Function: f()"), 54u);
    EXPECT_EQ(stamps(chronreport("main.c", CHRON_FILE), "f").size(), 25u);
}

TEST_F(CompiledPerf, ARunningFunctionEndsAtThePresentCycleCount) {
    // f is entered three times, and the third call is still running at the break.
    run("b f()\ng\ng\ng\n");
    uint32_t now = *timeptr;
    auto f = stamps(chronreport("f", CHRON_FUNCTION), "f");
    ASSERT_EQ(f.size(), 3u);
    // The running interval ends at the present count, and its cycles are counted up to it.
    EXPECT_EQ(f[2][1], now);
    EXPECT_EQ(f[2][2], now - f[2][0]);
    PerfFields fields;
    std::string line = funcline(chrontext(&fields), "f");
    EXPECT_EQ(bars(line, 'H'), 3);
    EXPECT_NE(line.find(barrecord('H', f[2][0], now)), std::string::npos);
}

TEST_F(CompiledPerf, ARunningOnlyFunctionStartsTheChart) {
    // Stopped at main's entry, main's open interval alone must set the chart start, so it may not
    // stay at UINT32_MAX.
    run("b main()\ng\n");
    PerfFields fields;
    std::string chart = chrontext(&fields);
    EXPECT_NE(fields.chartstart, UINT32_MAX);
    EXPECT_LE(fields.chartstart, fields.chartend);
    EXPECT_EQ(bars(funcline(chart, "main"), 'H'), 1);
}

TEST_F(CompiledPerf, ALoadClosesTheAnalysisWindowsFirst) {
    // analysiscloses counts how many times a load has closed the analysis windows.
    uint32_t before = headless.analysiscloses;
    // A leading '/' reads as an option: the program is loaded by a relative name.
    std::filesystem::copy_file(dir / "prog.h11", "prog.h11");
    std::string shown = run("load prog.h11\n");
    EXPECT_EQ(headless.analysiscloses, before + 1) << shown;
    // A program that cannot be opened closes no window.
    run("load no-such-program.h11\n");
    EXPECT_EQ(headless.analysiscloses, before + 1) << "a file that cannot be opened loads nothing";
}

TEST_F(CompiledPerf, WithoutTimingTheChronologyIsNotAvailable) {
    run("g __halt\n");
    // Undefining .time removes the timing, so timeptr becomes null.
    undefsym(".time");
    ASSERT_EQ(timeptr, nullptr);
    EXPECT_EQ(chrontext(), "no timing");
    // Without timing the report keeps its title and each file's heading, with no function lines.
    EXPECT_EQ(chronreport(nullptr, CHRON_FULL),
              "\n\r                     Chronology Data \n\r"
              "\n\r     File: two.c\n\r"
              "\n\r     File: main.c\n\r");
}

}  // namespace
}  // namespace vy
