// Functions whose frame outgrows the indexed mode only after their first
// statements were generated: every frame place must still be reached, by
// an index the final frame allows or by an address formed first. The
// programs are compiled, assembled, linked and run in the target model.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>

#include "ccgen/tests/gen_harness.h"
#include "ccgen/tests/sim_harness.h"

namespace {

const char* const big_struct = "struct big { unsigned w[150]; unsigned char last; };\n";

// The indexed frame operands whose index (with up to 3 more for the later
// bytes of a value) leaves 0..255 under the function's OFST.
std::string indexes_out_of_range(const std::string& asm_text) {
    std::istringstream in(asm_text);
    std::string line, bad;
    long ofst = 0;
    static const std::regex set_line(R"(^OFST:\s+set\s+(-?\d+))");
    static const std::regex operand(R"(OFST([+-]\d+)?,x)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, set_line)) {
            ofst = std::stol(m[1]);
            continue;
        }
        if (std::regex_search(line, m, operand)) {
            long index = ofst + (m[1].matched ? std::stol(m[1]) : 0);
            if (index < 0 || index + 3 > 255) bad += line + " (OFST " + std::to_string(ofst) + ")\n";
        }
    }
    return bad;
}

std::size_t count_lines(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (const std::string& l : vytest::body_lines(text)) n += l == line;
    return n;
}

// A program through the front end and the code generator in a build: the
// optimised one, or -no. A pass that fails fails the test.
vytest::ChainRun generated(const std::string& source, bool optimise) {
    std::vector<std::string> options;
    if (!optimise) options.push_back("-no");
    vytest::ChainRun chain = vytest::compile_and_generate(source, {}, options);
    EXPECT_EQ(chain.front.status, 0) << chain.front.errors;
    EXPECT_EQ(chain.gen.status, 0) << chain.gen.errors;
    return chain;
}

// The generated text run in the target model, through the optimiser first
// in the optimised build.
vytest::SimRun run_built(std::string text, bool optimise) {
    if (optimise) {
        std::string errors;
        text = vytest::optimise(text, errors);
        EXPECT_EQ(errors, "");
    }
    return vytest::simulate(text);
}

struct Program {
    const char* name;
    std::string source;        // defines `out` and main
    std::vector<std::uint16_t> expected;  // out[0], out[1], ...
};

std::vector<Program> programs() {
    std::string head = std::string(big_struct) + "struct big gb;\nunsigned out[4];\n";
    return {
        // the call's result area is taken after the small locals were used
        {"result_area_after_small_locals",
         head + "struct big dbl(struct big b) { b.last = (unsigned char)(b.last * 2); return b; }\n"
                "unsigned f(void) { unsigned a = 1; unsigned char x[10]; x[1] = 3; a += x[1];"
                " return a + dbl(gb).last; }\n"
                "int main(void) { gb.last = 21; out[0] = f(); return 0; }\n",
         {46}},
        // a large array of an inner block, after and before uses of the
        // function's small locals
        {"large_array_in_an_inner_block",
         head + "unsigned g(unsigned n)\n{\n"
                "    unsigned s = n; unsigned char k[4];\n"
                "    k[0] = 5; s += k[0];\n"
                "    {\n"
                "        unsigned char big[300]; unsigned i;\n"
                "        for (i = 0; i < 300; ++i) big[i] = (unsigned char)i;\n"
                "        s += big[299] + big[7];\n"
                "    }\n"
                "    s += k[0];\n"
                "    return s;\n}\n"
                "int main(void) { out[0] = g(1000); out[1] = g(1); return 0; }\n",
         {1060, 61}},
        // two calls returning large structures, in one statement and in two
        {"two_large_results",
         head + "struct big mk(unsigned char v) { struct big r; r.last = v; r.w[149] = v; return r; }\n"
                "unsigned h(void)\n{\n"
                "    unsigned char c[2]; unsigned t;\n"
                "    c[0] = 9; t = c[0];\n"
                "    t += mk(1).last;\n"
                "    t += mk(2).w[149];\n"
                "    t += mk(3).last + mk(4).last;\n"
                "    t += c[0];\n"
                "    return t;\n}\n"
                "int main(void) { out[0] = h(); return 0; }\n",
         {28}},
        // a double call's result area lies beyond X+255 (the result area of
        // 300 bytes taken after it lies between) and is the left operand of
        // +, *, <, / and of the conversion to an integer
        {"double_result_beyond_the_reach_as_a_left_operand",
         head + "struct far { unsigned char pad[300]; double x; };\n"
                "double twice(double v) { return v * 2.0; }\n"
                "struct far mkfar(double v) { struct far s; s.pad[299] = 1; s.x = v + 1.0; return s; }\n"
                "double a = 1.25, b = 0.5;\n"
                "unsigned f(void)\n{\n"
                "    unsigned k;\n"
                "    k = (unsigned)(twice(a) + mkfar(b).x);\n"
                "    k += (unsigned)(twice(a) * mkfar(b).x * 10.0);\n"
                "    k += twice(a) < mkfar(b).x ? 100 : 200;\n"
                "    k += (unsigned)(twice(a) / mkfar(a).x * 8.0);\n"
                "    return k;\n}\n"
                "int main(void) { out[0] = f(); return 0; }\n",
         {4 + 37 + 200 + 8}},
        // generated again: the data, strings, switch table and constants
        // its records and code write come out once
        {"body_with_data_of_its_own",
         head + "unsigned long lk;\n"
                "struct big dbl(struct big b) { b.last = (unsigned char)(b.last * 2); return b; }\n"
                "unsigned f(unsigned v)\n{\n"
                "    static unsigned char st[3] = {1, 2, 3};\n"
                "    static unsigned su;\n"
                "    const char *p = \"hey\";\n"
                "    unsigned a = 1; unsigned char x[10];\n"
                "    x[1] = 3;\n"
                "    a += x[1] + st[2] + p[1];\n"
                "    switch (v) { case 100: a += 1; break; case 1000: a += 2; break;"
                " case 30000: a += 3; break; default: a += 4; }\n"
                "    lk += 0x12345678UL;\n"
                "    return a + dbl(gb).last + ++su;\n}\n"
                "int main(void) { gb.last = 21; out[0] = f(1000); out[1] = f(7);"
                " out[2] = (unsigned)(lk >> 16); return 0; }\n",
         {153, 156, 0x2468}},
    };
}

TEST(LargeFrames, PlacesUsedBeforeTheFrameGrewAreStillReached) {
    for (const Program& p : programs()) {
        for (bool optimise : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (optimise ? " optimised" : " -no"));
            vytest::ChainRun chain = generated(p.source, optimise);
            EXPECT_EQ(chain.gen.errors, "");
            const std::string& text = chain.gen.asm_text;
            EXPECT_EQ(indexes_out_of_range(text), "") << text;
            vytest::SimRun run = run_built(text, optimise);
            ASSERT_TRUE(run.ok) << run.error << "\n" << text;
            std::vector<std::uint8_t> out = run.bytes("_out", 2 * static_cast<int>(p.expected.size()));
            for (std::size_t i = 0; i < p.expected.size(); ++i)
                EXPECT_EQ(out[2 * i] << 8 | out[2 * i + 1], p.expected[i]) << "out[" << i << "]";
        }
    }
}

TEST(LargeFrames, ABodyGeneratedAgainWritesItsDataOnce) {
    Program p;
    for (const Program& q : programs())
        if (std::string(q.name) == "body_with_data_of_its_own") p = q;
    vytest::ChainRun chain = vytest::compile_and_generate(p.source, {}, {"-no"});
    ASSERT_EQ(chain.gen.status, 0) << chain.gen.errors;
    const std::string& t = chain.gen.asm_text;
    EXPECT_EQ(count_lines(t, "\tdc.b\t\"hey\",0"), 1u) << t;
    EXPECT_EQ(count_lines(t, "\tdc.w\t30000"), 1u) << t;
    EXPECT_EQ(count_lines(t, "\tdc.b\t3"), 1u) << t;
    EXPECT_EQ(count_lines(t, ".const:\tsection"), 1u) << t;
    EXPECT_EQ(count_lines(t, "\tds.b\t2"), 1u) << t;
    EXPECT_EQ(count_lines(t, "\txref\tc_movstw"), 1u) << t;
}

// A frame that grows past the indexed range with no small place used
// before: nothing is generated twice and the frame's own places keep
// their small indexes.
TEST(LargeFrames, SmallPlacesDecidedOnTheLargeFrameKeepTheirIndexes) {
    vytest::ChainRun chain = vytest::compile_and_generate(
        "unsigned out[2];\nunsigned f(void) { unsigned char big[300]; unsigned s; s = 4; big[0] = 1;"
        " return s + big[0]; }\nint main(void) { out[0] = f(); return 0; }\n",
        {}, {"-no"});
    ASSERT_EQ(chain.gen.status, 0) << chain.gen.errors;
    EXPECT_EQ(indexes_out_of_range(chain.gen.asm_text), "") << chain.gen.asm_text;
    EXPECT_NE(chain.gen.asm_text.find("OFST-"), std::string::npos) << chain.gen.asm_text;
    vytest::SimRun run = vytest::simulate(chain.gen.asm_text);
    ASSERT_TRUE(run.ok) << run.error;
    std::vector<std::uint8_t> out = run.bytes("_out", 2);
    EXPECT_EQ(out[0] << 8 | out[1], 5);
}

// The text of the one diagnostic of an error stream (after the line's tab),
// or all of the stream when it holds another number of lines.
std::string only_diagnostic(const std::string& errors) {
    std::size_t tab = errors.find('\t');
    std::size_t end = errors.find('\n');
    if (tab == std::string::npos || end == std::string::npos || end + 1 != errors.size()) return errors;
    return errors.substr(tab + 1, end - tab - 1);
}

// Frames at the edges of the offsets the generated code reaches: a frame
// compiles and runs right, or the run stops with "frame too large" naming
// the function; never a wrapped frame, a PANIC or text the assembler
// refuses. (The stack lies below 0x8000 above the data from 0x2000: the
// largest frames compile here, and those that fit the memory also run.)
TEST(LargeFrames, FramesAtTheSizeEdges) {
    struct Case {
        const char* name;
        std::string locals;  // f's locals: `big` an array of bytes, `at` an index in it
        bool fits;
        bool runs;
    };
    const std::string head = "unsigned out[2];\n";
    const std::vector<Case> cases = {
        {"20000 bytes", "unsigned char big[20000]; unsigned at = 19999;", true, true},
        {"32700 bytes", "unsigned char big[32700]; unsigned at = 32699;", true, false},
        {"32766 bytes, a float and a pointer",
         "unsigned char big[32766]; float fl; unsigned char *pt; unsigned at = 1; fl = 2.0f; pt = &big[at];", false,
         false},
        {"32767 bytes", "unsigned char big[32767]; unsigned at = 32766;", false, false},
        {"32768 bytes", "unsigned char big[32768]; unsigned at = 32767;", false, false},
        {"40000 ints", "unsigned big0[20000]; unsigned char *big = (unsigned char *)big0; unsigned at = 39999;", false,
         false},
        {"65535 bytes", "unsigned char big[65535]; unsigned at = 65534;", false, false},
        {"65535 bytes initialised", "struct { unsigned char b[65535]; } s = {{1}}; unsigned char *big = s.b;"
                                    " unsigned at = 65534;", false, false},
        {"two blocks of 20000 bytes", "unsigned char big[20000]; unsigned at = 19999; { unsigned char more[20000];"
                                      " more[1] = 1; big[0] = more[1]; }", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = head + "unsigned f(unsigned v) { " + c.locals +
                             " big[0] = (unsigned char)v; big[at] = 7; return big[0] + big[at]; }\n"
                             "int main(void) { out[0] = f(5); return 0; }\n";
        for (bool optimise : {false, true}) {
            vytest::ChainRun chain = vytest::compile_and_generate(source, {}, optimise ? std::vector<std::string>{}
                                                                                        : std::vector<std::string>{"-no"});
            ASSERT_EQ(chain.front.status, 0) << chain.front.errors;
            if (!c.fits) {
                EXPECT_EQ(chain.gen.status, 1);
                EXPECT_EQ(only_diagnostic(chain.gen.errors), "f() frame too large");
                continue;
            }
            ASSERT_EQ(chain.gen.status, 0) << chain.gen.errors;
            if (!c.runs) continue;
            vytest::SimRun run = run_built(chain.gen.asm_text, optimise);
            ASSERT_TRUE(run.ok) << run.error;
            std::vector<std::uint8_t> out = run.bytes("_out", 2);
            EXPECT_EQ(out[0] << 8 | out[1], 12);
        }
    }
    // Arguments count too: a structure of 40000 bytes passed by value.
    vytest::ChainRun chain = vytest::compile_and_generate(
        "struct s { unsigned char b[40000]; };\nunsigned g(struct s v) { return v.b[39999]; }\n");
    EXPECT_EQ(chain.gen.status, 1);
    EXPECT_EQ(only_diagnostic(chain.gen.errors), "g() frame too large");
}

// ------------------------------------------------------------ statement temporaries

// Sums of products x[i % 8] * y[i % 5] of small binary fractions (every sum
// exact), in three shapes: balanced, each product added to the sum of those
// before (nested to the left), each added to the sum of those after (nested
// to the right). The text is C; the value is the host's.
const double xs[8] = {1.5, -2.25, 0.75, 3.0, -0.5, 1.25, 2.5, -1.75};
const double ys[5] = {2.0, -0.5, 1.5, 4.0, -3.0};
const char* const products_head =
    "double x[8] = {1.5, -2.25, 0.75, 3.0, -0.5, 1.25, 2.5, -1.75};\n"
    "double y[5] = {2.0, -0.5, 1.5, 4.0, -3.0};\n"
    "double a = 1.5, b = -0.25;\n"
    "double out[4];\n";

struct Sum {
    std::string text;
    double value = 0;
};

Sum product(int i) {
    return {"x[" + std::to_string(i % 8) + "] * y[" + std::to_string(i % 5) + "]", xs[i % 8] * ys[i % 5]};
}

Sum plus(const Sum& l, const Sum& r) { return {"(" + l.text + " + " + r.text + ")", l.value + r.value}; }

Sum balanced(int first, int count) {
    if (count == 1) return product(first);
    return plus(balanced(first, count / 2), balanced(first + count / 2, count - count / 2));
}

Sum nested_left(int count) {
    Sum s = product(0);
    for (int i = 1; i < count; ++i) s = plus(s, product(i));
    return s;
}

Sum nested_right(int count, const Sum& tail) {
    Sum s = tail;
    for (int i = count - 1; i >= 0; --i) s = plus(product(i), s);
    return s;
}

long ofst_of(const std::string& asm_text, const std::string& function) {
    std::size_t at = asm_text.find("\n_" + function + ":");
    static const std::regex set_line(R"(OFST:\s+set\s+(-?\d+))");
    std::smatch m;
    std::string rest = at == std::string::npos ? std::string() : asm_text.substr(at);
    return std::regex_search(rest, m, set_line) ? std::stol(m[1]) : -1;
}

double target_double(const std::vector<std::uint8_t>& b) {
    std::uint64_t bits = 0;
    for (std::uint8_t byte : b) bits = bits << 8 | byte;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The intermediate doubles of a statement: an operation takes its left
// operand's own temporary over, and what its right operand took is free
// again once it is done, so that a statement needs a temporary for each
// level of nesting of right operands (a balanced tree of N operations about
// log2 N of them, a chain nested to the left two), not one for each
// operation. Each shape computes the host's value.
TEST(StatementTemporaries, AreTakenAgainOnceTheirValuesAreUsed) {
    struct Shape {
        const char* name;
        Sum sum;
        int temporaries;  // at most, besides the local r
    };
    Sum choice = balanced(0, 16);
    choice = {"(" + choice.text + " + (a < b ? b : " + balanced(3, 16).text + "))",
              choice.value + balanced(3, 16).value};
    const Shape shapes[] = {
        {"balanced_64_products", balanced(0, 64), 7},
        {"balanced_32_products", balanced(5, 32), 6},
        {"nested_left_64_products", nested_left(64), 2},
        {"conditional_after_16_products", choice, 7},
    };
    for (const Shape& s : shapes) {
        for (bool optimise : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (optimise ? " optimised" : " -no"));
            std::string source = std::string(products_head) + "void f(void) { double r; r = " + s.sum.text +
                                 "; out[0] = r; }\nint main(void) { f(); return 0; }\n";
            const std::string text = generated(source, optimise).gen.asm_text;
            // the link word and r, then the temporaries
            EXPECT_LE(ofst_of(text, "f"), 2 + 8 + 8 * s.temporaries) << text;
            vytest::SimRun run = run_built(text, optimise);
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(target_double(run.bytes("_out", 8)), s.sum.value);
        }
    }
}

// Temporaries of one statement that lie beyond X+255 (a chain of 40
// products, each in the right operand of the one before, in a function
// whose locals are large too), stored, selected by the conditional
// operator, compared and taken over by the operations through their
// addresses: no index beyond the indexed mode's reach is written.
TEST(StatementTemporaries, BeyondTheIndexReachAreReachedThroughTheirAddresses) {
    Sum chain = nested_right(40, {"p", 0.5});
    Sum inner = nested_right(8, {"b", -0.25});
    std::string source = std::string(products_head) +
                         "void use(unsigned char *q) { q[299] = 2; }\n"
                         "void f(double p)\n{\n"
                         "    unsigned char big[300]; double r;\n"
                         "    use(big);\n"
                         "    r = " + chain.text + ";\n"
                         "    out[0] = r;\n"
                         "    r = (a < r ? " + inner.text + " : r) + " + nested_right(40, {"(a ? b : p)", 0}).text + ";\n"
                         "    out[1] = r;\n"
                         "    out[2] = " + chain.text + " < r ? 1.0 : 2.0;\n"
                         "    out[3] = big[299];\n}\n"
                         "int main(void) { f(0.5); return 0; }\n";
    double first = chain.value;
    double second = (1.5 < first ? inner.value : first) + nested_right(40, {"", -0.25}).value;
    const double expected[4] = {first, second, chain.value < second ? 1.0 : 2.0, 2.0};
    for (bool optimise : {false, true}) {
        SCOPED_TRACE(optimise ? "optimised" : "-no");
        const std::string text = generated(source, optimise).gen.asm_text;
        EXPECT_EQ(indexes_out_of_range(text), "") << text;
        // the temporaries alone, below the locals (r, big), reach past X+255
        EXPECT_GT(ofst_of(text, "f") - 2 - 308, 255) << text;
        vytest::SimRun run = run_built(text, optimise);
        ASSERT_TRUE(run.ok) << run.error;
        std::vector<std::uint8_t> out = run.bytes("_out", 32);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(target_double(std::vector<std::uint8_t>(out.begin() + 8 * i, out.begin() + 8 * i + 8)),
                      expected[i])
                << "out[" << i << "]";
    }
}

}  // namespace
