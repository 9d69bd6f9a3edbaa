// Source-trace replay on a recursive C program built by cc11 -x -link and
// run in the engine: the state an entry puts back is the state that a
// second, untraced run of the same program shows after the same number of
// line steps; the stack of each entry is the stack command's printout at
// that step, and quitting gives the live state back.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/engine/call_stack.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/source_trace.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/tests/recursive_program.h"

namespace vy {
namespace {

// What a line step leaves: the registers, the cycle count and the
// innermost frame's function.
struct StepState {
    RegImage regs{};
    uint32_t time = 0;
    std::string function;
    bool operator==(const StepState& o) const {
        return regs.a == o.regs.a && regs.b == o.regs.b && regs.cc == o.regs.cc && regs.x == o.regs.x &&
               regs.y == o.regs.y && regs.sp == o.regs.sp && regs.pc == o.regs.pc && time == o.time &&
               function == o.function;
    }
};

std::ostream& operator<<(std::ostream& out, const StepState& s) {
    return out << "pc " << s.regs.pc << " d " << (s.regs.a * 256 + s.regs.b) << " sp " << s.regs.sp << " time "
               << s.time << " " << s.function;
}

StepState now() {
    StepState s;
    regsave(&s.regs);
    s.time = *timeptr;
    if (topframe && topframe->func) s.function = topframe->func->name;
    return s;
}

// The line steps from main's first line before the program has ended.
constexpr int STEPS = 11;

class CompiledTrace : public EngineTest {
protected:
    static void SetUpTestSuite() {
        dir = sourcefolder("vyr-trace-", {{"fact.c", recursiveprogram}});
        built = shell(dir, bin("cc11") + " -x -link -o prog.h11 fact.c") == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadbuilt(dir, built));
    }
    void TearDown() override {
        trcfree();
        trcsetmax(0);
        sourcetrace.stackinfo = sourcetrace.monitorinfo = false;
        EngineTest::TearDown();
    }

    // From a fresh load to main's first line with the cycle count at 0.
    void tomain() {
        ASSERT_NO_FATAL_FAILURE(loadbuilt(dir, built));
        run("b main()\ng\ndel *\nx $time = 0\n");
    }

    static inline std::filesystem::path dir;
    static inline bool built = false;
};

TEST_F(CompiledTrace, EachEntryPutsBackTheStateOfAnUntracedRunAtThatStep) {
    // The untraced run: the state after each of STEPS line steps.
    ASSERT_NO_FATAL_FAILURE(tomain());
    std::vector<StepState> untraced{now()};
    for (int i = 0; i < STEPS; ++i) {
        run("step\n");
        untraced.push_back(now());
    }

    // The traced run: the entries each step made (a step into a function
    // makes two, its start and its first line at one address).
    ASSERT_NO_FATAL_FAILURE(tomain());
    sourcetrace.stackinfo = true;
    trcstart(0);
    ASSERT_EQ(trccount(), 1u);
    std::vector<StepState> expected{untraced[0]};
    std::vector<std::vector<std::string>> stacks{{}};
    for (int i = 1; i <= STEPS; ++i) {
        uint32_t before = trccount();
        run("step\n");
        shown();
        prstack();
        std::vector<std::string> stack;
        std::string printed = shown();
        for (std::size_t at = 0, end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1)
            stack.push_back(printed.substr(at, end - at));
        for (uint32_t n = before; n < trccount(); ++n) {
            expected.push_back(untraced[static_cast<std::size_t>(i)]);
            stacks.push_back(stack);
        }
    }
    trcstop();
    ASSERT_EQ(trccount(), expected.size());
    ASSERT_GT(trccount(), 10u);
    StepState live = now();

    trcsave();
    TraceEntry* cursor = sourcetrace.head;
    trcshow(cursor);
    EXPECT_EQ(now(), expected[0]);
    for (std::size_t k = 1; k < expected.size(); ++k) {
        ASSERT_EQ(trcnext(&cursor), 1);
        trcshow(cursor);
        EXPECT_EQ(now(), expected[k]) << "after " << k << " nexts";
        // The stack window shows the stack of the step, as the stack
        // command printed it (functions named with '.' aside).
        std::vector<std::string> shownstack;
        for (const std::string& line : headless.tracestack)
            if (line[0] != '.') shownstack.push_back(line);
        EXPECT_EQ(shownstack, stacks[k]) << "after " << k << " nexts";
    }
    EXPECT_EQ(trcnext(&cursor), 0);
    for (std::size_t k = expected.size() - 1; k-- > 0;) {
        ASSERT_EQ(trcprev(&cursor), 1);
        trcshow(cursor);
        EXPECT_EQ(now(), expected[k]) << "back at " << k + 1;
    }
    EXPECT_EQ(trcprev(&cursor), 0);

    trcquit();
    EXPECT_EQ(now(), live);
    EXPECT_EQ(now(), untraced[STEPS]);
}

TEST_F(CompiledTrace, AMonitorOnAGlobalShowsTheValueRecordedAtEachEntry) {
    ASSERT_NO_FATAL_FAILURE(tomain());
    run("monit depth\n");
    trcstart(0);
    std::vector<std::string> values{"0"};
    for (int i = 0; i < 6; ++i) {
        uint32_t before = trccount();
        run("step\n");
        std::string printed = run("x depth\n");   // "    depth = 1\n"
        std::size_t at = printed.rfind("= ");
        ASSERT_NE(at, std::string::npos) << printed;
        for (uint32_t n = before; n < trccount(); ++n) values.push_back(printed.substr(at + 2, printed.find('\n', at) - at - 2));
    }
    trcstop();
    ASSERT_TRUE(std::find(values.begin(), values.end(), "1") != values.end());
    MonitorRecord* live = monitors;
    trcsave();
    sourcetrace.monitorinfo = true;
    TraceEntry* cursor = sourcetrace.head;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) ASSERT_EQ(trcnext(&cursor), 1);
        else trcmonit(cursor);
        ASSERT_NE(monitors, nullptr);
        EXPECT_EQ(monitors->value, "(1) depth = " + values[k]) << k;
    }
    trcquit();
    EXPECT_EQ(monitors, live);
    rmmonit(-1);
}

// A load right after Quit, and a load during replay, use nothing freed.
TEST_F(CompiledTrace, ALoadAfterOrDuringReplayUsesNothingFreed) {
    std::filesystem::copy_file(dir / "prog.h11", "prog.h11");
    for (bool quitfirst : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(tomain());
        trcstart(0);
        run("step\nstep\nstep\nstep\n");
        trcstop();
        trcsave();
        TraceEntry* cursor = sourcetrace.head;
        trclast(&cursor);
        trcshow(cursor);
        if (quitfirst) trcquit();
        EXPECT_EQ(run("load prog.h11\n").find("#error"), std::string::npos);
        EXPECT_FALSE(trcreplaying());
        EXPECT_EQ(trccount(), 0u);
        EXPECT_NE(run("b main()\ng\nstack\n").find("\nmain()\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace vy
