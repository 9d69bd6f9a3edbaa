// Values as the program holds them, on C programs built by cc11 -x -link and
// run in the engine, read by every view alike (x, the stack command and the
// stack window, the variables browser, the structure browser, u): a field
// declared signed reads and writes signed; a register argument of a frame
// that an interrupt struck is read where the interrupt stacked the
// registers; a float argument is the double its caller passed until the
// function's entry sequence narrows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/stop_programs.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/symbols.h"
#include "debugger/views/stack_text.h"
#include "debugger/views/tests/compiled_file.h"
#include "debugger/views/struct_text.h"
#include "debugger/views/vars_text.h"
#include "support/debug_codes.h"

namespace vy {
namespace {

std::vector<std::string> stacktexts() {
    StackList list;
    stackrebuild(list, 0);
    stackformat(list);
    std::vector<std::string> out;
    for (auto e = list.entries.rbegin(); e != list.entries.rend(); ++e) out.push_back(e->text);   // newest first
    return out;
}

// The variables browser's line of a variable of a frame, without its
// colour and link codes.
std::string browserline(const FrameNode* frame, const char* name) {
    for (const LocalRec* l = frame->func->locals; l && l < frame->func->localsend; ++l) {
        if (std::string(l->name) != name) continue;
        VarsContent content;
        content.values = true;
        std::string line = varline(l, frame, content), plain;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\x01' || line[i] == '\x15') ++i;   // a code and its argument
            else if (line[i] != '\x1A') plain += line[i];
        }
        return plain;
    }
    return "no " + std::string(name);
}

const FrameNode* frameof(const char* function) {
    for (const FrameNode* f = topframe; f; f = f->next)
        if (std::string(f->func->name) == function) return f;
    return nullptr;
}

// Fields of every unit, declared signed and plain (a plain field is
// unsigned), each holding a value whose top bit is set.
constexpr const char* fieldsprogram =
    "struct bits {\n"                        // 1
    "    signed int sd : 5;\n"               // 2
    "    int ud : 5;\n"                      // 3
    "    signed char sc : 3;\n"              // 4
    "    unsigned char uc : 3;\n"            // 5
    "    signed long sl : 20;\n"             // 6
    "} bf;\n"                                // 7
    "int seen;\n"                            // 8
    "int main(void)\n"                       // 9
    "{\n"                                    // 10
    "    bf.sd = -7;\n"                      // 11
    "    bf.ud = 25;\n"                      // 12
    "    bf.sc = -2;\n"                      // 13
    "    bf.uc = 6;\n"                       // 14
    "    bf.sl = -300000;\n"                 // 15
    "    seen = bf.sd;\n"                    // 16
    "    return seen;\n"                     // 17
    "}\n";                                   // 18

class SignedFields : public CompiledFile {
protected:
    static void SetUpTestSuite() { build("vyr-fields-", "f.c", fieldsprogram); }
};

TEST_F(SignedFields, ASignedFieldReadsAsTheProgramReadsItAndAPlainOneUnsigned) {
    run("g f.c:17\n");
    ASSERT_EQ(globalword("seen"), 0xFFF9) << "the program reads -7";
    std::string shown = run("x bf.sd, bf.ud, bf.sc, bf.uc, bf.sl\n");
    EXPECT_NE(shown.find("bf.sd = -7\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.ud = 25\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.sc = -2\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.uc = 6\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.sl = -300000\n"), std::string::npos) << shown;
    // Hexadecimal shows the value in the width of its unit, as C promotes it.
    shown = run("x /x bf.sd\n");
    EXPECT_NE(shown.find("0xfff9"), std::string::npos) << shown;

    // The structure browser's fields.
    const char* text = "bf";
    int error = 0;
    ResultRecord* r = xexpr(&text, &error, 1);
    ASSERT_EQ(error, 0);
    BrowserText b = browsertext(browsed(*r, "bf", 0, false));
    xfree(r);
    std::vector<std::string> values;
    for (const BrowsedField& f : b.fields) values.push_back(f.name + "=" + fieldvaluetext(f));
    EXPECT_EQ(values, (std::vector<std::string>{"bf.sd=-7", "bf.ud=25", "bf.sc=-2", "bf.uc=6", "bf.sl=-300000"}));
}

TEST_F(SignedFields, ASignedFieldIsWrittenSignedAndItsNeighboursKept) {
    run("g f.c:16\n");
    std::string shown = run("u bf.sd = -3\n");
    EXPECT_NE(shown.find("=> -3"), std::string::npos) << shown;
    shown = run("x bf.sd, bf.ud\n");
    EXPECT_NE(shown.find("bf.sd = -3\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.ud = 25\n"), std::string::npos) << shown;
    // The program reads what was written.
    run("g f.c:17\n");
    EXPECT_EQ(globalword("seen"), 0xFFFD);
}

// An interrupt struck at a function's header, where its first argument is
// still in D; and a function of float arguments, which its caller passes
// as doubles.
constexpr const char* argumentsprogram =
    "volatile int ticks;\n"                          // 1
    "@interrupt void timer(void)\n"                  // 2
    "{\n"                                            // 3
    "    ticks = ticks + 1;\n"                       // 4
    "}\n"                                            // 5
    "@interrupt void (*vector)(void) @0xFFE6;\n"     // 6
    "int addmul(int a, int b)\n"                     // 7
    "{\n"                                            // 8
    "    return a * b + a;\n"                        // 9
    "}\n"                                            // 10
    "float fmix(float a, float b)\n"                 // 11
    "{\n"                                            // 12
    "    float t;\n"                                 // 13
    "    t = a + b;\n"                               // 14
    "    return t;\n"                                // 15
    "}\n"                                            // 16
    "float g;\n"                                     // 17
    "int main(void)\n"                               // 18
    "{\n"                                            // 19
    "    int r;\n"                                   // 20
    "    vector = timer;\n"                          // 21
    "    _asm(\"\\tcli\\n\");\n"                     // 22
    "    r = addmul(3, 4);\n"                        // 23
    "    g = fmix(1.5f, 2.0f);\n"                    // 24
    "    return r;\n"                                // 25
    "}\n";                                           // 26

class HeldArguments : public CompiledFile {
protected:
    static void SetUpTestSuite() { build("vyr-held-", "f.c", argumentsprogram); }
};

TEST_F(HeldArguments, ARegisterArgumentUnderAHandlerIsWhereTheInterruptStackedIt) {
    run("b f.c:7\ng\n");
    ASSERT_NE(frameof("addmul"), nullptr);
    ASSERT_EQ(stacktexts()[0], "addmul(3,4)");
    run("int @0xffe6\ns\ns\ns\n");
    ASSERT_EQ(std::string(topframe->func->name), "timer") << "in the handler";
    // The handler changes D: the argument is where the interrupt put it.
    EXPECT_EQ(stacktexts(), (std::vector<std::string>{"timer()", "addmul(3,4)", "main()"}));
    EXPECT_NE(run("stack\n").find("timer()\naddmul(3,4)\nmain()\n"), std::string::npos);
    EXPECT_NE(browserline(frameof("addmul"), "a").find(" = 3"), std::string::npos) << browserline(frameof("addmul"), "a");
    std::string shown = run("move /u\nx a, b\n");
    EXPECT_NE(shown.find("a = 3\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("b = 4\n"), std::string::npos) << shown;
    // Written there, the handler's return hands it to the function.
    run("u a = 5\n");
    run("move /b\nfinish\n");
    ASSERT_EQ(std::string(topframe->func->name), "addmul");
    EXPECT_EQ(stacktexts()[0], "addmul(5,4)");
    run("finish\n");
    EXPECT_NE(run("x r\n").find("r = 25\n"), std::string::npos) << "5 * 4 + 5";
}

TEST_F(HeldArguments, AFloatArgumentIsTheCallersDoubleUntilTheEntryNarrowsIt) {
    run("b f.c:11\ng\n");
    ASSERT_NE(frameof("fmix"), nullptr);
    // The header, the line of the brace (whose code narrows them) and the
    // first line of the body.
    std::vector<uint32_t> lines;
    for (int stop = 0; stop < 6 && topframe && std::string(topframe->func->name) == "fmix"; ++stop) {
        lines.push_back(topframe->line);
        SCOPED_TRACE("at line " + std::to_string(topframe->line));
        EXPECT_EQ(stacktexts()[0], "fmix(1.5,2.0)");
        std::string shown = run("x a, b\n");
        EXPECT_NE(shown.find("a = 1.5\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("b = 2.0\n"), std::string::npos) << shown;
        EXPECT_NE(browserline(topframe, "a").find(" = 1.5"), std::string::npos) << browserline(topframe, "a");
        if (topframe->line == 15) break;
        run("s\n");
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), 11u);
    EXPECT_EQ(lines.back(), 15u);
}

// Every variable a function declares, from every frame at every stop: f's
// statics (two it never uses, one initialised) and a local it never uses;
// f1 never reads its float parameter; big takes its first argument in D and
// has 16 bytes of locals, so the runtime's c_kents sets its frame up.
constexpr const char* declaredprogram =
    "volatile int ticks;\n"                          // 1
    "@interrupt void timer(void)\n"                  // 2
    "{\n"                                            // 3
    "    ticks = ticks + 1;\n"                       // 4
    "}\n"                                            // 5
    "@interrupt void (*vector)(void) @0xFFE6;\n"     // 6
    "int f(int n)\n"                                 // 7
    "{\n"                                            // 8
    "    static int calls;\n"                        // 9
    "    static int unused_st = 5;\n"                // 10
    "    static int unused_zero;\n"                  // 11
    "    int unused_auto;\n"                         // 12
    "    calls++;\n"                                 // 13
    "    return n + calls;\n"                        // 14
    "}\n"                                            // 15
    "int f1(int a0, float a1, int a2)\n"             // 16
    "{\n"                                            // 17
    "    return a0 + a2;\n"                          // 18
    "}\n"                                            // 19
    "int big(int a, int b)\n"                        // 20
    "{\n"                                            // 21
    "    int l[8];\n"                                // 22
    "    l[0] = a;\n"                                // 23
    "    l[7] = b;\n"                                // 24
    "    return l[0] + l[7];\n"                      // 25
    "}\n"                                            // 26
    "int main(void)\n"                               // 27
    "{\n"                                            // 28
    "    int k = 7;\n"                               // 29
    "    float q = -331.873f;\n"                     // 30
    "    int r;\n"                                   // 31
    "    vector = timer;\n"                          // 32
    "    _asm(\"\\tcli\\n\");\n"                     // 33
    "    r = f(k);\n"                                // 34
    "    r = r + f(k);\n"                            // 35
    "    r = r + f1(2, q, 7);\n"                     // 36
    "    r = r + big(1234, 5);\n"                    // 37
    "    return r;\n"                                // 38
    "}\n";                                           // 39

class DeclaredVariables : public CompiledFile {
protected:
    static void SetUpTestSuite() { build("vyr-declared-", "f.c", declaredprogram); }
};

// The shown lines of a command's output that hold `what`.
bool shows(const std::string& shown, const std::string& what) { return shown.find(what) != std::string::npos; }

TEST_F(DeclaredVariables, AtAHeaderTheCallersVariablesAndTheFunctionsStaticsAreThere) {
    // f's header, where its frame is not set up yet: its statics need no
    // frame, and main's frame, selected, is set up.
    run("b f.c:7\n");
    for (const char* calls : {"calls = 0\n", "calls = 1\n"}) {
        SCOPED_TRACE(calls);
        run("g\n");
        ASSERT_NE(frameof("f"), nullptr);
        ASSERT_EQ(topframe->line, 7u);
        std::string shown = run("x calls\n");
        EXPECT_TRUE(shows(shown, calls)) << shown;
        EXPECT_TRUE(shows(browserline(frameof("f"), "calls"), calls)) << browserline(frameof("f"), "calls");
        shown = run("move /u\nx k\n");
        EXPECT_EQ(curframe, frameof("main"));
        EXPECT_TRUE(shows(shown, "    k = 7\n")) << shown;
        EXPECT_TRUE(shows(browserline(frameof("main"), "k"), "k = 7")) << browserline(frameof("main"), "k");
        // The callee's own locals are not those of the selected frame.
        EXPECT_TRUE(shows(run("x n\n"), "#error: variable can't be accessed: n\n"));
        run("move /b\n");
    }
}

TEST_F(DeclaredVariables, LocalsNeverUsedAreDescribedAndThoseWithoutStorageSaySo) {
    // At its header, and in its body.
    for (const char* stop : {"b f.c:7\ng\n", "g f.c:13\n"}) {
        SCOPED_TRACE(stop);
        run(stop);
        ASSERT_NE(frameof("f"), nullptr);
        std::string shown = run("x unused_st\nx unused_zero\nx unused_auto\n");
        EXPECT_TRUE(shows(shown, "    unused_st = 5\n")) << shown;
        EXPECT_TRUE(shows(shown, "#error: variable has no storage: unused_zero\n")) << shown;
        EXPECT_TRUE(shows(shown, "#error: variable has no storage: unused_auto\n")) << shown;
        EXPECT_EQ(browserline(frameof("f"), "unused_st"), " static int unused_st = 5\n");
        EXPECT_EQ(browserline(frameof("f"), "unused_zero"), " static int unused_zero: has no storage\n");
        EXPECT_EQ(browserline(frameof("f"), "unused_auto"), " auto int unused_auto: has no storage\n");
    }
}

TEST_F(DeclaredVariables, AFloatParameterNeverNarrowedIsTheCallersDouble) {
    // The value main passes, as the host's compiler widens it.
    char passed[32];
    std::snprintf(passed, sizeof passed, "%.10g", static_cast<double>(-331.873f));
    run("b f.c:16\ng\n");
    for (int stop = 0; stop < 2; ++stop) {
        ASSERT_NE(frameof("f1"), nullptr);
        SCOPED_TRACE("at line " + std::to_string(topframe->line));
        EXPECT_EQ(stacktexts()[0], std::string("f1(2,") + passed + ",7)");
        EXPECT_TRUE(shows(run("stack\n"), std::string("f1(2,") + passed + ",7)\n"));
        std::string shown = run("x a1\n");
        EXPECT_TRUE(shows(shown, std::string("a1 = ") + passed + "\n")) << shown;
        EXPECT_TRUE(shows(browserline(frameof("f1"), "a1"), std::string(" = ") + passed)) << browserline(frameof("f1"), "a1");
        run("s\n");
    }
}

// big(1234, 5) stopped at each instruction of its frame's set-up, from its
// entry through c_kents to its first line: D holds the first argument until
// c_kents has pushed it, then changes. With a handler raised there too.
TEST_F(DeclaredVariables, ARegisterArgumentIsReadWhereTheSetUpKeepsIt) {
    auto check = [this](const char* where) {
        SCOPED_TRACE(where);
        const FrameNode* big = frameof("big");
        ASSERT_NE(big, nullptr);
        std::vector<std::string> stack = stacktexts();
        EXPECT_NE(std::find(stack.begin(), stack.end(), "big(1234,5)"), stack.end()) << stack[0];
        EXPECT_TRUE(shows(browserline(big, "a"), " = 1234")) << browserline(big, "a");
        FrameNode* selected = curframe;
        curframe = const_cast<FrameNode*>(big);
        std::string shown = run("x a, b\n");
        curframe = selected;
        EXPECT_TRUE(shows(shown, "    a = 1234\n    b = 5\n")) << shown;
    };
    run("b f.c:20\n");
    int steps = 0;
    for (; steps < 40; ++steps) {
        std::string si;
        for (int i = 0; i < steps; ++i) si += "si\n";
        run("reset\ng\n" + si);
        ASSERT_NE(frameof("big"), nullptr);
        bool setup = !(topframe->fixed & 1);
        std::string at = "after " + std::to_string(steps) + " si";
        check(at.c_str());
        // A handler raised at this instruction.
        run("int @0xffe6\ns\n");
        ASSERT_EQ(std::string(topframe->func->name), "timer");
        check((at + ", in a handler").c_str());
        if (!setup) break;
    }
    EXPECT_GT(steps, 11) << "the set-up ran through c_kents";
}

}  // namespace
}  // namespace vy
