// What run control asks of the views on a C program that cc11 builds, in
// the engine itself: how often the followers of the target (the plug-in,
// the data memory, variables and monitors windows, the kernel library) are
// refreshed by the commands that pass over calls, and the instruction mode
// and disassembly pane that a run leaving C code, or a load that leaves the
// PC outside it, ends in.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/run_control.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/loader.h"
#include "debugger/target/services.h"
#include "calls_program.h"
#include "engine_fixture.h"

namespace vy {
namespace {

class CompiledViews : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        write("f.c", callsprogram);
        std::string cc11 = "'" + std::string(VY_BIN_DIR) + "/cc11' -x -link -o p.h11 f.c >cc.txt 2>&1";
        ASSERT_EQ(std::system(cc11.c_str()), 0) << read("cc.txt");
        run("load p.h11\n");
        ASSERT_FALSE(LoadFailed);
        headless.runbound = 1000000;   // a run that went on for ever stops
    }

    // The refreshes of the followers that the commands made.
    int refreshes(const std::string& lines) {
        headless.viewcalls.clear();
        run(lines);
        return static_cast<int>(std::count(headless.viewcalls.begin(), headless.viewcalls.end(), "UpdateVarsWindows"));
    }
};

TEST_F(CompiledViews, AStepOverACallIsOneStepForTheFollowers) {
    run("g f.c:15\n");
    // The views follow a step over a call, and finish, as they follow a
    // free run: once, at its end, whatever lines it passed.
    EXPECT_EQ(refreshes("so\n"), 1);
    run("g f.c:5\n");
    EXPECT_EQ(refreshes("finish\n"), 1);
    // Each of several steps over calls is one step.
    run("reset\ng f.c:13\n");
    EXPECT_EQ(refreshes("so 3\n"), 3);
    // Line steps refresh them at every line they reach: into add and along
    // its lines (the header, then s = a + b;).
    run("reset\ng f.c:15\n");
    EXPECT_EQ(refreshes("s 2\n"), 2);
}

TEST_F(CompiledViews, LeavingCCodeEndsInInstructionModeWithThePane) {
    // The load leaves the PC in the start-up code: instruction mode, and
    // the pane that the views show it in.
    EXPECT_TRUE(InstrMode);
    EXPECT_TRUE(runpos.asmmode);
    EXPECT_TRUE(headless.asmpane);
    for (const char* commands : {"g\n", "g f.c:16\ns\n", "g f.c:16\nso\n", "g f.c:14\nfinish\n"}) {
        SCOPED_TRACE(commands);
        run("reset\n");
        headless.asmpane = false;
        headless.polls = 0;
        run(commands);
        EXPECT_EQ(topframe, nullptr);
        EXPECT_TRUE(InstrMode);
        EXPECT_TRUE(runpos.asmmode);
        EXPECT_TRUE(headless.asmpane);
        EXPECT_FALSE(running());
        // The end of main stopped the run, not the bound: a poll an
        // instruction.
        EXPECT_LT(headless.polls, 10000u);
    }
    // A loop of the language after such a run is not stopped by it.
    std::string shown = run("reset\ng\nu .n = 0\nwhile (.n < 3) u .n = .n + 1\nx .n\n");
    EXPECT_NE(shown.find(".n = 3"), std::string::npos) << shown;
}

TEST_F(CompiledViews, AStepAfterTheEndStaysInInstructionMode) {
    // Past main's end no source line comes: each of s, so and finish is
    // one instruction (a poll or two, not the bound's million) and leaves
    // the debugger in instruction mode with its pane.
    run("g\n");
    for (const char* command : {"s\n", "so\n", "finish\n"}) {
        SCOPED_TRACE(command);
        headless.asmpane = false;
        headless.polls = 0;
        run(command);
        EXPECT_TRUE(InstrMode);
        EXPECT_TRUE(runpos.asmmode);
        EXPECT_TRUE(headless.asmpane);
        EXPECT_LT(headless.polls, 10u);
    }
}

}  // namespace
}  // namespace vy
