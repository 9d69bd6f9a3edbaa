// Cross references, variable usage and code coverage on a program of two C
// files and a hand-written assembly source, built by cc11 -x -link and run
// in the engine: the call edges against gcc's call graph of a host build,
// the executions against gcov's line counts, the assembly loop's cycles
// against the reference manual's, the window texts and the report files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <unistd.h>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/report_file.h"
#include "debugger/analysis/spool_file.h"
#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/analysis/usage_text.h"
#include "debugger/analysis/xref_text.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/queries.h"
#include "debugger/target/recorder.h"
#include "debugger/views/list_text.h"
#include "debugger/views/source_files.h"

namespace vy {
namespace {

// main, a and b call f; f calls g (in two.c) and the assembly routine h.
// hits is written once and read three times; tally is read 25 times. Line
// 23 is 2,000 characters long; line 33 has two TABs.
const std::string longcomment = "/*" + std::string(1982, 'x') + "*/";
const std::string mainsource = std::string() +
    "char hits;\n"                       // 1
    "char tally;\n"                      // 2
    "int g(int x);\n"                    // 3
    "int h(void);\n"                     // 4
    "int f(int x)\n"                     // 5
    "{\n"                                // 6
    "    return g(x) + h();\n"           // 7
    "}\n"                                // 8
    "void a(void)\n"                     // 9
    "{\n"                                // 10
    "    f(1);\n"                        // 11
    "}\n"                                // 12
    "void b(void)\n"                     // 13
    "{\n"                                // 14
    "    f(2);\n"                        // 15
    "}\n"                                // 16
    "char peek(void)\n"                  // 17
    "{\n"                                // 18
    "    return hits;\n"                 // 19
    "}\n"                                // 20
    "int main(void)\n"                   // 21
    "{\n"                                // 22
    "    int i, r; " + longcomment + "\n" +  // 23
    "    hits = 7;\n"                    // 24
    "    r = peek();\n"                  // 25
    "    r = r + peek();\n"              // 26
    "    r = r + peek();\n"              // 27
    "    for (i = 0; i < 25; i++)\n"     // 28
    "        r = r + tally;\n"           // 29
    "    a();\n"                         // 30
    "    b();\n"                         // 31
    "    if (r < 0)\n"                   // 32
    "\tr = 0;\t/* never */\n"           // 33
    "    return f(r);\n"                 // 34
    "}\n";                               // 35
// g sits in a second C file so that reports name two.c beside main.c, and so that two.c's one
// function is run.
const char* const twosource =
    "int g(int x)\n"
    "{\n"
    "    return x * 2;\n"
    "}\n";
// Ten passes of a loop: ldab #10 (2 cycles), decb (2), bne (3), rts (5).
const char* const asmsource =
    "\txdef\t_h\n"       // 1
    "\tswitch\t.text\n"  // 2
    "_h:\n"              // 3
    "\tldab\t#10\n"      // 4
    "loop:\n"            // 5
    "\tdecb\n"           // 6
    "\tbne\tloop\n"      // 7
    "\trts\n";           // 8
// The host build's stand-in for the assembly routine.
const char* const hostsource = "int h(void) { return 0; }\n";

// The program is built once per suite and shared by every test. The gcc call graph and gcov counts
// are gathered once as well; when the host compiler cannot make them, the sets stay empty and only
// the tests that compare against them skip.
class CompiledXref : public EngineTest {
protected:
    // A cc11 failure is not asserted here. It is kept in built, so each test fails in loadbuilt
    // with cc11's stderr.
    static void SetUpTestSuite() {
        // hosth.c is left out of the cc11 build. Only the host build links it, in place of the
        // assembly routine.
        dir = sourcefolder("vyr-xref-", {{"main.c", mainsource}, {"two.c", twosource}, {"h.s", asmsource}, {"hosth.c", hostsource}});
        // built is true only for exit status 0.
        built = shell(dir, bin("cc11") + " -x -link -o prog.h11 main.c two.c h.s") == 0;
        // gcc's call graph: "edge: { sourcename: "F" targetname: "G" ... }".
        if (shell(dir, "gcc -fcallgraph-info -c main.c two.c") == 0) {
            // gcc writes one .ci file beside each object, named after its source. Both are joined
            // so a single regex pass sees every edge.
            std::string graph = slurp(dir / "main.ci") + slurp(dir / "two.ci");
            // The regex captures the caller and the callee. \w+ matches plain C identifiers only.
            std::regex edge("edge: \\{ sourcename: \"(\\w+)\" targetname: \"(\\w+)\"");
            // Each edge is stored as "caller>callee", the form the test builds from cc11's tables,
            // so the two sets compare directly.
            for (std::sregex_iterator m(graph.begin(), graph.end(), edge), end; m != end; ++m)
                hostedges.insert((*m)[1].str() + ">" + (*m)[2].str());
        }
        // gcov's line counts: "    COUNT:  LINE:SOURCE".
        if (shell(dir, "gcc --coverage -c main.c two.c hosth.c && gcc --coverage -o host main.o two.o hosth.o && "
                       "(./host; true) && gcov main.c two.c") == 0) {
            for (const char* file : {"main.c", "two.c"}) {
                std::string out = slurp(dir / (std::string(file) + ".gcov"));
                // Only count columns of digits match, optionally followed by '*'. Lines marked "-"
                // (no code) or "#####" (not run) are skipped, so unrun lines never enter
                // hostlines.
                std::regex counted("\\s*(\\d+)\\*?:\\s*(\\d+):");
                std::istringstream lines(out);
                for (std::string line; std::getline(lines, line);) {
                    std::smatch m;
                    // The match must start at column 0, so digits followed by colons inside the
                    // source text cannot be taken for a count.
                    if (std::regex_search(line, m, counted) && m.position(0) == 0)
                        hostlines[file][static_cast<uint32_t>(std::stoul(m[2]))] = static_cast<uint32_t>(std::stoul(m[1]));
                }
            }
        }
    }
    // This removes the whole folder, including the host build's outputs and any report files.
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    void SetUp() override {
        EngineTest::SetUp();
        // Every test starts from a fresh load of the built program. A failed build or load ends
        // the test fatally.
        ASSERT_NO_FATAL_FAILURE(loadbuilt(dir, built));
    }

    // Fields are copied out even when no text was made. "none" lets a test tell a missing window
    // from an empty one.
    static std::string xreftext(bool function, const char* name, XrefFields* out = nullptr) {
        TextBuf text;
        TextBufOpen(text);
        XrefFields fields;
        // The function flag picks the window maker for a function or for a variable.
        bool made = function ? FunctionXrefWinText(text, fields, name) : VarXrefWinText(text, fields, name);
        if (out) *out = fields;
        return made ? std::string(text.text()) : "none";
    }
    // file or var may be null. The tests use null for "any file" or "every variable".
    static std::string usagetext(const char* file, const LocalRec* var) {
        TextBuf text;
        TextBufOpen(text);
        usagewintext(text, file, var);
        return std::string(text.text());
    }
    // kind selects what is covered: one function, one file, or uncovered code. name is null for
    // the whole program.
    static std::string covertextof(uint16_t kind, const char* name) {
        TextBuf text;
        TextBufOpen(text);
        return covertext(text, kind, name) ? std::string(text.text()) : "none";
    }
    // A text without its colour codes.
    static std::string plain(const std::string& text) {
        // Used to compare layout without the colour codes.
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A colour code is LT_COLOUR plus the one character after it. Both are dropped by
            // stepping i past the second.
            if (text[i] == LT_COLOUR) ++i;
            else out += text[i];
        }
        return out;
    }
    // The text is split at '\n'. In texts ending rows with "\n\r", each row after the first begins
    // with '\r'.
    static std::vector<std::string> rows(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static std::string names(const uint8_t* list) {
        std::string out;
        for (const uint8_t* at = list; at && at[0]; at += at[0] + 2) out += std::string(reinterpret_cast<const char*>(at + 1), at[0]) + " ";
        return out;
    }

    // The folder of this process, holding the sources, prog.h11 and every output file.
    static inline std::filesystem::path dir;
    static inline bool built = false;
    // Caller>callee edges from gcc; empty when gcc could not produce them.
    static inline std::set<std::string> hostedges;
    static inline std::map<std::string, std::map<uint32_t, uint32_t>> hostlines;
};

// f's window: its callers a, b and main on rows 0 to 2, its name and g on
// the middle row, h (no C function) as a link without colours below it.
TEST_F(CompiledXref, AFunctionWindowPutsCallersLeftTheNameMiddleAndCalleesRight) {
    XrefFields fields;
    std::string text = xreftext(true, "f", &fields);
    // The bytes of a link to a C function as the window writes them, with its two colour codes.
    // h's link below carries no colour codes.
    auto link = [](const char* name) { return colour(4) + "\x15" "E" + name + "\x1A" + colour(1) + "()"; };
    // f has three callers, so there are three rows, and the name takes the middle one, row 3/2 =
    // 1. g and h are the two callees on rows 1 and 2.
    EXPECT_EQ(text, " " + link("a") + "   " + std::string(13, ' ') + "\n" +
                        " " + link("b") + "   " + "     f()     " + link("g") + "\n" +
                        " " + link("main") + std::string(13, ' ') + "\x15" "Eh\x1A()" + "\n");
    EXPECT_EQ(fields.kind, XREF_FUNCTION);
    EXPECT_EQ(fields.callers, 3);
    EXPECT_EQ(fields.callees, 2);
    EXPECT_EQ(fields.namecolumn, 6);
    EXPECT_EQ(fields.calleecolumn, 3);
    // The window also leaves its counts in the function record's work fields.
    EXPECT_EQ(findfunc("f")->work1, 3) << "the count is kept in the record";
    EXPECT_EQ(findfunc("f")->work0, 4u);

    // main calls four and nobody calls it: its name on row 2 of 4.
    std::vector<std::string> mainrows = rows(plain(xreftext(true, "main", &fields)));
    // main calls peek, f, a and b: four distinct callees and no callers give four rows, with the
    // name on row 4/2 = 2.
    ASSERT_EQ(mainrows.size(), 4u);
    EXPECT_NE(mainrows[2].find("     main()     "), std::string::npos);
    EXPECT_EQ(fields.callers, 0);
    EXPECT_EQ(fields.namecolumn, 2);
}

TEST_F(CompiledXref, TheCallEdgesAreThoseOfGccsCallGraph) {
    // gcc's graph is the reference. Without it there is nothing to compare.
    if (hostedges.empty()) GTEST_SKIP() << "no gcc with -fcallgraph-info";
    std::set<std::string> edges;
    // Each called list holds entries of a length byte, that many name bytes and one further byte.
    // A zero length ends the list. main's three calls to peek give one edge, because the set keeps
    // it once.
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn; fn = fn->next)
            for (const uint8_t* at = fn->called; at && at[0]; at += at[0] + 2)
                edges.insert(std::string(fn->name) + ">" + std::string(reinterpret_cast<const char*>(at + 1), at[0]));
    // This includes f>h, which gcc sees as a call to an external function.
    EXPECT_EQ(edges, hostedges);
    // And each callee counts its callers the same way.
    for (const char* callee : {"f", "g", "h", "peek", "a", "b"}) {
        std::set<std::string> callers;
        XrefWalk walk;
        while (FuncRec* fn = NextCaller(callee, walk)) callers.insert(std::string(fn->name) + ">" + callee);
        // longest is filled by CountCallers, but the test does not check it.
        uint32_t longest;
        EXPECT_EQ(CountCallers(callee, &longest), callers.size()) << callee;
        for (const std::string& e : callers) EXPECT_TRUE(hostedges.count(e)) << e;
    }
}

TEST_F(CompiledXref, NoReferencesGiveTheMessageAndNoText) {
    // Each refused window adds one message box. The first box belongs to the function call.
    static std::vector<std::string>* boxes = &headless.boxes;
    boxes->clear();
    EXPECT_EQ(xreftext(true, "nothing"), "none");
    EXPECT_EQ(xreftext(false, "nothing"), "none");
    ASSERT_EQ(boxes->size(), 2u);
    EXPECT_NE((*boxes)[0].find("No Cross References for nothing"), std::string::npos) << (*boxes)[0];
}

TEST_F(CompiledXref, AVariableWindowListsItsFunctionsWithTheirFiles) {
    XrefFields fields;
    std::string text = xreftext(false, "hits", &fields);
    // A variable row is the referring function's link followed by the link to its file.
    auto row = [](const char* fn) {
        return " " + colour(4) + "\x15" "E" + fn + "\x1A" + colour(1) + "():" + "\x15" "Fmain.c\x1A";
    };
    // peek and main each refer to hits: longest 4 + 6 + 1, the middle row 1.
    EXPECT_EQ(text, row("peek") + std::string(14, ' ') + "\n" + row("main") + "     hits     \n");
    EXPECT_EQ(fields.kind, XREF_VARIABLE);
    EXPECT_EQ(fields.callers, 2);
    EXPECT_EQ(fields.callees, 0);
    EXPECT_EQ(fields.namecolumn, 13);
    // With no callees, the brackets come without the right one's pieces.
    EXPECT_EQ(xrefbrackets(fields, 8, 16, 0, 0).size(), 4u) << "no right bracket";
}

TEST_F(CompiledXref, TheReportsOfOneFunctionVariableFileOrAll) {
    // The flag tells what name is: false for a function or variable, true for a file.
    EXPECT_EQ(functionxrefreport("f", false),
              "\nf():\n"
              "       References functions:\n"
              "            g() in two.c\n"
              "            h() in  ???? \n"
              "       Is Referenced by functions:\n"
              "            a() in main.c\n"
              "            b() in main.c\n"
              "            main() in main.c\n");
    EXPECT_EQ(varxrefreport("tally", false), "\ntally\n       Is Referenced in:\n            main() in main.c\n");
    // g is a function, not a file, so the file form finds nothing and returns an empty text.
    EXPECT_EQ(functionxrefreport("g", true), "") << "no file of the name";
    EXPECT_EQ(functionxrefreport("two.c", true),
              "\n\nFile: two.c\n\ng():\n       Is Referenced by functions:\n            f() in main.c\n");
    EXPECT_EQ(varxrefreport("main.c", true),
              "\n\nFile: main.c\n"
              "\nhits\n       Is Referenced in:\n            peek() in main.c\n            main() in main.c\n"
              "\ntally\n       Is Referenced in:\n            main() in main.c\n");
    std::string all = functionxrefreport(nullptr, false);
    // rfind with position 0 tests for a prefix. The whole-program report runs h.s, two.c, main.c,
    // and h.s has only its heading.
    EXPECT_EQ(all.rfind("\n\nFile: h.s\n\n\nFile: two.c\n\ng():\n", 0), 0u) << all;
    EXPECT_NE(all.find("\n\nFile: main.c\n\nf():\n"), std::string::npos);
    EXPECT_NE(all.find("\npeek():\n       Is Referenced by functions:\n            main() in main.c\n"), std::string::npos);
}

TEST_F(CompiledXref, UsageCountsAndListsEveryAccessInOrder) {
    // Running to __halt executes the whole program, filling the usage logs.
    run("g __halt\n");
    LocalRec* hits = findusagevar("hits", nullptr);
    ASSERT_NE(hits, nullptr);
    ASSERT_NE(hits->usage, nullptr);
    EXPECT_STREQ(usagevarfile(hits), "main.c");
    // Three reads in peek on line 19 and the write of main on line 24; the
    // start-up code's clearing before main is not the program's use.
    EXPECT_EQ(hits->usage->reads, 3u);
    EXPECT_EQ(hits->usage->writes, 1u);
    std::string report = UsageFileText(nullptr, hits);
    EXPECT_EQ(report.rfind("\n\n        Usage for: hits\n     (READS: 3, WRITES: 1, Total: 4) \n\n", 0), 0u) << report;
    std::vector<std::string> lines = rows(report);
    ASSERT_EQ(lines.size(), 9u) << report;
    EXPECT_NE(lines[5].find("WRITE Line: 24 in: main():main.c"), std::string::npos);
    for (int i = 6; i < 9; ++i) EXPECT_NE(lines[i].find("READ  Line: 19 in: peek():main.c"), std::string::npos) << lines[i];
    // The window's count row is spaced differently from the file's.
    EXPECT_EQ(plain(usagetext(nullptr, hits)).rfind("\n\n        Usage for: hits\n       (READS: 3,  WRITES: 1, Total: 4) \n\n", 0),
              0u);
    std::string window = usagetext(nullptr, hits);
    // In the window, only the kind of access is coloured.
    EXPECT_NE(window.find(colour(4) + "READ " + colour(1) + " Line: 19 in: peek():main.c\n"), std::string::npos);

    // An access of code without debug information ends after its kind.
    appendusage(hits->usage, ACC_READ, 0x1a, nullptr, 0);
    EXPECT_EQ(rows(UsageFileText(nullptr, hits)).back(), " at 0x1a    READ ");
    EXPECT_EQ(usagetext(nullptr, hits).substr(usagetext(nullptr, hits).rfind(" at ")),
              " at 0x1a    " + colour(4) + "READ " + colour(1) + "\n");

    // One inside a '.'-named function (the assembler file's code) names its
    // file alone.
    FuncRec* dotted = nullptr;
    // This finds a function of h.s whose name begins with '.'.
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn && !dotted; fn = fn->next)
            if (fn->name && fn->name[0] == '.' && std::string(f->name) == "h.s") dotted = fn;
    ASSERT_NE(dotted, nullptr);
    appendusage(hits->usage, ACC_WRITE, 0x1b, dotted, 6);
    EXPECT_EQ(rows(UsageFileText(nullptr, hits)).back(), " at 0x1b    WRITE Line: 6 in: h.s");
}

TEST_F(CompiledXref, UsageOfManyAccessesAndOfAFileWithoutLogs) {
    run("g __halt\n");
    // tally: 25 reads over three blocks of ten.
    std::string report = UsageFileText("main.c", findusagevar("tally", "main.c"));
    std::vector<std::string> lines = rows(report);
    ASSERT_EQ(lines.size(), 5u + 25u);
    for (std::size_t i = 5; i < lines.size(); ++i) EXPECT_NE(lines[i].find("READ  Line: 29 in: main():main.c"), std::string::npos);
    std::string file = UsageFileText("main.c", nullptr);
    // Only main.c's variables are logged, so the file report and the all-files report are equal.
    EXPECT_EQ(file, UsageFileText(nullptr, nullptr)) << "every logged variable is main.c's";
    EXPECT_LT(file.find("Usage for: hits"), file.find("Usage for: tally"));
    // two.c has no logged variable, so both texts are empty and the lookup is null.
    EXPECT_EQ(UsageFileText("two.c", nullptr), "");
    EXPECT_EQ(usagetext("two.c", nullptr), "");
    EXPECT_EQ(findusagevar("tally", "two.c"), nullptr);
}

TEST_F(CompiledXref, CoverageLinesInTheWindowAndTheReports) {
    run("g __halt\n");
    // The example of line 12 at 0x8010, run 3 times for 24 cycles.
    FileRec* main = findfile("main.c");
    // The entry's address, executions and timing are overwritten so the row's numbers are known.
    DebugEntry* line12 = linecode(main, 12);
    ASSERT_NE(line12, nullptr);
    line12->addr = 0x8010;
    line12->calls = 3;
    line12->cycles = 24;
    std::string window = covertextof(COVER_FUNCTION, "a");
    // A row holds the address, the line, the executions coloured and the timing.
    EXPECT_NE(window.find("  0x8010       12     " + colour(3) + "         3    " + colour(1) + "        24 \n\r"),
              std::string::npos) << window;
    std::string saved = coverreporttext(8002, "a", CoverForm::save);
    EXPECT_EQ(saved.rfind("\n\r Function: a() in Source File: main.c\n\r\n\r Address  SRC Line Executions    Timing\n\r\n\r", 0), 0u);
    // reportbytes gives the bytes written to a report file. Their line ends differ from the
    // text's, as this row shows.
    EXPECT_NE(reportbytes(saved).find("  0x8010       12          3         24 \r\n\r"), std::string::npos);
    // The print form uses wider columns than the save form.
    EXPECT_NE(coverreporttext(8002, "a", CoverForm::print).find("  0x8010       12              3            24 \n\r"),
              std::string::npos);

    // Line 33 is never run.
    uint32_t at33 = linecode(main, 33)->addr;
    char address[8];
    std::snprintf(address, sizeof address, "%04x", at33);
    // An unreached line shows NOT REACHED in its own colour, with timing 0.
    EXPECT_NE(covertextof(COVER_FILE, "main.c").find("  0x" + std::string(address) + "       33   " + colour(2) +
                                                     " NOT REACHED " + colour(1) + "            0 \n\r"),
              std::string::npos);
    EXPECT_NE(coverreporttext(8001, "main.c", CoverForm::save).find("  0x" + std::string(address) + "       33     NOT REACHED \n\r"),
              std::string::npos);
    EXPECT_NE(coverreporttext(8001, "main.c", CoverForm::print).find("  0x" + std::string(address) +
                                                                     "       33    NOT REACHED             0 \n\r"),
              std::string::npos);
    // An unknown function gives no window and an empty report.
    EXPECT_EQ(covertextof(COVER_FUNCTION, "nothing"), "none");
    EXPECT_EQ(coverreporttext(8002, "nothing", CoverForm::save), "");
}

// Executions against gcov's line counts (lines that share their address with
// the line of their function's start are counted on that line, and the for
// header counts differently); the assembly loop's cycles against the
// reference manual's: ldab # 2, decb 2, bne 3, rts 5.
TEST_F(CompiledXref, ExecutionsAreGcovsAndCyclesTheManualsTimesTheExecutions) {
    run("g __halt\n");
    FileRec* h = findfile("h.s");
    ASSERT_NE(h, nullptr);
    // coverfile must accept the assembly file before its lines are checked.
    ASSERT_TRUE(coverfile(h));
    struct Expect {
        uint32_t line, executions, cycles;
    } loop[] = {{6, 30, 2}, {7, 30, 3}, {8, 3, 5}};
    for (const Expect& e : loop) {
        DebugEntry* rec = linecode(h, e.line);
        ASSERT_NE(rec, nullptr) << e.line;
        EXPECT_EQ(rec->calls, e.executions) << e.line;
        EXPECT_EQ(rec->cycles, e.executions * e.cycles) << e.line;
    }
    if (hostlines.empty()) GTEST_SKIP() << "no gcc with gcov";
    int compared = 0;
    for (const char* name : {"main.c", "two.c"}) {
        FileRec* file = findfile(name);
        // This counts how many lines share each address.
        std::map<uint32_t, int> ataddress;
        for (uint32_t line = file->firstline; line <= file->lastline; ++line)
            if (DebugEntry* e = linecode(file, line)) ++ataddress[e->addr];
        for (auto [line, count] : hostlines[name]) {
            DebugEntry* e = linecode(file, line);
            // Lines sharing an address are counted on one of them, and the for header counts
            // differently, so both are left out.
            if (!e || ataddress[e->addr] > 1 || (std::string(name) == "main.c" && line == 28)) continue;
            EXPECT_EQ(e->calls, count) << name << ":" << line;
            ++compared;
        }
    }
    // At least 12 lines must have been compared, so skipping cannot empty the check.
    EXPECT_GE(compared, 12);
}

TEST_F(CompiledXref, UncoveredCodeHeadsEveryFileAndListsOnlyLinesNotReached) {
    run("g __halt\n");
    // UNCOVERED_FULL covers every file. Each one gets a heading even when nothing under it is
    // unreached.
    std::string window = plain(covertextof(UNCOVERED_FULL, nullptr));
    for (const char* file : {"h.s", "two.c", "main.c"})
        EXPECT_NE(window.find("\n\r Source File: " + std::string(file) + ":\n\r"), std::string::npos) << file;
    // Every row that has an address must be an unreached line.
    for (const std::string& row : rows(window)) {
        if (row.find("0x") != std::string::npos) {
            EXPECT_NE(row.find("NOT REACHED"), std::string::npos) << row;
        }
    }
    std::string report = coverreporttext(8003, nullptr, CoverForm::save);
    // g runs, so two.c's heading is followed directly by main.c's.
    EXPECT_NE(report.find("\n\r Source File: two.c\n\r\n\r Address  SRC Line Executions    Timing\n\r\n\r\n\r Source File: main.c"),
              std::string::npos) << "two.c's heading with nothing under it";
    // No execution count of 1 appears, because run lines are left out.
    EXPECT_EQ(report.find("         1 "), std::string::npos);
    // For a single file, uncovered text is empty when all its lines ran.
    EXPECT_EQ(plain(covertextof(UNCOVERED_FILE, "two.c")), "");
}

TEST_F(CompiledXref, WithTheSourceEveryLineOfTheFunctionIsWrittenWhole) {
    run("g __halt\n");
    // The report now reads main.c's text line by line.
    write("main.c", mainsource);
    srclineforget();   // a main.c of another folder may still be held
    std::string report = coverreporttext(8002, "main", CoverForm::savesource);
    std::vector<std::string> lines;
    // The report's rows end in "\n\r".
    for (std::size_t at = 0, end; (end = report.find("\n\r", at)) != std::string::npos; at = end + 2)
        lines.push_back(report.substr(at, end - at));
    ASSERT_GE(lines.size(), 5u + 15u);
    EXPECT_EQ(lines[1], " Function: main() in Source File: main.c");
    EXPECT_EQ(lines[3], " Address    Executions     Timing");
    EXPECT_EQ(lines.size(), 5u + 15u) << "lines 21 to 35";
    // Lines without code get 34 blanks in place of the address, executions and timing.
    EXPECT_EQ(lines[6], std::string(34, ' ') + "   22: { ");
    EXPECT_EQ(lines[7], std::string(34, ' ') + "   23:     int i, r; " + longcomment + " ");
    EXPECT_EQ(lines[19], std::string(34, ' ') + "   35: } ");
    DebugEntry* line29 = linecode(findfile("main.c"), 29);
    char head[32];
    std::snprintf(head, sizeof head, "  0x%04x ", line29->addr);
    // Timing is right-aligned in 10 columns, so 150 cycles would get 7 blanks.
    EXPECT_EQ(lines[13], std::string(head) + "           25 " + std::string(10 - std::to_string(line29->cycles).size(), ' ') +
                             std::to_string(line29->cycles) + "    29:         r = r + tally; ");
    DebugEntry* line33 = linecode(findfile("main.c"), 33);
    std::snprintf(head, sizeof head, "  0x%04x ", line33->addr);
    // The TABs go to the source window's stops: 7 blanks, then 2 after the
    // 13 columns of "       r = 0;".
    EXPECT_EQ(lines[17], std::string(head) + "            NOT REACHED     33: " + std::string(7, ' ') + "r = 0;" +
                             std::string(2, ' ') + "/* never */ ");

    // Not reached only: the lines without code stay, the run ones go.
    std::string uncovered = coverreporttext(8005, "main", CoverForm::savesource);
    EXPECT_NE(uncovered.find("   23:     int i, r; " + longcomment + " \n\r"), std::string::npos);
    EXPECT_EQ(uncovered.find("   29:"), std::string::npos);
    EXPECT_NE(uncovered.find("   33:"), std::string::npos);

    // A source that is not found: said once, and each line has its place.
    std::filesystem::remove("main.c");
    srclineforget();
    headless.boxes.clear();
    std::string unfound = coverreporttext(8002, "main", CoverForm::savesource);
    // The missing file is reported once, not once per line.
    EXPECT_EQ(headless.boxes, std::vector<std::string>{"Can't open main.c\n"});
    // Each line without its source shows as "file:line" in its place.
    EXPECT_NE(unfound.find(std::string(34, ' ') + "   22: main.c:22 \n\r"), std::string::npos) << unfound;
    // Forget again so no later test sees this state.
    srclineforget();
}

// The report driver's files are the texts through the report writer, and a
// file it cannot create is reported by name.
TEST_F(CompiledXref, TheReportDriverWritesTheSameBytes) {
    // The commands vyrreport runs before it writes the reports.
    std::ofstream(dir / "run.cmd", std::ios::binary) << "g __halt\n";
    // Each argument names a report and the file it is written to.
    ASSERT_EQ(shell(dir, bin("vyrreport") + " prog.h11 run.cmd xrf:func:f.xrf:f xrf:var:vars.xrf xrf:func:two.xrf:two.c:file "
                                            "use:all.use cvg:8000:full.cvg cvg:8003:un.cvg"),
              0)
        << slurp(dir / "stderr.txt");
    // The same run in the engine, so the counts behind each text match those of the files.
    run("g __halt\n");
    EXPECT_EQ(slurp(dir / "f.xrf"), reportbytes(functionxrefreport("f", false)));
    EXPECT_EQ(slurp(dir / "vars.xrf"), reportbytes(varxrefreport(nullptr, false)));
    EXPECT_EQ(slurp(dir / "two.xrf"), reportbytes(functionxrefreport("two.c", true)));
    EXPECT_EQ(slurp(dir / "all.use"), reportbytes(UsageFileText(nullptr, nullptr)));
    EXPECT_EQ(slurp(dir / "full.cvg"), reportbytes(coverreporttext(8000, nullptr, CoverForm::save)));
    EXPECT_EQ(slurp(dir / "un.cvg"), reportbytes(coverreporttext(8003, nullptr, CoverForm::save)));

    // A file that cannot be created makes vyrreport exit with 1 and name the file and the system's
    // reason.
    EXPECT_EQ(shell(dir, bin("vyrreport") + " prog.h11 run.cmd cvg:8000:no/such/dir/full.cvg"), 1);
    EXPECT_EQ(slurp(dir / "stderr.txt"), "Can't write no/such/dir/full.cvg: No such file or directory\n");
}

// The printout goes through the spool file and comes back line by line
// without the CRs of its line ends.
TEST_F(CompiledXref, ThePrintoutComesBackFromTheSpoolFile) {
    std::ofstream(dir / "run.cmd", std::ios::binary) << "g __halt\n";
    // The spool argument prints the coverage report of two.c through the spool file.
    ASSERT_EQ(shell(dir, bin("vyrreport") + " prog.h11 run.cmd spool:8004:two.c"), 0) << slurp(dir / "stderr.txt");
    run("g __halt\n");
    std::string printout = coverreporttext(8004, "two.c", CoverForm::print);
    EXPECT_EQ(slurp(dir / SPOOLNAME), reportbytes(printout));
    std::string back = printout;
    // This turns each "\n\r" into "\n", as the printout comes back on stdout.
    for (std::size_t at; (at = back.find("\n\r")) != std::string::npos;) back.replace(at, 2, "\n");
    // stdout starts with a line naming the argument, then the printout.
    EXPECT_EQ(slurp(dir / "stdout.txt"), "== spool:8004:two.c\n" + back);
}

}  // namespace
}  // namespace vy
