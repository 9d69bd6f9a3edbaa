// Interrupts at the edges of functions in the debugger's own process, on a
// C program that cc11 builds under Wine (edgesprogram): the stack window
// and the frame's title after a handler taken at a function's exit point
// (its epilogue line) and at a frameless function's rts; a handler that
// returns into the runtime routine that a line called; and an event whose
// own action raised the interrupt, which the handler's return does not
// trigger again.
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/tests/stop_programs.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/target/typed_values.h"
#include "debugger/views/stack_window.h"
#include "window_fixture.h"

// A namespace of its own: the suites' files are compiled together.
namespace interruptedgewindows {

using namespace windowtest;
using namespace vy;

std::string place() {
    if (!curframe || !curframe->func) return "end";
    return std::string(curframe->func->name) + ":" + std::to_string(curframe->line);
}

// The stack window's lines, newest first.
std::vector<std::string> stacklines() {
    std::vector<std::string> texts;
    const StackList& list = stackentries();
    for (auto e = list.entries.rbegin(); e != list.entries.rend(); ++e) texts.push_back(e->name());
    return texts;
}

class InterruptEdgeWindows : public WindowTest {
protected:
    static void SetUpTestSuite() { built = buildcprogram("edges", edgesprogram); }
    void SetUp() override {
        ASSERT_TRUE(built) << uidriver::readfile(work() + "\\cc.txt");
        commands({"load " + work() + "\\edges.h11", "wstack"});
        answered();
    }
    void TearDown() override {
        commands({"del *"});
        CreateStackWindow(0);
        pump();
        answered();
    }
    static void commands(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) docmd(line.c_str(), 1);
        pump();
    }
    // The command again until the handler has run and been left.
    static void leaveby(const char* command) {
        for (int i = 0; i < 30 && (globalword("ticks") == 0 || place().rfind("timer:", 0) == 0); ++i)
            commands({command});
    }
    static inline bool built = false;
};

TEST_F(InterruptEdgeWindows, AHandlerTakenAtAFunctionsExitLeavesItOffTheStack) {
    // Stopped on work's return line (its epilogue) or bump's closing brace
    // (its rts), the interrupt raised, the handler left: the function has
    // returned, and its caller's next line is where the run stands.
    struct Case {
        const char* meaning;
        const char* at;
        const char* leave;
        const char* place;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"work's epilogue, s", "edges.c:19", "s", "main:27", {"main"}},
        {"work's epilogue, so", "edges.c:19", "so", "main:27", {"main"}},
        {"work's epilogue, g to a breakpoint", "edges.c:19", "g", "main:27", {"main"}},
        {"bump's rts, s", "edges.c:12", "s", "work:18", {"work", "main"}},
        {"bump's rts, so", "edges.c:12", "so", "work:18", {"work", "main"}},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *", std::string("g ") + c.at, "b edges.c:27", "b edges.c:18", "int @0xffe6"});
        leaveby(c.leave);
        EXPECT_EQ(place(), c.place) << c.meaning;
        EXPECT_EQ(globalword("ticks"), 1) << c.meaning;
        EXPECT_EQ(stacklines(), c.stack) << c.meaning;
        std::string line = std::string(c.place).substr(std::string(c.place).find(':') + 1);
        EXPECT_NE(uidriver::textof(frame()).find(c.stack.front() + "():edges.c:" + line + " "), std::string::npos)
            << c.meaning << ": the title names the place";
    }
    EXPECT_TRUE(answered().empty());
}

TEST_F(InterruptEdgeWindows, AHandlerThatReturnsIntoARuntimeRoutineGoesOnWithItsLine) {
    // c_imul, called by line 16: stopped at its second instruction.
    SymRec* imul = vy::rensym("c_imul");
    ASSERT_NE(imul, nullptr);
    char inside[32];
    std::snprintf(inside, sizeof inside, "g @0x%x", static_cast<unsigned>(imul->value + 2));
    struct Case {
        const char* meaning;
        const char* leave;
        const char* place;
    };
    const Case cases[] = {
        {"s out of the handler", "s", "work:17"},
        {"so over the handler", "so", "work:17"},
        {"g to a breakpoint", "g", "work:18"},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *", inside, "b edges.c:18", "int @0xffe6"});
        leaveby(c.leave);
        EXPECT_EQ(place(), c.place) << c.meaning;
        EXPECT_FALSE(InstrMode) << c.meaning << ": steps go on by lines";
        EXPECT_EQ(stacklines(), (std::vector<std::string>{"work", "main"})) << c.meaning;
    }
    EXPECT_TRUE(answered().empty());
}

TEST_F(InterruptEdgeWindows, AnEventsOwnInterruptDoesNotTriggerItAgain) {
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
        const char* place;
    };
    const Case cases[] = {
        {"a watchpoint whose action raises the interrupt", {"w edges.c:18 {int @0xffe6}", "g"}, "end"},
        {"a breakpoint, then g from it", {"b edges.c:18 {int @0xffe6}", "g", "g"}, "end"},
    };
    for (const Case& c : cases) {
        // A handler run for the third time stops at its line 5: the run
        // that triggers its event again and again ends there.
        commands({"reset", "del *", "b /C:3 edges.c:5"});
        commands(c.lines);
        EXPECT_EQ(place(), c.place) << c.meaning;
        EXPECT_EQ(globalword("ticks"), 1) << c.meaning << ": the handler ran once";
        EXPECT_EQ(globalword("level"), 16) << c.meaning << ": main ended";
    }
    EXPECT_TRUE(answered().empty());
}

}  // namespace interruptedgewindows
