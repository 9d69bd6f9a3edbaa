// Where runs stop in the debugger's own process, on C programs that cc11
// builds under Wine: steps, step over, finish and go that leave a timer
// interrupt's handler, taken at a line's start and inside the line; and data
// breakpoints on a variable that word accesses overlap at its first byte,
// its last byte and both.
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/tests/stop_programs.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/typed_values.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Where the views stand after a command: the current frame's function and
// line ("end" when there is none).
std::string place() {
    if (!curframe || !curframe->func) return "end";
    return std::string(curframe->func->name) + ":" + std::to_string(curframe->line);
}

uint16_t global(const char* name) {
    LocalRec* rec = findglobal(name);
    return rec ? rdword(static_cast<uint16_t>(rec->value)) : 0xFFFF;
}

class RunStops : public WindowTest {
protected:
    // Commands run one after the other through the frame's command path.
    static void commands(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) docmd(line.c_str(), 1);
        pump();
    }
};

class InterruptSteps : public RunStops {
protected:
    static void SetUpTestSuite() { built = buildcprogram("timer", timerprogram); }
    void SetUp() override {
        ASSERT_TRUE(built) << uidriver::readfile(work() + "\\cc.txt");
        commands({"load " + work() + "\\timer.h11"});
        answered();
    }
    void TearDown() override {
        commands({"del *"});
        answered();
    }
    static bool built;
};

bool InterruptSteps::built;

TEST_F(InterruptSteps, LeavingTheHandlerStopsOnTheLineItInterruptedAtItsStart) {
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"s out of the handler", {"g timer.c:13", "int @0xffe6", "s", "s", "s", "s", "s"}},
        {"so over the handler", {"g timer.c:13", "int @0xffe6", "so"}},
        {"finish in the handler", {"g timer.c:13", "int @0xffe6", "s", "finish"}},
        {"g back to the line's breakpoint", {"b timer.c:13", "g", "int @0xffe6", "g"}},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *"});
        commands(c.lines);
        EXPECT_EQ(place(), "control:13") << c.meaning;
        EXPECT_EQ(global("level"), 1) << c.meaning << ": line 13 has not run";
        EXPECT_EQ(global("ticks"), 1) << c.meaning << ": the handler ran";
    }
    EXPECT_TRUE(answered().empty());
}

TEST_F(InterruptSteps, LeavingTheHandlerRunsOnFromInsideTheLine) {
    // One instruction of line 13 has run when the interrupt is taken.
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
        const char* place;
        uint16_t level;
    };
    const Case cases[] = {
        {"s out of the handler", {"s", "s", "s", "s", "s"}, "control:14", 8},
        {"so over the handler", {"so"}, "control:14", 8},
        {"finish in the handler", {"s", "finish"}, "control:14", 8},
        {"g to a breakpoint at the return address", {"b @HERE", "g"}, "control:13", 1},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *", "g timer.c:13", "si"});
        uint16_t inside = getpc();
        char here[16];
        std::snprintf(here, sizeof here, "b @0x%x", static_cast<unsigned>(inside));
        std::vector<std::string> lines = c.lines;
        if (lines[0] == "b @HERE") lines[0] = here;
        commands({"int @0xffe6"});
        commands(lines);
        EXPECT_EQ(place(), c.place) << c.meaning;
        EXPECT_EQ(global("level"), c.level) << c.meaning;
        EXPECT_EQ(global("ticks"), 1) << c.meaning;
        if (c.level == 1) EXPECT_EQ(getpc(), inside) << c.meaning;
    }
    EXPECT_TRUE(answered().empty());
}

using DataStops = RunStops;

TEST_F(DataStops, DataBreakpointsStopAtEveryWordThatOverlapsTheVariable) {
    ASSERT_TRUE(buildcprogram("overlap", overlapprogram)) << uidriver::readfile(work() + "\\cc.txt");
    commands({"load " + work() + "\\overlap.h11"});
    struct Case {
        const char* event;
        std::vector<std::string> stops;
    };
    const Case cases[] = {
        {"db /T:W w", {"main:7", "main:8", "main:9", "end"}},
        {"db /T:R w", {"main:9", "main:10", "main:11", "end"}},
        {"db w", {"main:7", "main:8", "main:9", "main:9", "main:10", "main:11", "end"}},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *", "g main", c.event});
        std::vector<std::string> stops;
        for (std::size_t i = 0; i < c.stops.size(); ++i) {
            commands({"g"});
            stops.push_back(place());
        }
        EXPECT_EQ(stops, c.stops) << c.event;
    }
    commands({"del *"});
    EXPECT_TRUE(answered().empty());
}

}  // namespace
