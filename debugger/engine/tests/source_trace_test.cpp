// The source trace's recorder: entries, their limit and the status texts.
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/headless.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/names.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/engine/tests/local_names.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "engine_fixture.h"
#include "support/list_node.h"

namespace vy {
namespace {

// A small program's debug entries: main starts at 0x8000 with lines at
// 0x8002 and 0x8004 and leaves at 0x8006; sub's line is at 0x8010.
class SourceTraceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        start = add(DBG_FUNCSTART, 0x8000, "main");
        line1 = add(DBG_LINE, 0x8002, "main");
        line2 = add(DBG_LINE, 0x8004, "main");
        exit = add(DBG_EXIT, 0x8006, "main");
        subline = add(DBG_LINE, 0x8010, "sub");
        debuglist = entries.front();
        setpc(0x8002);
    }
    void TearDown() override {
        trcfree();
        debuglist = nullptr;
        for (DebugEntry* e : entries) freenode(e, nullptr);
        tracealloc = saved;
        EngineTest::TearDown();
    }

    DebugEntry* add(uint8_t kind, uint32_t address, const char* function) {
        std::size_t n = std::strlen(function);
        auto* e = static_cast<DebugEntry*>(newnode(sizeof(DebugEntry) + n + 1, nullptr));
        std::memcpy(e->text(), function, n + 1);
        e->name = e->text();
        e->kind = kind;
        e->addr = address;
        if (!entries.empty()) entries.back()->next = e;
        entries.push_back(e);
        return e;
    }

    std::vector<DebugEntry*> lines() {
        std::vector<DebugEntry*> seen;
        for (TraceEntry* e = sourcetrace.head; e; e = e->next) seen.push_back(e->line);
        return seen;
    }

    std::vector<DebugEntry*> entries;
    DebugEntry *start, *line1, *line2, *exit, *subline;
    void* (*saved)(std::size_t) = tracealloc;
};

TEST_F(SourceTraceTest, TheLimitMakesItFullAndClearingStartsAgain) {
    trcsetmax(3);
    EXPECT_EQ(trcgetmax(), 3u);
    trcstart(0);
    EXPECT_EQ(headless.middlestatus, " Source Trace Active [1 Entries]");
    trcrecord(1, line2);
    trcrecord(1, line1);
    EXPECT_EQ(headless.middlestatus, " Source Trace Active [3 Entries]");
    EXPECT_EQ(headless.rightstatus, "");
    trcrecord(1, line2);
    EXPECT_EQ(headless.rightstatus, "Source Trace Full");
    EXPECT_EQ(headless.middlestatus, "");
    EXPECT_EQ(trccount(), 3u);
    EXPECT_EQ(lines(), (std::vector<DebugEntry*>{line1, line2, line1}));
    trcrecord(1, line1);
    EXPECT_EQ(trccount(), 3u);

    trcclear();
    EXPECT_EQ(trccount(), 0u);
    EXPECT_EQ(headless.rightstatus, "");
    EXPECT_EQ(headless.middlestatus, " Source Trace Active [0 Entries]");
    trcrecord(1, line2);
    EXPECT_EQ(lines(), (std::vector<DebugEntry*>{line2}));
    trcstop();
    EXPECT_EQ(headless.middlestatus, "");
    EXPECT_FALSE(sourcetrace.active);
}

TEST_F(SourceTraceTest, StepsOutsideSourceLinesNeedEveryStep) {
    setpc(0x8003);
    trcstart(0);
    trcrecord(0, nullptr);
    EXPECT_EQ(trccount(), 0u);
    EXPECT_EQ(headless.middlestatus, " Source Trace Active [0 Entries]");
    trcstart(1);
    trcrecord(0, nullptr);
    // Each takes the line at or before the PC, without the line flag.
    ASSERT_EQ(trccount(), 2u);
    EXPECT_EQ(lines(), (std::vector<DebugEntry*>{line1, line1}));
    EXPECT_EQ(sourcetrace.newest->flags, 0);
    trcrecord(1, line2);
    EXPECT_EQ(sourcetrace.newest->flags, TRC_LINE);
    EXPECT_EQ(sourcetrace.newest->prev->prev, sourcetrace.head);
}

TEST_F(SourceTraceTest, AnEntryKeepsTheRegistersCyclesAndOptions) {
    trcstart(0);
    setreg(REG_D, 0x1234);
    setreg(REG_X, 0x5678);
    *timeptr = 4242;
    RunStartCycles = 42;
    sourcetrace.stackinfo = sourcetrace.monitorinfo = true;
    trcrecord(1, line2);
    const TraceEntry* e = sourcetrace.newest;
    EXPECT_EQ(e->registers.a, 0x12);
    EXPECT_EQ(e->registers.b, 0x34);
    EXPECT_EQ(e->registers.x, 0x5678);
    EXPECT_EQ(e->registers.pc, 0x8002);
    EXPECT_EQ(e->cycles, 4200u);
    RunStartCycles = 0;
    EXPECT_EQ(e->flags, TRC_LINE | TRC_STACK | TRC_MONITORS);
}

TEST_F(SourceTraceTest, AFunctionExitRecordsNothingButAsksForASnapshot) {
    trcstart(0);
    trcrecord(1, exit);
    EXPECT_EQ(trccount(), 1u);
    EXPECT_TRUE(sourcetrace.snapnext);
    trcrecord(1, subline);
    EXPECT_FALSE(sourcetrace.snapnext);
    EXPECT_EQ(trccount(), 2u);
}

TEST_F(SourceTraceTest, AFunctionFilterKeepsOnlyItsLines) {
    sourcetrace.filtered = true;
    sourcetrace.filter = "sub";
    trcstart(0);
    trcrecord(1, line2);
    trcrecord(1, subline);
    EXPECT_EQ(lines(), (std::vector<DebugEntry*>{subline}));
    trcfree();
    EXPECT_FALSE(sourcetrace.filtered);
    EXPECT_EQ(trccount(), 0u);
}

TEST_F(SourceTraceTest, NoMemoryMakesItFull) {
    trcstart(0);
    tracealloc = [](std::size_t) -> void* { return nullptr; };
    trcrecord(1, line2);
    EXPECT_EQ(trccount(), 1u);
    EXPECT_TRUE(sourcetrace.full);
    EXPECT_EQ(headless.rightstatus, "Source Trace Full");
    tracealloc = saved;
    trcrecord(1, line2);
    EXPECT_EQ(trccount(), 1u);
    trcclear();
    trcrecord(1, line2);
    EXPECT_EQ(trccount(), 1u);
}

TEST_F(SourceTraceTest, UnloadingTheDebugTablesFreesIt) {
    trcstart(0);
    trcrecord(1, line2);
    debuglist = nullptr;   // the entries are the test's own
    freedebug(1);
    EXPECT_EQ(trccount(), 0u);
    EXPECT_EQ(sourcetrace.head, nullptr);
}

TEST_F(SourceTraceTest, AnEntryKeepsTheValuesOfTheMonitorsThatAreOn) {
    LocalNames names;
    setnames(&names);
    setreg(REG_A, 0x2A);
    EXPECT_EQ(run("monit /x $a\nmonit r\nmonit gone\nmonit /d $b\n"),
              "monit /x $a\nmonit r\nmonit gone\nmonit /d $b\n");
    findmonit(4)->on = 0;
    trcstart(0);
    trcrecord(1, line2);
    setnames(nullptr);
    const std::vector<TraceMonitor>& m = sourcetrace.newest->monitors;
    ASSERT_EQ(m.size(), 3u);   // the one switched off is not kept
    EXPECT_EQ(m[0].number, 1u);
    EXPECT_EQ(m[0].letter, 'x');
    EXPECT_EQ(m[0].text, "$a");
    EXPECT_EQ(m[0].value, "0x2a");
    EXPECT_FALSE(m[0].novalue);
    // The register variable keeps the text of its register.
    EXPECT_EQ(m[1].text, "r");
    EXPECT_EQ(m[1].value, "reg. d");
    EXPECT_FALSE(m[1].novalue);
    EXPECT_EQ(m[2].text, "gone");
    EXPECT_TRUE(m[2].novalue);
    rmmonit(-1);
}

// The target model's line steps record into the engine's trace: a line is
// an entry, a function exit asks for a snapshot next time.
TEST_F(SourceTraceTest, TheTargetModelsLineStepsRecordIntoTheTrace) {
    trcstart(0);
    uint32_t before = trccount();
    services().trcrecord(1, line2);
    EXPECT_EQ(trccount(), before + 1);
    EXPECT_EQ(sourcetrace.newest->line, line2);
    services().trcrecord(0, exit);
    EXPECT_EQ(trccount(), before + 1);
    EXPECT_TRUE(sourcetrace.snapnext);
    trcstop();
}

// Replay: the trace of main calling sub, with main's frame live at the
// start and sub's pushed on it at sub's start.
class TraceReplayTest : public SourceTraceTest {
protected:
    void SetUp() override {
        SourceTraceTest::SetUp();
        mainfn.name = const_cast<char*>("main");
        subfn.name = const_cast<char*>("sub");
        substart = add(DBG_FUNCSTART, 0x800e, "sub");
        for (DebugEntry* e : {start, line1, line2, exit}) e->func = &mainfn;
        substart->func = subline->func = &subfn;
        line2->line = 12;
        subline->line = 30;
        mainframe = frame(&mainfn, nullptr);
        topframe = curframe = mainframe;
    }
    void TearDown() override {
        trcfree();
        resetstart = 0;  // a reset typed here leaves its pending reset behind
        if (topframe != mainframe && topframe != subframe && topframe != liveframe) clrframes();
        topframe = curframe = nullptr;
        freenode(subframe, nullptr);
        freenode(mainframe, nullptr);
        freenode(liveframe, nullptr);
        SourceTraceTest::TearDown();
    }

    static FrameNode* frame(FuncRec* fn, FrameNode* caller) {
        auto* f = static_cast<FrameNode*>(newnode(sizeof(FrameNode), nullptr));
        f->func = fn;
        f->next = caller;
        return f;
    }
    // Registers and cycles of a step: D, the cycle count and the count when
    // the step's run began.
    static void step(uint16_t d, uint32_t time, uint32_t runstart) {
        setreg(REG_D, d);
        *timeptr = time;
        RunStartCycles = runstart;
    }
    // Four entries: main's line 1 (the first, with main's stack), line 2,
    // sub's start (with sub's stack) and sub's line.
    void record() {
        step(0x1111, 100, 90);
        trcstart(0);
        step(0x2222, 200, 150);
        trcrecord(1, line2);
        subframe = frame(&subfn, mainframe);
        topframe = curframe = subframe;
        step(0x3333, 300, 250);
        trcrecord(1, substart);
        step(0x4444, 400, 350);
        trcrecord(1, subline);
    }
    // The live state the replay starts from.
    void golive() {
        if (liveframe) freenode(liveframe, nullptr);
        liveframe = frame(&mainfn, nullptr);
        topframe = curframe = liveframe;
        step(0xAAAA, 5000, 4000);
    }
    FrameNode* entryframes3() { return static_cast<FrameNode*>(entry(3)->frames); }
    TraceEntry* entry(int n) {
        TraceEntry* e = sourcetrace.head;
        while (--n > 0) e = e->next;
        return e;
    }

    FuncRec mainfn{}, subfn{};
    DebugEntry* substart = nullptr;
    FrameNode *mainframe = nullptr, *subframe = nullptr, *liveframe = nullptr;
};

TEST_F(TraceReplayTest, AnEntryPutBackRestoresTheRegistersCyclesAndFramesOfItsStep) {
    record();
    ASSERT_EQ(trccount(), 4u);
    golive();
    trcsave();
    EXPECT_TRUE(trcreplaying());
    struct Case { int n; uint16_t d; uint32_t time; FuncRec* fn; uint32_t line; FuncRec* caller; };
    const Case cases[] = {
        {2, 0x2222, 200, &mainfn, 12, nullptr},    // no snapshot: a frame for its line
        {3, 0x3333, 300, &subfn, 0, &mainfn},      // its own snapshot
        {4, 0x4444, 400, &subfn, 30, &mainfn},     // stands where the snapshot's sub stood
        {1, 0x1111, 100, &mainfn, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        trcshow(entry(c.n));
        EXPECT_EQ(getreg(REG_D), c.d);
        EXPECT_EQ(*timeptr, c.time);
        ASSERT_NE(topframe, nullptr);
        EXPECT_EQ(curframe, topframe);
        EXPECT_EQ(topframe->func, c.fn);
        EXPECT_EQ(topframe->line, c.line);
        EXPECT_EQ(topframe->next ? topframe->next->func : nullptr, c.caller);
    }
    EXPECT_GT(headless.gotopclines, 0u);

    sourcetrace.active = true;
    trcquit();
    EXPECT_FALSE(trcreplaying());
    EXPECT_EQ(getreg(REG_D), 0xAAAA);
    EXPECT_EQ(*timeptr, 5000u);
    EXPECT_EQ(RunStartCycles, 4000u);
    EXPECT_EQ(topframe, liveframe);
    EXPECT_EQ(curframe, liveframe);
    EXPECT_EQ(headless.middlestatus, " Source Trace Active [4 Entries]");
    EXPECT_EQ(headless.rightstatus, "");
    EXPECT_EQ(headless.leftstatus, "Command");
}

TEST_F(TraceReplayTest, QuitShowsTheFullTextAgainAndGivesBackTheDisassemblyPane) {
    trcsetmax(2);
    record();
    trcstop();
    golive();
    trcsave();
    trcshow(entry(1));
    headless.rightstatus = "Trace Entry: 1 [Total Entries: 2]";
    headless.asmpane = true;   // an entry stepped by instructions showed it
    trcquit();
    EXPECT_EQ(headless.rightstatus, "Source Trace Full");
    EXPECT_EQ(headless.middlestatus, "");
    EXPECT_FALSE(headless.asmpane);
}

// Moving back, the stack is the one recorded at the nearest entry at or
// before the cursor that has one; at the ends the cursor stays.
TEST_F(TraceReplayTest, TheCursorShowsTheNearestOlderRecordedStack) {
    record();
    golive();
    trcsave();
    sourcetrace.stackinfo = true;
    const std::vector<std::string> mainstack{"main()"}, substack{"sub()", "main()"};
    TraceEntry* cursor = entry(1);
    trclast(&cursor);
    EXPECT_EQ(cursor, entry(4));
    EXPECT_EQ(headless.tracestack, substack);
    EXPECT_EQ(trcnext(&cursor), 0);
    EXPECT_EQ(cursor, entry(4));
    struct Case { int to; const std::vector<std::string>* stack; };
    for (Case c : {Case{3, &substack}, Case{2, &mainstack}, Case{1, &mainstack}}) {
        EXPECT_EQ(trcprev(&cursor), 1);
        EXPECT_EQ(cursor, entry(c.to));
        EXPECT_EQ(headless.tracestack, *c.stack) << c.to;
        EXPECT_TRUE(headless.stackwindow);
    }
    EXPECT_EQ(trcprev(&cursor), 0);
    EXPECT_EQ(cursor, entry(1));
    EXPECT_EQ(trcnext(&cursor), 1);
    EXPECT_EQ(trcnext(&cursor), 1);
    EXPECT_EQ(headless.tracestack, substack);

    // Without stack information, or with no stack recorded at or before the
    // entry, the stack window is closed.
    sourcetrace.stackinfo = false;
    trcstack(cursor);
    EXPECT_FALSE(headless.stackwindow);
    sourcetrace.stackinfo = true;
    freestackcopy(entry(1)->stack);
    entry(1)->stack = nullptr;
    trcstack(entry(2));
    EXPECT_FALSE(headless.stackwindow);
}

TEST_F(TraceReplayTest, MonitorsShowTheRecordedValuesAndTheLiveListComesBack) {
    LocalNames names;
    setnames(&names);
    run("monit /x $a\nmonit gone\n");
    MonitorRecord* live = monitors;
    record();
    golive();
    headless.monitorswindow = true;
    trcsave();
    sourcetrace.monitorinfo = true;
    for (int n : {1, 3}) {
        trcmonit(entry(n));
        ASSERT_NE(monitors, nullptr);
        EXPECT_EQ(monitorcount, 2u);
        EXPECT_EQ(monitors->value, n == 1 ? "(1) $a = 0x11" : "(1) $a = 0x33");
        EXPECT_EQ(monitors->next->value, "(2) gone");
        EXPECT_EQ(monitors->next->error, 1u);
    }
    EXPECT_EQ(headless.viewcalls.back(), "RefreshMonitors 1");
    sourcetrace.monitorinfo = false;
    trcmonit(entry(2));
    EXPECT_FALSE(headless.monitorswindow);
    run("monit $b\n");   // joins the shown list and goes with it
    trcquit();
    EXPECT_EQ(monitors, live);
    EXPECT_EQ(monitorcount, 2u);
    setnames(nullptr);
    rmmonit(-1);
}

// A command that runs, steps, loads, resets or zeroes the target first
// ends the replay through the frame; a clear or free of the trace too, so
// no frame of an entry stays in use.
TEST_F(TraceReplayTest, RunningLoadingOrClearingEndsTheReplayFirst) {
    record();
    golive();
    for (const char* line : {"x 1\n", "zero\n", "reset\n"}) {
        SCOPED_TRACE(line);
        bool ends = std::string(line) != "x 1\n";
        uint32_t before = headless.replayends;
        trcsave();
        trcshow(entry(3));
        run(line);
        EXPECT_EQ(trcreplaying(), !ends);
        EXPECT_EQ(headless.replayends, before + (ends ? 1 : 0));
        if (!ends) trcquit();
        // zero and reset free the live frames, never the entry's.
        EXPECT_NE(topframe, subframe);
        EXPECT_NE(topframe, entryframes3());
        if (ends) {
            clrframes();
            liveframe = nullptr;
        }
        golive();
    }
    trcsave();
    trcshow(entry(3));
    trcclear();
    EXPECT_FALSE(trcreplaying());
    EXPECT_EQ(trccount(), 0u);
    topframe = curframe = nullptr;
}

}  // namespace
}  // namespace vy
