// Events and alarms at work: a program assembled with ccasm is stepped one
// instruction at a time, each step checked as the run loop checks it (the
// per-instruction check of a line step, then the check at the line it
// reached).
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "debugger/engine/alarms.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/location.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/evaluator.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "debugger/target/watch.h"
#include "engine_fixture.h"

namespace vy {
namespace {

// The loop: 8000 ldaa #1 (line 4), 8002 staa cnt (5), 8005 ldab cnt (6),
// 8008 inc wide (7), 800b bra _main (8); cnt at 0x100, wide at 0x101.
const char* const loop =
    "\txdef\t_main\n"
    "\tswitch\t.text\n"
    "\torg\t$8000\n"
    "_main:\tldaa\t#1\n"
    "\tstaa\tcnt\n"
    "\tldab\tcnt\n"
    "\tinc\twide\n"
    "\tbra\t_main\n"
    "\tswitch\t.data\n"
    "\torg\t$0100\n"
    "cnt:\tds.b\t1\n"
    "wide:\tds.w\t1\n";

class Events : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(assemble("p", loop));
        regs = RegImage{};
        setpc(0x8000);
        regs.sp = 0x00FF;
        shown();
    }
    void TearDown() override {
        SetRunState(0, 0);
        EngineTest::TearDown();
    }

    // The last line at or before the PC, where a line step that a hit ended
    // stands.
    static DebugEntry* lastline(uint16_t pc) {
        DebugEntry* found = nullptr;
        for (DebugEntry* e = debuglist; e && e->addr <= pc; e = e->next)
            if (e->kind == DBG_LINE || e->kind == DBG_FUNCSTART) found = e;
        return found;
    }

    // One instruction as a line step makes it: the data hit cleared before
    // it, the per-instruction check after it, and when that found an event
    // or the PC reached a line, the check that ends the step.
    Event* step() {
        datahit = nullptr;
        decinstr(getpc(), DEC_EXEC, nullptr);
        Event* found = chkevents(nullptr, nullptr, 1);
        DebugEntry* line = found ? lastline(getpc()) : lineexact(getpc());
        if (!found && !line) return nullptr;
        return chkevents(line, nullptr, 0);
    }

    // Steps until an event that stops the run (not a watchpoint): the PCs at
    // which it stopped, at most `stops` of them, within `limit` steps.
    std::vector<uint16_t> run(int stops, int limit = 200) {
        std::vector<uint16_t> at;
        for (int i = 0; i < limit && static_cast<int>(at.size()) < stops; ++i) {
            Event* e = step();
            if (e && !e->watch) at.push_back(getpc());
        }
        return at;
    }

    std::string list() { return EngineTest::run("b\n"); }
};

TEST_F(Events, NumbersAreTheSmallestFree) {
    EXPECT_EQ(EngineTest::run("b @0x8000\nb @0x8002\nb @0x8004\ndel 2\nb @0x8006\nb\n"),
              "b @0x8000\n(1)   at absolute address: 0x8000 (user) (count = 1, left = 1) (on)\n"
              "b @0x8002\n(2)   at absolute address: 0x8002 (user) (count = 1, left = 1) (on)\n"
              "b @0x8004\n(3)   at absolute address: 0x8004 (user) (count = 1, left = 1) (on)\n"
              "del 2\n"
              "b @0x8006\n(2)   at absolute address: 0x8006 (user) (count = 1, left = 1) (on)\n"
              "b\n"
              "(1)    at absolute address: 0x8000 (user) (count = 1, left = 1) (on)\n"
              "(2)    at absolute address: 0x8006 (user) (count = 1, left = 1) (on)\n"
              "(3)    at absolute address: 0x8004 (user) (count = 1, left = 1) (on)\n");
    EXPECT_EQ(GetLastBkptNum(), 2);
}

TEST_F(Events, ACountStopsOnEveryCountthHit) {
    // The address begins a line: the per-instruction check and the check
    // at the line both see the hit, which counts once.
    EngineTest::run("b /C:3 @0x8005\n");
    std::vector<uint16_t> at = run(2, 500);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(rdbyte(0x101), 5);   // inc wide ran five times before the sixth hit
    EXPECT_EQ(list(), "b\n(1)    at absolute address: 0x8005 (user) (count = 3, left = 3) (on)\n");

    // In the middle of a line (instruction steps without lines) it is the
    // same.
    EngineTest::run("del *\nb /C:2 @0x8002\n");
    setpc(0x8000);
    int stops = 0;
    for (int i = 0; i < 20; ++i) {
        decinstr(getpc(), DEC_EXEC, nullptr);
        Event* e = chkevents(nullptr, nullptr, 0);
        if (e && !e->watch) ++stops;
    }
    EXPECT_EQ(stops, 2);   // visits 2 and 4 of the 4 in 20 instructions
}

TEST_F(Events, AWatchpointRunsItsActionAtEveryHitAndNeverStops) {
    EngineTest::run("w @0x8002 {x regs.a}\nw /C:2 @0x8008 {u .n = .n + 1}\n");
    // "regs.a" is no expression: its report comes at every hit.
    EXPECT_TRUE(run(1, 50).empty());
    SymRec* n = rensym("..n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->value, 5u);   // ten visits of 0x8008 in 50 instructions
    std::string out = shown();
    std::size_t reports = 0;
    for (std::size_t at = out.find("#error"); at != std::string::npos; at = out.find("#error", at + 1)) ++reports;
    EXPECT_EQ(reports, 0u);   // error boxes, not lines: no command file runs
    EXPECT_EQ(headless.boxes.size(), 10u);
    EXPECT_NE(list().find("(1)    at absolute address: 0x8002   {x regs.a} (user) (count = 1, left = 1) (on)"),
              std::string::npos);
}

TEST_F(Events, ABreakpointReportsItselfWhileRunning) {
    EngineTest::run("b @0x8005\nb _main\n");
    SetRunState(1, 1);
    headless.viewcalls.clear();
    EXPECT_EQ(run(2, 20), (std::vector<uint16_t>{0x8005, 0x8000}));
    EXPECT_EQ(shown(), "***** breakpoint at absolute address: 0x8005 \n***** breakpoint _main (0x8000)\n");
    SetRunState(0, 0);
    // Each stop is told to the animation link by the event's number.
    std::vector<std::string> told;
    for (const std::string& call : headless.viewcalls)
        if (call.rfind("AmcBkptCheck", 0) == 0) told.push_back(call);
    EXPECT_EQ(told, (std::vector<std::string>{"AmcBkptCheck 1", "AmcBkptCheck 2"}));
}

TEST_F(Events, ABreakpointReportsItselfWhenTheUsersStopCameInTheSameStep) {
    // The frame's poll clears the run state at the user's stop; the run
    // loop still checks the step that stopped, and a hit there says so.
    EngineTest::run("b @0x8005\nw @0x8008 {x 1}\n");
    SetRunState(0, 0);
    runflags.runnesting = 1;
    setpc(0x8005);
    Event* e = chkevents(lineexact(0x8005), nullptr, 0);
    runflags.runnesting = 0;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(shown(), "***** breakpoint at absolute address: 0x8005 \n");
}

TEST_F(Events, AValueEventTriggersOnlyAtLineSteps) {
    EngineTest::run("b cnt\n");
    EXPECT_EQ(list(), "b\n(1)   cnt (user) (count = 1, left = 1) (on)\n");
    decinstr(0x8000, DEC_EXEC, nullptr);
    decinstr(0x8002, DEC_EXEC, nullptr);   // cnt = 1
    EXPECT_EQ(chkevents(nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(chkevents(nullptr, nullptr, 0), nullptr);
    SetRunState(1, 1);
    Event* e = chkevents(lineexact(0x8005), nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(shown(), "cnt modified ????\n");
    // The snapshot follows the value: unchanged, nothing more.
    EXPECT_EQ(chkevents(lineexact(0x8005), nullptr, 0), nullptr);
}

TEST_F(Events, AValueEventOnARegisterComparesTheRegister) {
    EngineTest::run("b $a\n");
    EXPECT_EQ(chkevents(lineexact(0x8000), nullptr, 0), nullptr);
    regs.a = 7;
    EXPECT_NE(chkevents(lineexact(0x8000), nullptr, 0), nullptr);
    wrbyte(16, 0x55);   // memory at the register's code is no concern
    EXPECT_EQ(chkevents(lineexact(0x8000), nullptr, 0), nullptr);
}

TEST_F(Events, DataEventsMatchTheProgramsOwnAccesses) {
    struct Case {
        const char* command;
        std::vector<uint16_t> stops;   // after the instruction that accessed
        const char* report;
    } cases[] = {
        {"db /T:w cnt", {0x8005}, "***** breakpoint: cnt (write) \n"},
        {"db /T:r cnt", {0x8008}, "***** breakpoint: cnt (read) \n"},
        {"db cnt", {0x8005, 0x8008}, "***** breakpoint: cnt (access) \n***** breakpoint: cnt (access) \n"},
        {"db /T:w p.s:wide", {0x800b}, "***** breakpoint: p.s:wide (write) \n"},
        {"dw /T:w cnt", {}, "***** watchpoint: cnt (write) \n"},
        {"db /T:w cnt; db /s 1", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EngineTest::run("del *\n" + std::string(c.command) + "\n");
        shown();
        setpc(0x8000);
        EXPECT_EQ(run(static_cast<int>(c.stops.size()) + 1, 5), c.stops);
        EXPECT_EQ(shown(), c.report);
    }
    // The debugger's own reads and writes are no hits.
    EngineTest::run("del *\ndb cnt\nx cnt\nu cnt = 3\n");
    EXPECT_EQ(datahit, nullptr);
}

TEST_F(Events, AGoAfterADataHitRunsOnToTheNextAccess) {
    // The hit of inc is pending after its step; bra, which accesses no
    // data, must not find it again.
    EXPECT_EQ(EngineTest::run("db /T:w wide\ng\nx $pc\ng\nx $pc\n"),
              "db /T:w wide\n(1)   wide (write) (user) (on)\n"
              "g\n***** breakpoint: wide (write) \nx $pc\n    $pc = 0x800b\n"
              "g\n***** breakpoint: wide (write) \nx $pc\n    $pc = 0x800b\n");
}

TEST_F(Events, DataEventErrors) {
    EXPECT_EQ(EngineTest::run("db p.s:10\ndb @0x100\ndb nosuch\ndb main():cnt\ndb /E cnt\ndb /T cnt\n"),
              "db p.s:10\n#error: Illegal Variable specification for DATA Event: p.s:10\n"
              "db @0x100\n#error: Illegal Variable specification for DATA Event: @0x100\n"
              "db nosuch\n#error: Illegal Variable specification for DATA Event: nosuch\n"
              "db main():cnt\n#error: Illegal Variable specification for DATA Event: main():cnt\n"
              "db /E cnt\n#error: Unknown Option E cnt\n"
              "db /T cnt\n#error: Wrong option T cnt\n");
    // A qualified name is a name; with anything after it, the item is
    // refused whole and the list ends there.
    EXPECT_EQ(EngineTest::run("db cnt , p.s:wide\ndb p.s:wide+1, cnt\ndb cnt wide\n"),
              "db cnt , p.s:wide\n(1)   cnt (access) (user) (on)\n"
              "(2)   p.s:wide (access) (user) (on)\n"
              "db p.s:wide+1, cnt\n#error: Illegal Variable specification for DATA Event: p.s:wide+1\n"
              "db cnt wide\n#error: Illegal Variable specification for DATA Event: cnt wide\n");
}

TEST_F(Events, InternalEventsLastOneCommandOrOneHit) {
    addabsevt("", 0x8002, EventMaking{0, 0, 0, true});
    EngineTest::run("rem\n");
    EXPECT_EQ(events, nullptr);   // gone after the command
    addabsevt("", 0x8002, EventMaking{0, 0, 0, true});
    EXPECT_EQ(shown(), "");   // an internal event shows nothing
    EXPECT_EQ(run(1, 5), (std::vector<uint16_t>{0x8002}));
    EXPECT_EQ(events, nullptr);   // it triggered once
}

// What an action deletes or loads is freed only after the check; the
// sanitizers see any use after that.
TEST_F(Events, AnActionMayDeleteEventsAndLoadAProgram) {
    const char* actions[] = {
        "b @0x8002 {del 1}",                            // its own event
        "b @0x8002 {del 2}; b @0x8005 {x 1}",           // another
        "b @0x8002 {del *; b @0x8002 {del *}}",         // all, and a new one
        "b @0x8002 {load p.o}",                         // a program load
        "w @0x8002 {load p.o}; w /C:2 @0x8002 {del *}",  // a watchpoint that loads
        "b @0x8002 {b /C:3 @0x8002 {x 9}}",             // its own action replaced
    };
    for (const char* a : actions) {
        SCOPED_TRACE(a);
        EngineTest::run(std::string("del *\n") + a + "\n");
        setpc(0x8000);
        for (int i = 0; i < 12; ++i) {
            Event* e = step();
            if (e) {
                EXPECT_GT(e->count, 0u);   // still readable after its action
            }
        }
        EngineTest::run("b\n");   // a command after the check frees what it deleted
    }
    EXPECT_FALSE(LoadFailed);
}

TEST_F(Events, AlarmsReportOnceAndStopOnlyWithBreak) {
    // PC alarm on [0x8005..0x8008): fires for 0x8005, not for 0x8008.
    setpcalarm(RangeAlarm{1, 0, 0, ALARM_OR, 1, {{0, 0x8005, 0x8008}}});
    EXPECT_EQ(run(2, 10), (std::vector<uint16_t>{0x8005}));
    EXPECT_EQ(shown(), "!!! Pc Alarm !!! \n");
    setpcalarm(RangeAlarm{1, 0, 0, ALARM_OR, 1, {{0, 0x8008, 0x8009}}});
    setpc(0x8005);
    EXPECT_EQ(run(1, 1), (std::vector<uint16_t>{0x8008}));
    setpcalarm(RangeAlarm{1, 0, 0, ALARM_OR, 1, {{0, 0x8000, 0x8008}}});
    setpc(0x8005);
    EXPECT_TRUE(run(1, 1).empty());

    // Without Break the alarm reports and the run goes on.
    setpcalarm({});
    shown();
    setmemalarm(RangeAlarm{1, 0, ALARM_ANY, ALARM_OR, 0, {{0, 0x100, 0x101}}});
    setpc(0x8000);
    EXPECT_TRUE(run(1, 12).empty());
    EXPECT_EQ(shown(), "!!! MEM Alarm !!! \n");

    // A read filter and a write that fired: neither reported nor fired again.
    setmemalarm(RangeAlarm{1, 0, ALARM_READ, ALARM_OR, 1, {{0, 0x100, 0x101}}});
    setpc(0x8000);
    EXPECT_TRUE(run(1, 12).empty());
    EXPECT_EQ(memalarmconfig()->fired, ALARM_WRITE);

    // Mode And: an access that meets both conditions (inside 0x100..0x103,
    // outside 0x100..0x101 inverted: only wide).
    setmemalarm(RangeAlarm{1, 0, ALARM_ANY, ALARM_AND, 1, {{0, 0x100, 0x103}, {1, 0x100, 0x101}}});
    setpc(0x8000);
    EXPECT_EQ(run(1, 12), (std::vector<uint16_t>{0x800b}));
    setmemalarm({});

    // The stack alarm: SP outside [0x80..0xF0].
    shown();
    setstkalarm(StackAlarm{1, 0x80, 0xF0, 1});
    setpc(0x8000);
    EXPECT_EQ(run(1, 2), (std::vector<uint16_t>{0x8002}));
    EXPECT_EQ(shown(), "!!! Stack Alarm !!! \n");
    EXPECT_FALSE(alarmson());   // reported once, then off
}

TEST_F(Events, TheMemoryAlarmFiresAtAnAccessThatOverlapsItsRanges) {
    // Word stores at 0x0FFE (below 0x1000) and 0x0FFF (over 0x0FFF and
    // 0x1000), and a byte load at 0x1000.
    ASSERT_TRUE(assemble("w", "\txdef\t_main\n\tswitch\t.text\n\torg\t$8000\n"
                              "_main:\tldd\t#$1234\n"      // 8000
                              "\tstd\t$0ffe\n"              // 8003
                              "\tstd\t$0fff\n"              // 8006
                              "\tldaa\t$1000\n"             // 8009
                              "\tbra\t_main\n"));
    struct Case {
        const char* meaning;
        RangeAlarm alarm;
        int32_t stop;   // where the alarm stops the run, -1 for nowhere
    };
    const Case cases[] = {
        {"a word whose second byte is the range's first", {1, 0, ALARM_WRITE, ALARM_OR, 1, {{0, 0x1000, 0x1010}}}, 0x8009},
        {"a word whose first byte is the range's last", {1, 0, ALARM_WRITE, ALARM_OR, 1, {{0, 0x0FF0, 0x0FFF}}}, 0x8006},
        {"words below the range", {1, 0, ALARM_WRITE, ALARM_OR, 1, {{0, 0x1001, 0x1010}}}, -1},
        {"an inverted range: a byte of the word outside it", {1, 0, ALARM_WRITE, ALARM_OR, 1, {{1, 0x0FFF, 0x2000}}},
         0x8006},
        // No byte of the word lies in both ranges.
        {"mode And: each range meets the word, no byte both",
         {1, 0, ALARM_WRITE, ALARM_AND, 1, {{0, 0x0FF0, 0x0FFF}, {0, 0x0FFF, 0x1010}}}, -1},
    };
    for (const Case& c : cases) {
        setmemalarm(c.alarm);
        setpc(0x8000);
        std::vector<uint16_t> at = run(1, 4);
        if (c.stop < 0) EXPECT_TRUE(at.empty()) << c.meaning;
        else EXPECT_EQ(at, (std::vector<uint16_t>{static_cast<uint16_t>(c.stop)})) << c.meaning;
    }
    setmemalarm({});
}

TEST_F(Events, DeletingByLocation) {
    defsym("tick", 0x8008);
    EngineTest::run("b @0x8002\nb tick\nb _main\nb p.s:6\nb cnt\nb @0x8005\n");
    EXPECT_EQ(EngineTest::run("del @0x8002, tick\ndel _main\ndel p.s:6, cnt\ndel @0x9000\ndel p.s:5\ndel wide\n"
                              "del 12\ndel nosuch\ndel 1+1\ndel /q\nb\n"),
              "del @0x8002, tick\n"
              "del _main\n"
              "del p.s:6, cnt\n"
              "del @0x9000\n#error: Unknown Absolute Event: @0x9000\n"
              "del p.s:5\n#error: Unknown Code Event: p.s:5\n"
              "del wide\n#error: Unknown Data Event: wide\n"
              "del 12\n#error: breakpoint not found\n"
              "del nosuch\n#error: variable can't be accessed: nosuch\n"
              "del 1+1\n#error: illegal breakpoint: 1+1\n"
              "del /q\n#error: Unknown Option q\n"
              "b\n(6)    at absolute address: 0x8005 (user) (count = 1, left = 1) (on)\n");
    EXPECT_TRUE(EventMarksStale);
}

TEST_F(Events, OptionsAndLists) {
    EXPECT_EQ(EngineTest::run("b\nb /C5 main()\nb /x @0x8000\nb @0x8000, @0x8002 junk\n"
                              "b /C:2 @0x8000 {x 1}\nb /a 1, x\nb /s 2\nb /A 9\nb /S *\nb\n"),
              "b\nno breakpoint\n"
              "b /C5 main()\n#error: Wrong option C5 main()\n"
              "b /x @0x8000\n#error: Unknown Option x @0x8000\n"
              "b @0x8000, @0x8002 junk\n"
              "(1)   at absolute address: 0x8000 (user) (count = 1, left = 1) (on)\n"
              "(2)   at absolute address: 0x8002 (user) (count = 1, left = 1) (on)\n"
              "#error: missing ';': junk\n#error: unknown command: junk\n"
              "b /C:2 @0x8000 {x 1}\n"
              " at absolute address: 0x8000   {x 1} (user) (count = 2, left = 2) (on)\n"
              "b /a 1, x\n#error: incorrect argument for: x\n"
              "b /s 2\n"
              "b /A 9\n#error: breakpoint not found\n"
              "b /S *\n"
              "b\n"
              "(1)    at absolute address: 0x8000   {x 1} (user) (count = 2, left = 2) (off)\n"
              "(2)    at absolute address: 0x8002 (user) (count = 1, left = 1) (off)\n");
}

// A count is 1 to 65535 in decimal; anything else after "/C:" is the
// option written wrong, and nothing is made.
TEST_F(Events, CountsOutsideOneTo65535AreRefused) {
    EXPECT_EQ(EngineTest::run("b /C:65535 @0x8000\nb /C:1 @0x8002\n"
                              "b /C:65536 @0x8005\nb /C:70000 @0x8005\nb /C:0 @0x8005\nb /C:-1 @0x8005\n"
                              "b /C:abc @0x8005\nb /C: @0x8005\nb /C:99999999999 @0x8005\ndb /C:70000 cnt\nb\n"),
              "b /C:65535 @0x8000\n(1)   at absolute address: 0x8000 (user) (count = 65535, left = 65535) (on)\n"
              "b /C:1 @0x8002\n(2)   at absolute address: 0x8002 (user) (count = 1, left = 1) (on)\n"
              "b /C:65536 @0x8005\n#error: Wrong option C:65536 @0x8005\n"
              "b /C:70000 @0x8005\n#error: Wrong option C:70000 @0x8005\n"
              "b /C:0 @0x8005\n#error: Wrong option C:0 @0x8005\n"
              "b /C:-1 @0x8005\n#error: Wrong option C:-1 @0x8005\n"
              "b /C:abc @0x8005\n#error: Wrong option C:abc @0x8005\n"
              "b /C: @0x8005\n#error: Wrong option C: @0x8005\n"
              "b /C:99999999999 @0x8005\n#error: Wrong option C:99999999999 @0x8005\n"
              "db /C:70000 cnt\n#error: Wrong option C:70000 cnt\n"
              "b\n(1)    at absolute address: 0x8000 (user) (count = 65535, left = 65535) (on)\n"
              "(2)    at absolute address: 0x8002 (user) (count = 1, left = 1) (on)\n");
}

// "/S" before places (not event numbers) makes their events suspended, new
// or made again; a data event too, which the run then passes.
TEST_F(Events, SuspendedEventsAreMadeByPlace) {
    EXPECT_EQ(EngineTest::run("b @0x8002\nb /S @0x8002, @0x8008\nw /S /C:2 p.s:6\ndb /S /T:w cnt\nb /S 9\nb\ng @0x800b\nx $pc\n"),
              "b @0x8002\n(1)   at absolute address: 0x8002 (user) (count = 1, left = 1) (on)\n"
              "b /S @0x8002, @0x8008\n at absolute address: 0x8002 (user) (count = 1, left = 1) (off)\n"
              "(2)   at absolute address: 0x8008 (user) (count = 1, left = 1) (off)\n"
              "w /S /C:2 p.s:6\n(3)   p.s:6(user) (count = 2, left = 2) (off)\n"
              "db /S /T:w cnt\n(4)   cnt (write) (user) (off)\n"
              "b /S 9\n#error: breakpoint not found\n"
              "b\n(1)    at absolute address: 0x8002 (user) (count = 1, left = 1) (off)\n"
              "(2)    at absolute address: 0x8008 (user) (count = 1, left = 1) (off)\n"
              "(3)    p.s:6(user) (count = 2, left = 2) (off)\n"
              "(4)    cnt (write) (user) (off)\n"
              "g @0x800b\nx $pc\n    $pc = 0x800b\n");
}

// Option groups written together read as the groups written apart:
// "/C:2/E" as "/C:2 /E", "/T:W/C:3" as "/T:W /C:3".
TEST_F(Events, OptionGroupsWrittenTogether) {
    auto listed = [&](const std::string& command) {
        EngineTest::run("del *\n" + command + "\n");
        std::string reports = shown();
        return reports.substr(reports.find('\n', reports.find(command)) + 1) + EngineTest::run("b\n");
    };
    const std::pair<const char*, const char*> cases[] = {
        {"b /c:2/e @0x8002", "b /c:2 /e @0x8002"},
        {"w /e/C:3 _main", "w /e /C:3 _main"},
        {"db /T:W/C:3 cnt", "db /T:W /C:3 cnt"},
        {"dw /c:2/t:r wide", "dw /c:2 /t:r wide"},
        {"b @0x8000; b /s/a 1", "b @0x8000; b /s /a 1"},
    };
    for (const auto& [together, apart] : cases) {
        SCOPED_TRACE(together);
        std::string expected = listed(apart);
        EXPECT_EQ(expected.find("#error"), std::string::npos) << expected;
        EXPECT_EQ(listed(together), expected);
    }
}

// The log of record holds the commands given, not those an event's action
// runs.
TEST_F(Events, AnActionsCommandsAreNotLogged) {
    EngineTest::run("record lg.txt\nw @0x8002 {x 7}\n");
    shown();
    EXPECT_TRUE(run(1, 3).empty());
    EXPECT_EQ(shown(), "    7 = 7\n");
    EngineTest::run("record\n");
    EXPECT_EQ(lflines(read("lg.txt")), "w @0x8002 {x 7}\nrecord\n");
}

// Events made, deleted, suspended and activated in any order: the
// recorder's list holds the active data events in number order, and the
// bits of the run loop and of the recorder are those a walk of every event
// makes.
TEST_F(Events, TheIndexesFollowEveryChange) {
    std::mt19937 random(81);
    const char* const makers[] = {"db cnt", "dw /T:w wide", "db /T:r cnt", "b @0x8002", "w @0x8005", "b _main",
                                  "db /T:w p.s:wide", "w @0x8002 {x 1}"};
    for (int i = 0; i < 300; ++i) {
        std::string number = std::to_string(1 + random() % 14);
        std::string command;
        switch (random() % 12) {
        case 0: case 1: case 2: case 3: case 4: command = makers[random() % std::size(makers)]; break;
        case 5: case 6: command = "del " + number; break;
        case 7: command = "b /s " + number; break;
        case 8: command = "b /a " + number; break;
        case 9: command = random() % 2 ? "b /s *" : "b /a *"; break;
        case 10: command = "del @0x8002"; break;
        default: command = random() % 8 ? "del " + number : "del *"; break;
        }
        SCOPED_TRACE(command);
        EngineTest::run(command + "\n");
        std::vector<const EventRecord*> want, have;
        uint64_t code[65536 / 64] = {};
        for (const Event* e = events; e; e = e->next) {
            if (e->cls == 'D' && e->active) want.push_back(&e->seen);
            if (e->cls != 'C' || !e->active || !std::strchr("asl", e->kind)) continue;
            uint16_t at = e->kind == 'l' ? e->expr->address : e->address;
            code[at >> 6] |= uint64_t{1} << (at & 63);
        }
        for (const EventRecord* r = eventlist; r; r = r->next) have.push_back(r);
        ASSERT_EQ(have, want);
        ASSERT_EQ(std::memcmp(code, codeeventbits, sizeof code), 0);
        WatchIndex kept = watch;
        reindexevents();
        ASSERT_EQ(std::memcmp(&kept, &watch, sizeof kept), 0);
    }
}

// Event numbers are 16-bit: past the last one an event is refused, and a
// number given back is the next one taken. The run loop's bits of the
// addresses with events follow every change.
class EventNumbers : public EngineTest {};

TEST_F(EventNumbers, PastTheLastNumberAnEventIsRefused) {
    const EventMaking m{0, 1, 0, true};
    for (uint32_t a = 0; a < 32767; ++a) ASSERT_NE(addabsevt("", static_cast<uint16_t>(a), m), nullptr) << a;
    EXPECT_EQ(GetLastBkptNum(), 32767);
    shown();
    headless.boxes.clear();
    EXPECT_EQ(addabsevt("", 0xFFFF, m), nullptr);
    EXPECT_EQ(headless.boxes, std::vector<std::string>{"too many events\n"});
    EXPECT_FALSE(codeeventat(0xFFFF));
    EXPECT_TRUE(codeeventat(99));
    activevent('s', 100);   // the event at 99
    EXPECT_FALSE(codeeventat(99));
    activevent('a', 100);
    EXPECT_TRUE(codeeventat(99));
    EXPECT_EQ(rmevent(100, 1), 1);
    EXPECT_FALSE(codeeventat(99));
    ASSERT_NE(addabsevt("", 0xFFFF, m), nullptr);
    EXPECT_EQ(GetLastBkptNum(), 100);
    EXPECT_TRUE(codeeventat(0xFFFF));
    ASSERT_NE(evtataddr(0xFFFF), nullptr);
    EXPECT_EQ(evtataddr(0xFFFF)->number, 100);
    int16_t expected = 0;
    for (Event* e = events; e; e = e->next) ASSERT_EQ(e->number, ++expected);
    EXPECT_EQ(expected, 32767);
    rmevent(-1, 1);
    EXPECT_FALSE(codeeventat(0xFFFF));
    ASSERT_NE(addabsevt("", 7, m), nullptr);
    EXPECT_EQ(GetLastBkptNum(), 1);
}

}  // namespace
}  // namespace vy
