// Random and mutated sources through the whole assembler in process: every
// run ends with status 0 or 1, quickly; every line on the error stream is
// one diagnostic line "#error ccasm file:line<TAB>message" (or ":0 message"),
// with no control byte in it; a failed run leaves no object file. Among the
// sources: expressions nested 100,000 levels deep, NULs and control bytes in
// names and strings, files that include themselves on their last line, and
// endless include files (/dev/zero, a FIFO). The sanitizer build checks
// memory and undefined behaviour.
#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>

#include "asm_fixture.h"
#include "support/one_line.h"
#include "support/tests/endless_input.h"
#include "support/tests/fuzz_budget.h"
#include "support/tests/line_checks.h"
#include "support/tests/text_repeat.h"

namespace {

const std::string pieces[] = {
    "\tnop\n",
    "\tldaa\t#1\n",
    "\tldd\t#$1234\n",
    "\tldx\t#lab\n",
    "\tstaa\t<$20\n",
    "\tbset\t0,x,#$81\n",
    "\tbrclr\t$10,y,#$80,lab\n",
    "\tbeq\tlab\n",
    "\tjbr\tfar\n",
    "\tjsr\t_ext\n",
    "lab:\n",
    "far:\tds.b\t300\n",
    "lab:\tnop\n",
    ".1:\tbra\t.1\n",
    "val:\tequ\t3*4+(2<<3)\n",
    "val:\tset\tval+1\n",
    "\tdc.b\t1,2,\"str\",'c'\n",
    "\tdc.w\tlab,val,high(lab),low(lab)\n",
    "\tdc.l\tstrlen(\"abc\")\n",
    "\tfcc\t\"text\"\n",
    "\tds.w\t4\n",
    "\tdcb.b\t3,$ff\n",
    "\talign\t4\n",
    "\teven\n",
    "\torg\t$8000\n",
    "\tswitch\t.data\n",
    "\tswitch\t.text\n",
    ".ram:\tsection\n",
    "\tbsct\n",
    "\tsave\n",
    "\trestore\n",
    "\toffset\t0\n",
    "\txdef\tlab\n",
    "\txref\t_ext\n",
    "\tbase\t16\n",
    "\tif\tval>3\n",
    "\tifdef\tlab\n",
    "\tifc\t\"a\",\"a\"\n",
    "\telse\n",
    "\tendif\n",
    "m:\tmacro\n\tdc.b\t\\1,\\#\n\tendm\n",
    "\tm\t1,2\n",
    "r:\tmacro\n\tr\n\tendm\n",
    "\tr\n",
    "\trepeat\t3\n\tnop\n\tendr\n",
    "\trepeatl\t\\x,1,2,3\n\tdc.b\t\\x\n\tendr\n",
    "\tirp\t\\y,a,b\n\tendr\n",
    "\tinclude\t\"inc.s\"\n",
    "\tinclude\t\"t.s\"\n",
    "\tinclude\t\"nothere.s\"\n",
    "\tfail\t\"stop\"\n",
    "\tfail\t1/0\n",
    "\tlist\n",
    "\ttitle\t\"t\"\n",
    "\t.dline\t\"f:1-2\"\n",
    "\t.dfile\t\"f.c\"\n",
    "\t.source\t\"inc.s:1-2\"\n",
    "\tend\n",
    "; comment\n",
    "\t(\n",
    "\tldaa\t#((1+2)*3\n",
    "\tldaa\t#999\n",
    "\tdc.b\t\"unterminated\n",
    "))))((((\n",
    "\t\"\n",
    // NULs and control bytes in names, strings and messages
    std::string("\tinclude\t\"ab\0c.s\"\n", 17),
    "\tinclude\t\"\x1b[2J\r.s\"\n",
    "\tfail\t\"\x1b[31m red\r\x1a\"\n",
    std::string("\tfail\t\"nul\0inside\"\n", 19),
    "na\x01me:\tnop\n",
    "\t\x7f\x08op\n",
    "\tdc.b\t\"\x01\x02\x7f\"\n",
};

using vytest::repeat;

// Expressions nested 100,000 levels deep.
std::string deep_piece(std::mt19937& random) {
    const int n = 100000;
    switch (random() % 5) {
    case 0: return "\tldaa\t#" + repeat("(", n) + "1" + repeat(")", n) + "\n";
    case 1: return "\tldaa\t#" + repeat("-", n) + "1\n";
    case 2: return "\tdc.w\t" + repeat("~", n) + "1\n";
    case 3: return "\tdc.b\t" + repeat("high(", n) + "1" + repeat(")", n) + "\n";
    default: return "\tif\t" + repeat("!(", n) + "0\n\tendif\n";
    }
}

// The last line of the file includes the file itself, without a line end.
const char* const self_including_tails[] = {
    "\tinclude\t\"t.s\"",
    "\tinclude\t\"t.s\"\r",
    "\tinclude\t\"t.s\" ; and a comment",
    "s:\tmacro\n\tinclude\t\"t.s\"\n\tendm\n\ts",
};

void mutate(std::string& text, std::mt19937& random) {
    if (text.empty()) return;
    size_t at = random() % text.size();
    switch (random() % 6) {
    case 0: text[at] = static_cast<char>(random() & 0xFF); break;
    case 1: text.insert(at, 1, '\0'); break;
    case 2: text.insert(at, 1, static_cast<char>(random() & 0x1F)); break;
    case 3: text.erase(at, 1 + random() % 8); break;
    case 4: text.insert(at, text.substr(at, 1 + random() % 16)); break;
    case 5: text.insert(at, 1, "#(),\"'\\;:$%*<>"[random() % 14]); break;
    }
}

std::string random_source(std::mt19937& random) {
    std::string text;
    int count = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    if (random() % 50 == 0) text += deep_piece(random);
    int mutations = static_cast<int>(random() % 4);
    for (int i = 0; i < mutations; ++i) mutate(text, random);
    if (random() % 10 == 0) text += self_including_tails[random() % std::size(self_including_tails)];
#ifndef _WIN32
    if (random() % 150 == 0) text += "\tinclude\t\"/dev/zero\"\n";
#endif
    return text;
}

const std::regex assembler_error_line(
    R"(#error ccasm [^\x00-\x08\x0a-\x1f\x7f]*:([0-9]+\t|0 )[^\x00-\x08\x0a-\x1f\x7f]*)");

// Fewer cases under Wine, where every file operation is slow.
// VY_FUZZ_SEED and VY_FUZZ_CASES change the seed and the number of cases.
// Natively the cases of one random stream run in ten parts, each part a
// test of its own, so that the parts run side by side; the fewer cases
// under Wine stay one part. A part takes every tenth case (k, k + 10, ...),
// not a run of them, so that the few long cases (an include read to its
// bound) fall in different parts.
#ifdef _WIN32
constexpr int random_parts = 1;
#else
constexpr int random_parts = 10;
#endif

int random_cases() { return vytest::fuzzcases(400, 100); }

// One case of the stream: every case draws all its numbers, used or not,
// so that case i is the same in every test that walks the stream.
struct RandomCase {
    std::string source;
    ccasm::Options opt;
    bool endless = false;
};

RandomCase random_case(std::mt19937& random) {
    RandomCase c;
    c.source = random_source(random);
    c.opt.listing = random() % 4 == 0;
    c.opt.line_debug = random() % 4 == 0;
    c.opt.old_syntax = random() % 8 == 0;
#ifndef _WIN32
    c.endless = random() % 300 == 0;
#endif
    return c;
}

class RandomSources : public AsmTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AsmTest::SetUp();
        write("inc.s", "\tnop\n\tdc.b\t1\n");
    }

    AsmRun run_case(const RandomCase& c) {
#ifndef _WIN32
        if (c.endless) {
            vytest::EndlessFifo fifo((dir / "endless.s").string(), "\tnop\n\tdc.b\t1,2,3\n");
            return assemble("\tinclude\t\"endless.s\"\n" + c.source, c.opt);
        }
#endif
        return assemble(c.source, c.opt);
    }
};

TEST_P(RandomSources, EndWithOneLineDiagnostics) {
    std::mt19937 random(vytest::fuzzseed(11028));
    const int cases = random_cases();
    int failed = 0, run = 0;
    for (int i = 0; i < cases; ++i) {
        RandomCase c = random_case(random);
        if (i % random_parts != GetParam()) continue;
        ++run;
        AsmRun r = run_case(c);
        SCOPED_TRACE("case " + std::to_string(i) + ":\n" + vy::one_line(c.source.substr(0, 2000)));
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
        EXPECT_EQ(vytest::stray_lines(r.diagnostics, assembler_error_line), "");
        if (r.status == 1) {
            EXPECT_FALSE(r.has_object);
            ++failed;
        }
        if (HasFailure()) break;
    }
    // Most cases fail: every part must reach that outcome, or the test
    // proves little.
    EXPECT_GT(failed, run / 10);
}

// The other outcome is rare (a few cases in a hundred), too rare to ask of
// every part: the stream must reach it, so that the parts test clean
// sources too. The stream is walked up to its first clean case.
TEST_F(RandomSources, StreamReachesACleanSource) {
    std::mt19937 random(vytest::fuzzseed(11028));
    const int cases = random_cases();
    int clean = -1;
    for (int i = 0; i < cases && clean < 0; ++i) {
        RandomCase c = random_case(random);
        // An endless include always fails, and takes long to.
        if (c.endless) continue;
        AsmRun r = run_case(c);
        if (r.status == 0) {
            EXPECT_TRUE(r.has_object);
            clean = i;
        }
    }
    EXPECT_GE(clean, 0) << "no clean source in " << cases << " cases";
}

INSTANTIATE_TEST_SUITE_P(Parts, RandomSources, ::testing::Range(0, random_parts));

}  // namespace
