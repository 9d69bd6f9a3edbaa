// The two step primitives of run control: one source line and one
// instruction, each made of steps of the target model (simrun::step) with
// the engine's bookkeeping around them: the reset request, the pending
// function exit, the message poll, the per-instruction event check, the
// traces, the cycles of the current function and the assertions.
//
// In the reference mode the steps are the target model's reference steps
// (reference_step.h), every access walks the event lists, and the event
// check runs after every instruction: the run as its definition reads, with
// no shortcut, against which the tests hold the fast run.
#include <cstring>
#include <string>

#include "debugger/engine/alarms.h"
#include "debugger/engine/assertions.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/numtext.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/frames.h"
#include "debugger/target/messages.h"
#include "debugger/target/output.h"
#include "debugger/target/queries.h"
#include "debugger/target/reference_step.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "debugger/target/tools/sim_run.h"

namespace vy {

bool brokenstep;
bool ReferenceRun;

void setreferencerun(bool on) {
    ReferenceRun = on;
    reference::watcheverything(on);
}

static uint32_t cyclesnow() { return timeptr ? *timeptr : 0; }

// ---------------------------------------------------------------------------
// The reset request

// The registers as the last reset left them, while that reset is still to
// be made again by the next step.
static RegImage afterreset;
static bool afterresetknown;

void resetmade() {
    afterreset = regs;
    afterresetknown = true;
}

static bool sameregs(const RegImage& a, const RegImage& b) {
    return a.a == b.a && a.b == b.b && a.cc == b.cc && a.x == b.x && a.y == b.y && a.sp == b.sp && a.pc == b.pc;
}

// Bit 2 of the target status word asks the next step to reset the CPU. A
// reset made by `zero /r` already put the registers where the reset puts
// them (and cleared the interrupts that waited); when the user has set one
// since, that setting is kept, and so is an interrupt raised since.
static void resetrequest() {
    if (!(resetstart & 2)) return;
    resetstart = static_cast<uint8_t>(resetstart & ~2);
    if (!afterresetknown || sameregs(regs, afterreset)) {
        uint32_t raised = afterresetknown && irqptr ? *irqptr : 0;
        cpureset();
        if (raised) *irqptr = raised;
    }
    afterresetknown = false;
}

// ---------------------------------------------------------------------------
// One instruction

// The file of a line or function-start record, for the line trace: the one
// it names (code of an included header names the header), else its
// function's.
static const char* entryfile(const DebugEntry* e) {
    if (e->text()[0]) return e->text();
    if (e->func && e->func->file) return e->func->file->name;
    return "";
}

// Four blanks and the source line that the PC reached: the line record of
// the address, else its function-start record. The entry a step returns is
// the first of its address, which after a call or a frame's set-up is a
// set-up or cross-reference record and names another line. A function
// whose first line's code starts at its entry holds both records at one
// address: the step that entered it stopped on the header (its line waits
// for the next step), so the header is the line reached.
static void traceline(DebugEntry* e) {
    if (!TraceLines || !e) return;
    DebugEntry* line = reckind(e, DBG_LINE);
    if (!line || line == runpos.linewaits) line = reckind(e, DBG_FUNCSTART);
    if (!line) return;
    const char* text = readsrcline(entryfile(line), line->line);
    dbputs({"    ", text ? text : "", "\n"});
}

// The instruction just executed, after the registers it left.
static void traceinstruction(uint16_t pc) {
    char line[512] = "";
    if (CmdWindowOpen()) regline(line);
    std::string text;
    decinstr(pc, DEC_TEXT, &text);
    dbputs({line, "    ", text, "\n"});
    RegWinRedraw(0);
}

// The entry the last step entered at the new PC (null when none).
static DebugEntry* steppedentry() { return ReferenceRun ? reference::last.entry : simrun::laststep.entry; }

// What follows a step of the target model: the error of a PC that holds
// no instruction, the cycles of the current function, the trace.
static inline void afterstep(bool noinstr, bool broken, bool executed, uint16_t from, FuncRec* fn, uint32_t before) {
    if (noinstr || broken) {
        if (noinstr) dberror({msgtext(MSG_ILLEGALINSTR), " at ", uhexstr(getpc()), "\n"});
        brokenstep = true;
        return;
    }
    if (!executed) return;
    if (fn) fn->cycles += cyclesnow() - before;
    if (TraceInstr) traceinstruction(from);
    if (runpos.returning) [[unlikely]]
        framereturned(from);
}

// One step of the target model (an interrupt taken, or one instruction
// executed and the entries at the new PC entered), with the cycles it took
// added to the current function and the instruction trace.
static void referencestepone(bool interrupts) {
    FuncRec* fn = curframe ? curframe->func : nullptr;
    uint32_t before = cyclesnow();
    reference::StepEnd s = reference::step(interrupts);
    afterstep(s == reference::StepEnd::noinstr, s == reference::StepEnd::broken, reference::last.executed,
              reference::last.pc, fn, before);
}

static void simstepone(bool interrupts) {
    FuncRec* fn = curframe ? curframe->func : nullptr;
    uint32_t before = cyclesnow();
    simrun::Stop s = simrun::step(true, interrupts);
    afterstep(s == simrun::Stop::noinstr, s == simrun::Stop::broken, simrun::laststep.executed, simrun::laststep.pc,
              fn, before);
}

// A step, and what it did for the event check when it asks: the
// instruction it executed, or the interrupts it took (the bits of .irq it
// cleared).
static void stepone(bool interrupts) {
    if (!stepswatched) [[likely]]
        return ReferenceRun ? referencestepone(interrupts) : simstepone(interrupts);
    uint32_t irq = irqptr ? *irqptr : 0;
    if (ReferenceRun) referencestepone(interrupts);
    else simstepone(interrupts);
    bool executed = ReferenceRun ? reference::last.executed : simrun::laststep.executed;
    uint16_t from = ReferenceRun ? reference::last.pc : simrun::laststep.pc;
    eventstep(executed, from, executed || !irqptr ? 0 : irq & ~*irqptr);
}

// The entry at the PC after a step, as the line step sees it: a group that
// entered a function or holds a line (of a C function, or of an assembler
// file without functions) starts a new source line.
static bool newline(const DebugEntry* e) {
    if (ReferenceRun) return reference::startsline(e);
    return e && (reckind(e, DBG_LINE) || reckind(e, DBG_FUNCSTART));
}

// Performs the pending exit of the step before, in a step that takes no
// interrupt (an interrupt that waits is taken after the instruction at the
// exit); false when there was no frame to pop. Popping the last frame is
// no failure: the step goes on to the function's return, which leaves C
// code.
static bool pendingexit() {
    bool framed = topframe != nullptr;
    return exitnow() || framed;
}

DebugEntry* instep() {
    if (!AsmPaneShown()) ToggleAsmPane();
    bool interrupts = true;
    if (runpos.exitpending) {
        interrupts = false;   // no interrupt in a step that ends a call
        if (!pendingexit()) return nullptr;
    }
    resetrequest();
    brokenstep = false;
    stepone(interrupts);
    uint16_t pc = getpc();
    runpos.asmmode = static_cast<uint8_t>(!insource(pc));
    if (runpos.asmmode && runpos.exitpending) exitfunc();
    PollMessages();
    DebugEntry* entry = brokenstep ? nullptr : steppedentry();
    if (!entry) {
        if (runflags.srctrace) trcrecord(0, nullptr);
    } else {
        traceline(entry);
        // Steps in an inactive function reach the user from now on.
        if (entry->func && entry->func->active == 0) entry->func->active = 2;
    }
    RunCycles = cyclesnow() - RunStartCycles;
    RegWinRedraw(0);
    curframe = topframe;
    chkasserts();
    return entry;
}

DebugEntry* linestep() {
    bool interrupts = true;
    if (runpos.exitpending) {
        interrupts = false;
        if (!pendingexit()) return nullptr;
    }
    resetrequest();
    StopRequest = false;
    brokenstep = false;
    DebugEntry* entry = nullptr;
    for (;;) {
        PollMessages();
        uint32_t asked = runflags.checksasked;
        stepone(interrupts);
        interrupts = true;
        uint16_t pc = getpc();
        // Where no event can trigger, and nothing in the step asked to stop
        // (a data hit, a memory alarm), the check is not made.
        Event* hit = nullptr;
        if (!brokenstep &&
            (ReferenceRun || codeeventat(pc) || runflags.checksasked != asked || alarmson()))
            hit = chkevents(nullptr, nullptr, 1);
        if (hit || StopRequest || brokenstep) {
            if (!insource(pc)) {
                InstrMode = StopRequest || brokenstep || !hit->watch;
                entry = nullptr;
            } else {
                entry = recat(pc);
            }
            break;
        }
        // The exit of the frame the step returned to ends it on that
        // frame's line; the exit is made by the next step.
        if (runpos.exitheld) {
            runpos.exitheld = 0;
            entry = runpos.exitentry;
            break;
        }
        if (DebugEntry* e = steppedentry(); newline(e)) {
            entry = e;
            break;
        }
    }
    // An event that ended the step at a function's entry stops it on the
    // line that would wait there: that line is reached now.
    if (entry && entry == runpos.linewaits) {
        frameline(entry);
        runpos.linewaits = nullptr;
    }
    traceline(entry);
    curframe = topframe;
    runpos.asmmode = static_cast<uint8_t>(entry == nullptr);
    if (entry) chkasserts();
    RunCycles = cyclesnow() - RunStartCycles;
    return entry;
}

DebugEntry* waitedline() {
    DebugEntry* line = runpos.linewaits;
    runpos.linewaits = nullptr;
    if (!line || line->addr != getpc() || !topframe || topframe->func != line->func) return nullptr;
    if (stepswatched) eventstep(false, getpc(), 0);   // a step that runs nothing
    frameline(line);
    traceline(line);
    curframe = topframe;
    chkasserts();
    return line;
}

void runcontrolinit() {
    FreeRun = Animate = InstrMode = false;
    TraceLines = TraceInstr = false;
    RunCycles = 0;
    brokenstep = false;
    if (ReferenceRun) setreferencerun(false);
    afterresetknown = false;
    runpos.asmmode = 0;
    runflags.stepover = 0;
    runflags.nesting = 0;
    resetrun();
}

// ---------------------------------------------------------------------------
// What the source trace asks of the run modes

bool asmmode() { return runpos.asmmode != 0; }
bool instructionstepping() { return InstrMode; }

}  // namespace vy
