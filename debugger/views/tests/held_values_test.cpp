// Values as the program holds them, on C programs built by cc11 -x -link and
// run in the engine, read by every view alike (x, the stack command and the
// stack window, the variables browser, the structure browser, u): a field
// declared signed reads and writes signed; a register argument of a frame
// that an interrupt struck is read where the interrupt stacked the
// registers; a float argument is the double its caller passed until the
// function's entry sequence narrows it.
#include <gtest/gtest.h>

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
// unsigned), each holding a value whose top bit is set; fields of an
// enumeration with a negative member (signed) and of one without.
constexpr const char* fieldsprogram =
    "struct bits {\n"                        // 1
    "    signed int sd : 5;\n"               // 2
    "    int ud : 5;\n"                      // 3
    "    signed char sc : 3;\n"              // 4
    "    unsigned char uc : 3;\n"            // 5
    "    signed long sl : 20; enum { NEG = -2, POS = 3 } se : 3; enum { PB = 6 } pe : 3;\n"  // 6
    "} bf;\n"                                // 7
    "int seen;\n"                            // 8
    "int main(void)\n"                       // 9
    "{\n"                                    // 10
    "    bf.sd = -7;\n"                      // 11
    "    bf.ud = 25;\n"                      // 12
    "    bf.sc = -2;\n"                      // 13
    "    bf.uc = 6;\n"                       // 14
    "    bf.sl = -300000; bf.se = NEG; bf.pe = PB;\n"  // 15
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
    std::string shown = run("x bf.sd, bf.ud, bf.sc, bf.uc, bf.sl, bf.se, bf.pe\n");
    EXPECT_NE(shown.find("bf.sd = -7\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.ud = 25\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.sc = -2\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.uc = 6\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.sl = -300000\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.se = -2\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bf.pe = 6\n"), std::string::npos) << shown;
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
    EXPECT_EQ(values, (std::vector<std::string>{"bf.sd=-7", "bf.ud=25", "bf.sc=-2", "bf.uc=6", "bf.sl=-300000",
                                                "bf.se=-2", "bf.pe=6"}));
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

}  // namespace
}  // namespace vy
