// Interrupts taken at the edges of functions, in the engine itself, on C
// programs that cc11 builds (edgesprogram and tailprogram, stop_programs.h):
// at every instruction of a framed function (its entry sequence, its body,
// its exit point), of a frameless one, of the runtime routine that a line
// calls, of a call's argument set-up and of a last line that runs on after
// a runtime call, the handler left by s, so, finish, g to a breakpoint, and
// a free run whose interrupt a watchpoint's action raised. What the run
// shows after it (the frames with their functions, lines and argument
// values, where it stopped) is what the run without the interrupt shows, by
// the rules of a handler's return: the return to a line's start stops
// there, the line not run; a return inside a line runs on to the next line
// start, as after any call (finish too, in whatever function that line
// is); a breakpoint is passed over only where the run resumed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/run_control.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "debugger/target/tools/sim_run.h"
#include "debugger/target/typed_values.h"
#include "engine_fixture.h"
#include "stop_programs.h"

namespace vy {
namespace {

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// The function whose frames must show the arguments main passed.
const char* argued = "work";

// Where a run stands: the PC, every frame (function, argument values, file
// and line) and the global that the program computes. Wherever the argued
// function has a frame and the PC lies in C code, its arguments are those
// main passed, read from the registers before its set-up point and from
// its frame after it.
std::string place() {
    std::string text = "pc " + hex(getpc());
    for (const FrameNode* f = topframe; f; f = f->next) {
        std::string frame = simrun::frametext(f);
        if (std::string(f->func->name) == argued && insource(getpc()))
            EXPECT_EQ(frame.rfind(std::string(argued) + "(a = 3, b = 4) ", 0), 0u) << frame;
        text += " | " + frame;
    }
    return text + " | level " + std::to_string(globalword("level"));
}

bool inhandler() { return curframe && curframe->func && std::string(curframe->func->name) == "timer"; }

// The instructions of a function (or routine) from its first to its rts.
std::vector<uint16_t> instructions(uint16_t start) {
    std::vector<uint16_t> at;
    for (uint16_t a = start; at.size() < 64;) {
        at.push_back(a);
        std::string text;
        uint16_t length = decinstr(a, DEC_TEXT, &text);
        if (length == NOINSTR || text.rfind("rts", 0) == 0) break;
        a = static_cast<uint16_t>(a + length);
    }
    return at;
}

// The instructions of a source line, from its start to the next line's.
std::vector<uint16_t> lineinstructions(const char* file, uint32_t line) {
    std::vector<uint16_t> at;
    int32_t from = lineaddr(file, line, ANYCOLUMN), to = lineaddr(file, line + 1, ANYCOLUMN);
    for (int32_t a = from; from > 0 && a < to;) {
        at.push_back(static_cast<uint16_t>(a));
        uint16_t length = decinstr(static_cast<uint16_t>(a), DEC_TEXT, nullptr);
        if (length == NOINSTR) break;
        a += length;
    }
    return at;
}

// Every instruction that the run executes from the start of a line to the
// start of the next (the functions and routines it calls), once each, with
// the number of times the run arrives at each.
std::vector<uint16_t> executedinstructions(const char* file, uint32_t line, std::map<uint16_t, int>& arrivals) {
    std::vector<uint16_t> at;
    int32_t from = lineaddr(file, line, ANYCOLUMN), to = lineaddr(file, line + 1, ANYCOLUMN);
    if (from <= 0 || to <= 0) return at;
    docmd(("g @" + hex(static_cast<uint16_t>(from))).c_str(), 1);
    for (int i = 0; i < 1000 && getpc() != to; ++i) {
        if (arrivals[getpc()]++ == 0) at.push_back(getpc());
        docmd("si", 1);
    }
    return at;
}

// The entries at an address start a line: a line step ends there.
bool startsline(uint16_t address) {
    DebugEntry* e = entryat(address);
    return e && (reckind(e, DBG_LINE) || reckind(e, DBG_FUNCSTART));
}

// A handler's return to the address stops there, the line not run (a
// function's exit there is made before any interrupt is taken).
bool linestart(uint16_t address) { return startsline(address) && !reckind(entryat(address), DBG_EXIT); }

class InterruptEdges : public EngineTest {
protected:
    // The programs built once for the suite, in a folder of its own: the
    // edges program as p.h11 (from f.c), the tail program as t.h11 (t.c),
    // the nest program as n.h11 (n.c).
    static void SetUpTestSuite() {
        dir = std::filesystem::temp_directory_path() / ("vyr-edges-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "f.c", std::ios::binary) << edgesprogram;
        std::ofstream(dir / "t.c", std::ios::binary) << tailprogram;
        std::ofstream(dir / "n.c", std::ios::binary) << nestprogram;
        std::string cc11 = "cd '" + dir.string() + "' && '" + std::string(VY_BIN_DIR) + "/cc11' -x -link -o ";
        built = std::system((cc11 + "p.h11 f.c >cc.txt 2>&1").c_str()) == 0 &&
                std::system((cc11 + "t.h11 t.c >>cc.txt 2>&1").c_str()) == 0 &&
                std::system((cc11 + "n.h11 n.c >>cc.txt 2>&1").c_str()) == 0;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(built) << "cc11 failed: see " << (dir / "cc.txt").string();
        std::filesystem::copy_file(dir / "p.h11", "p.h11");
        std::filesystem::copy_file(dir / "t.h11", "t.h11");
        std::filesystem::copy_file(dir / "n.h11", "n.h11");
        argued = "work";
        from.clear();
        arrivals.clear();
        run("load p.h11\n");
        ASSERT_FALSE(LoadFailed);
        headless.runbound = 100000;   // a run that went on for ever stops
    }
    static inline std::filesystem::path dir;
    static inline bool built = false;
    // Where the runs of a walk start before they go to the address (a
    // routine that main's entry calls too is walked in the line's call),
    // and how often the run from there arrives at an address that it
    // reaches more than once.
    static inline std::string from;
    static inline std::map<uint16_t, int> arrivals;

    // Each line as a command file's line: a run that meets the bound stops
    // that line alone.
    static void commands(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) {
            docmd(line.c_str(), 1);
            endofline();
        }
    }
    // A run from the start, stopped at an address; a line whose code
    // starts at a function's entry waits there for the next step, which
    // runs nothing: it is taken, so that the line at the address is the
    // next to run, as a handler's return there finds it.
    static void stopat(uint16_t address, bool takewaiting) {
        commands({"reset", "del *"});
        if (!from.empty()) commands({"g " + from});
        commands({"g @" + hex(address)});
        if (takewaiting && runpos.linewaits) commands({"s"});
    }
    // The same command until the handler has run and been left (a stop
    // may come first, before the interrupt is taken: a step that makes a
    // function's exit takes none).
    static void leaveby(const char* command) {
        for (int i = 0; i < 30 && (globalword("ticks") == 0 || inhandler()); ++i) commands({command});
    }
    static void walk(const std::vector<uint16_t>& addresses, const char* file, uint32_t firstbreak,
                     uint32_t secondbreak);
};

// What the run without the interrupt shows at each stop that the
// interrupted runs are held to.
struct Reference {
    std::string waiting;   // stopped at the address, its line next
    std::string nextline;  // the first line start that the run reaches
    std::string over;      // the same at the depth of the address or out of it
    std::string go;        // g to the two breakpoints
};

// The interrupt taken at each address, the handler left by s, so, finish
// (which stops at the first line start, in whatever function), g to the
// breakpoints on the two lines, and a watchpoint's own interrupt in a free
// run: each stops where the run without the interrupt stops.
void InterruptEdges::walk(const std::vector<uint16_t>& addresses, const char* file, uint32_t firstbreak,
                          uint32_t secondbreak) {
    static std::string breaks[2];
    breaks[0] = "b " + std::string(file) + ":" + std::to_string(firstbreak);
    breaks[1] = "b " + std::string(file) + ":" + std::to_string(secondbreak);
    int32_t breakat = lineaddr(file, firstbreak, ANYCOLUMN);
    for (uint16_t x : addresses) {
        SCOPED_TRACE("interrupt at " + hex(x));
        Reference ref;
        stopat(x, true);
        ref.waiting = place();
        uint32_t depth = framedepth();
        bool online = false;
        for (int i = 0; i < 200 && ref.over.empty(); ++i) {
            commands({"si"});
            if (!startsline(getpc())) continue;
            if (!online) ref.nextline = place();
            online = true;
            if (framedepth() <= depth) ref.over = place();
        }
        stopat(x, false);
        commands({breaks[0], breaks[1], "g"});
        ref.go = place();
        if (linestart(x)) ref.nextline = ref.over = ref.waiting;
        if (linestart(x) && x == breakat) ref.go = ref.waiting;

        struct Leaving {
            const char* how;
            const std::string& expected;
            void (*leave)();
        };
        const Leaving cases[] = {
            {"s", ref.nextline, [] { leaveby("s"); }},
            {"so", ref.over, [] { leaveby("so"); }},
            {"finish", ref.nextline,
             [] {
                 for (int i = 0; i < 5 && !inhandler(); ++i) commands({"s"});
                 commands({"finish"});
             }},
            {"g to a breakpoint", ref.go,
             [] {
                 commands({breaks[0], breaks[1]});
                 leaveby("g");
             }},
        };
        for (const Leaving& c : cases) {
            stopat(x, false);
            commands({"int @0xffe6"});
            c.leave();
            EXPECT_EQ(place(), c.expected) << c.how;
            EXPECT_EQ(globalword("ticks"), 1) << c.how << ": the handler ran once";
            EXPECT_FALSE(InstrMode) << c.how << ": on a source line";
        }
        // The free run meets a watchpoint at the address that raises the
        // interrupt; its return there does not trigger the watchpoint again
        // (each arrival at the address does).
        commands({"reset", "del *"});
        if (!from.empty()) commands({"g " + from});
        commands({"w @" + hex(x) + " {int @0xffe6}", breaks[0], breaks[1], "g"});
        for (int i = 0; i < 3 && globalword("ticks") == 0; ++i) commands({"g"});
        EXPECT_EQ(place(), ref.go) << "a watchpoint's interrupt";
        int times = arrivals.count(x) ? arrivals[x] : 1;
        EXPECT_EQ(globalword("ticks"), times) << "a watchpoint's interrupt: the handler ran at each arrival";
    }
}

TEST_F(InterruptEdges, AnInterruptAtEveryInstructionOfAFunctionLeavesItsFramesAsTheyWere) {
    FuncRec* work = findfunc("work");
    FuncRec* bump = findfunc("bump");
    SymRec* imul = rensym("c_imul");
    ASSERT_TRUE(work && work->start && bump && bump->start && imul);
    std::vector<uint16_t> addresses;
    for (uint16_t start : {static_cast<uint16_t>(work->start->addr), static_cast<uint16_t>(bump->start->addr),
                           static_cast<uint16_t>(imul->value)})
        for (uint16_t a : instructions(start)) addresses.push_back(a);
    // main's call of work: the arguments set up, then the call.
    for (uint16_t a : lineinstructions("f.c", 26)) addresses.push_back(a);
    ASSERT_GT(addresses.size(), 40u);
    walk(addresses, "f.c", 18, 27);
}

TEST_F(InterruptEdges, AnInterruptInAFunctionsLastLineRunsOnToTheNextLineStartWhenItsHandlerReturns) {
    // lmix's only line calls c_lmul and adds after it before its exit
    // point: a handler that returns inside the line runs on, out of lmix,
    // to main's next line (it stopped at lmix's exit point).
    run("load t.h11\n");
    ASSERT_FALSE(LoadFailed);
    argued = "lmix";
    std::vector<uint16_t> addresses = executedinstructions("t.c", 18, arrivals);
    from = "t.c:16";   // after main's entry, which calls the frame routine too
    ASSERT_GT(addresses.size(), 60u);
    walk(addresses, "t.c", 11, 19);
}

TEST_F(InterruptEdges, AnEventsOwnInterruptDoesNotTriggerItAgainWhenItsHandlerReturns) {
    int32_t line18 = lineaddr("f.c", 18, ANYCOLUMN);
    ASSERT_GT(line18, 0);
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
        const char* stop;   // the function and line where the last command stopped; "" past main's end
        uint16_t ticks;
    };
    const Case cases[] = {
        // Its return to line 18 would trigger it again, and raise the
        // interrupt again, for ever.
        {"a watchpoint on a line", {"w f.c:18 {int @0xffe6}", "g"}, "", 1},
        {"a watchpoint at an address", {"w @" + hex(static_cast<uint16_t>(line18)) + " {int @0xffe6}", "g"}, "", 1},
        // The run stops at the breakpoint; the next resumes there, takes
        // the interrupt, and goes on past the breakpoint's line.
        {"a breakpoint, then g from it", {"b f.c:18 {int @0xffe6}", "g"}, "work:18", 0},
        {"a breakpoint, then g from it", {"b f.c:18 {int @0xffe6}", "g", "g"}, "", 1},
        // Another event at the place triggers when the handler returns.
        {"a breakpoint beside the watchpoint",
         {"w f.c:18 {int @0xffe6}", "b @" + hex(static_cast<uint16_t>(line18)), "g"}, "work:18", 1},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *"});
        for (const std::string& line : c.lines) commands({line});
        std::string stop = curframe ? std::string(curframe->func->name) + ":" + std::to_string(curframe->line) : "";
        EXPECT_EQ(stop, c.stop) << c.meaning;
        EXPECT_EQ(globalword("ticks"), c.ticks) << c.meaning;
        EXPECT_LT(headless.sincestop, headless.runbound) << c.meaning << ": the run ended by itself";
        if (!*c.stop) EXPECT_EQ(globalword("level"), 16) << c.meaning;
    }
}

TEST_F(InterruptEdges, EventsOwnInterruptsTakenInsideOrBesideOthersDoNotTriggerThemAgain) {
    run("load n.h11\n");
    ASSERT_FALSE(LoadFailed);
    auto at = [](int line) { return hex(static_cast<uint16_t>(lineaddr("n.c", line, ANYCOLUMN))); };
    ASSERT_NE(at(22), "0x0");
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
        uint16_t rtis, ticks;
    };
    const Case cases[] = {
        // The loop's line raises the real-time interrupt; a line of its
        // handler raises the timer's, taken inside it. Each return lands
        // where its own event triggered.
        {"a handler's line raises one inside the loop's", {"w n.c:22 {int @0xfff0}", "w n.c:9 {int @0xffe6}", "g"}, 3,
         3},
        {"the same, the events at addresses", {"w @" + at(22) + " {int @0xfff0}", "w @" + at(9) + " {int @0xffe6}", "g"},
         3, 3},
        // One action raises two: the second is taken inside the first's
        // handler, which enables interrupts.
        {"one action raises one taken inside the other", {"w n.c:22 {int @0xfff0; int @0xffe6}", "g"}, 3, 3},
        // One action raises two that its line takes one after the other:
        // the first one's return is not the last.
        {"one action raises two taken one after the other", {"w n.c:22 {int @0xffe6; int @0xffe4}", "g"}, 0, 6},
        // A timer raised by hand, taken inside the handler of the loop's
        // event: that handler's return is still no new arrival.
        {"one raised by hand inside the handler",
         {"w n.c:22 {int @0xfff0}", "b n.c:9", "g", "del 2", "int @0xffe6", "g"}, 3, 1},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *"});
        for (const std::string& line : c.lines) commands({line});
        EXPECT_EQ(curframe, nullptr) << c.meaning << ": the run went past main's end";
        EXPECT_LT(headless.sincestop, headless.runbound) << c.meaning << ": the run ended by itself";
        EXPECT_EQ(globalword("level"), 3) << c.meaning;
        EXPECT_EQ(globalword("rtis"), c.rtis) << c.meaning;
        EXPECT_EQ(globalword("ticks"), c.ticks) << c.meaning;
    }
}

TEST_F(InterruptEdges, AnInterruptInTheRuntimeRoutineOfALineLeavesTheCommandToEndAsItWould) {
    // A watchpoint inside c_imul (called by line 16) raises the interrupt
    // as a timer would; the handler returns into the routine, part of the
    // line, and the command ends where it ends without the interrupt.
    SymRec* imul = rensym("c_imul");
    ASSERT_NE(imul, nullptr);
    std::string inside = "w @" + hex(static_cast<uint16_t>(imul->value + 2)) + " {int @0xffe6}";
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
        const char* stop;
    };
    const Case cases[] = {
        {"so over the call of work", {"g f.c:26", inside, "so"}, "main:27"},
        {"finish from line 16", {"g f.c:16", inside, "finish"}, "main:27"},
        {"g to a breakpoint", {"g f.c:16", inside, "b f.c:18", "g"}, "work:18"},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *"});
        for (const std::string& line : c.lines) commands({line});
        std::string stop = curframe ? std::string(curframe->func->name) + ":" + std::to_string(curframe->line) : "";
        EXPECT_EQ(stop, c.stop) << c.meaning;
        EXPECT_EQ(globalword("ticks"), 1) << c.meaning;
        EXPECT_FALSE(InstrMode) << c.meaning << ": steps go on by lines";
    }
}

TEST_F(InterruptEdges, AResetClearsAPendingInterrupt) {
    // cli on line 25 lets a pending interrupt in: its handler counts ticks.
    struct Case {
        const char* meaning;
        std::vector<std::string> lines;
        uint16_t ticks;
    };
    const Case cases[] = {
        {"raised, then reset", {"int @0xffe6", "reset", "g f.c:27"}, 0},
        {"reset, then raised", {"reset", "int @0xffe6", "g f.c:27"}, 1},
        {"raised, reset, stepped", {"int @0xffe6", "reset", "si", "g f.c:27"}, 0},
    };
    for (const Case& c : cases) {
        commands({"reset", "del *", "g f.c:26"});
        for (const std::string& line : c.lines) commands({line});
        EXPECT_EQ(globalword("ticks"), c.ticks) << c.meaning;
    }
}

TEST_F(InterruptEdges, TheDisassemblyNamesAStaticFunctionAsTheDebugTablesDo) {
    // bump has no symbol: its name is the debug tables'. The call on line
    // 17, and calls written at 0x0100 to bump and into it.
    FuncRec* bump = findfunc("bump");
    int32_t line17 = lineaddr("f.c", 17, ANYCOLUMN);
    ASSERT_TRUE(bump && bump->start && line17 > 0);
    uint16_t start = static_cast<uint16_t>(bump->start->addr);
    auto disassembled = [](uint16_t address) {
        std::string text;
        decinstr(address, DEC_TEXT, &text);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(disassembled(static_cast<uint16_t>(line17)), "bsr   bump");
    struct Case {
        uint16_t callee;
        const char* text;
    };
    const Case cases[] = {{start, "jsr   bump"}, {static_cast<uint16_t>(start + 3), "jsr   bump+3"}};
    for (const Case& c : cases) {
        wrbyte(0x0100, 0xBD);
        wrword(0x0101, c.callee);
        EXPECT_EQ(disassembled(0x0100), c.text);
    }
}

}  // namespace
}  // namespace vy
