#include "debugger/engine/run_control.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "debugger/engine/assertions.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/event_items.h"
#include "debugger/engine/events.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/location.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/sink.h"
#include "debugger/engine/source_trace.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/frames.h"
#include "debugger/target/messages.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"

namespace vy {

bool FreeRun;
bool Animate;
bool InstrMode;
bool TraceLines, TraceInstr;
uint32_t RunCycles;

bool running() { return runflags.runnesting != 0; }

// Set while the stop request that ends a run is EnterAsmMode's, not the
// user's: it goes with the run, so that the command language's loops after
// it go on.
static bool asmstop;

void EnterAsmMode() {
    runpos.asmmode = 1;
    InstrMode = true;
    runflags.stepover = 0;
    if (running()) {
        StopRequest = true;
        asmstop = true;
        runflags.stepcount = 1;
        runflags.stepping = 1;
    }
    if (!AsmPaneShown()) ToggleAsmPane();
}


// ---------------------------------------------------------------------------
// The run loop

static char status[64];

static void steppingstatus(uint32_t done, uint32_t total) {
    if (Animate) std::snprintf(status, sizeof status, " Animate (%lu)", static_cast<unsigned long>(done));
    else std::snprintf(status, sizeof status, " Stepping: %lu", static_cast<unsigned long>(done));
    if (!Animate && !runflags.stepover && total != NOLIMIT) {
        std::size_t n = std::strlen(status);
        std::snprintf(status + n, sizeof status - n, " out of %lu ", static_cast<unsigned long>(total));
    }
    LeftStatus(status);
}

// The internal event of a run to a location (what a breakpoint there
// would be); false after reporting a location that cannot be used.
static bool runtarget(const char* text, const char*& after) {
    EventMaking m{0, 0, 0, false};
    EventItem item;
    readitem(text, ItemUse::RUN, item);
    const char* p = nullptr;
    switch (item.kind) {
    case ItemKind::ADDRESS: p = addabsevt(item.after, item.where.address, m); break;
    case ItemKind::LINES: p = addlinevt(item.after, item.where, curframe, m); break;
    case ItemKind::SYMBOL: p = addsymevt(item.after, item.text.c_str(), m); break;
    case ItemKind::LABEL: p = addlabevt(item.after, item.take(), m); break;
    case ItemKind::VALUE: p = addexpevt(item.after, item.take(), m); break;
    default: break;
    }
    if (!p) return false;
    after = p;
    return true;
}

// The views that follow the target are refreshed after every step while
// stepping, and only at the stop of a free run. A step over a call (so,
// finish) is one step, whatever lines it passes: the views follow it as
// they follow a free run, at its end.
static bool heldrefresh;

static void holdrefresh() {
    if ((runflags.stepping && !runflags.stepover) || norefresh) return;
    norefresh = true;
    heldrefresh = true;
}

// The followers refreshed once at the end of a counted step that the hold
// covers.
static void refreshheld() {
    if (!heldrefresh) return;
    norefresh = false;
    refreshfollowers();
    norefresh = true;
}

static void releaserefresh() {
    if (!heldrefresh) return;
    norefresh = false;
    heldrefresh = false;
    refreshfollowers();
}

const char* runloop(const char* text, int arg) {
    LocationSpec& where = location;
    const char* after = skipblanks(parseloc(text, where));
    if (where.present) {
        if (iscount(where)) {
            FreeRun = false;
            runflags.stepcount = where.number;
        } else if (!runtarget(text, after)) {
            if (!running()) SetRunState(0, 0);
            return CMD_END;
        }
        after = skipblanks(after);
    } else if (!running()) {
        runflags.stepcount = runflags.stepping ? 1 : NOLIMIT;
    }

    StopRequest = false;
    if (curframe && curframe->func && curframe->func->active == 0 && runflags.stepping) curframe->func->active = 2;

    if (runflags.runnesting++ != 0) return after;   // the outer loop carries on

    LeftStatus(runflags.stepping ? " Stepping " : " Running ");
    RunStartCycles = timeptr ? *timeptr : 0;
    uint32_t done = 0, total = runflags.stepcount;
    // The frames at the start of a counted step: the line steps given back
    // to it (passing over calls) keep it, and it returns from one call at
    // most.
    uint32_t stepbase = 0;
    bool givenback = false;
    holdrefresh();
    for (;;) {
        if (StopRequest) break;
        if (!Animate && !FreeRun) {
            if (runflags.stepcount == 0) break;
            --runflags.stepcount;
        }
        // The lines of a function without debug tables belong to the call
        // on top: its frame goes when the run goes on (and it is inactive
        // again after a step entered it). Any other function keeps its
        // frame until its exit, active or not.
        if (!runflags.stepping) {
            while (curframe && curframe->func && curframe->func->active == 2 && isdotfunc(curframe->func)) {
                curframe->func->active = 0;
                if (!popframe()) break;
            }
        }
        if (runflags.stepping) steppingstatus(++done, total);
        WinSetFakeIo();
        if (curframe && curframe->func && curframe->func->active == 0 && isdotfunc(curframe->func)) popframe();

        // Counted steps of a program without any source line are
        // instructions: a line step would never end.
        bool byinstruction = InstrMode || (!FreeRun && !debuglist);
        if (!givenback) stepbase = framedepth();
        givenback = false;
        runpos.stepbase = byinstruction || FreeRun || !runflags.stepping ? 0 : stepbase;
        // A line that waits at a function's entry is a step of its own
        // (in instruction mode an instruction follows it).
        DebugEntry* waited = waitedline();
        bool moved = !waited || byinstruction;
        if (!moved) brokenstep = false;
        DebugEntry* entry = !moved ? waited : byinstruction ? instep() : linestep();
        runpos.stepbase = 0;
        Event* hit = brokenstep ? nullptr : chkevents(entry, curframe, 0, moved);
        if (brokenstep) {
            InstrMode = true;
            break;
        }
        if ((hit && !hit->watch) || (InstrMode && !runflags.stepping)) {
            if (runflags.runnesting == 1) break;
            LeftStatus(runflags.stepping ? "Stepping" : "Running");
            runflags.runnesting = 1;
        }
        if (runflags.stepover && runflags.nesting > 0) {
            ++runflags.stepcount;
            givenback = true;
            continue;
        }
        if (entry && entry->func && entry->func->name[0] && entry->func->active == 0) {
            // A line of an inactive function is not a step: not counted,
            // nor shown as one.
            ++runflags.stepcount;
            if (done) --done;
            givenback = true;
            continue;
        }
        if (runflags.stepping && runflags.stepcount > 0) {
            refreshheld();
            if (!InstrMode) RegWinRedraw(0);
            GotoPCLine();
        }
    }
    if (!InstrMode) RegWinRedraw(0);
    LeftStatus("Command");
    if (InstrMode && !AsmPaneShown()) ToggleAsmPane();
    runflags.stepover = 0;
    runflags.runnesting = 0;
    if (asmstop) StopRequest = false;
    asmstop = false;
    releaserefresh();
    SetRunState(0, 0);
    return after;
}

// ---------------------------------------------------------------------------
// The commands

// Every run command starts alike: the traces off (then its own on), the
// counting and the step modes set, the frame's menus to "running". The
// failure flag of a load that failed (or of a step the tables could not
// follow) is no failure of this run: left set, it would end the run after
// its first instruction.
static void startrun(bool freerun, bool instr, bool trlines, bool trinstr, int longrun) {
    LoadFailed = 0;
    TraceLines = trlines;
    TraceInstr = trinstr;
    FreeRun = freerun;
    InstrMode = instr;
    SetRunState(1, longrun);
}

// g, s and si: a run in progress that is stepping goes on with it;
// otherwise the mode and the no-limit count are set.
static const char* runfrom(const char* text, int arg, uint8_t stepping) {
    if (!(running() && runflags.stepping)) {
        runflags.stepping = stepping;
        runflags.stepcount = NOLIMIT;
    }
    return runloop(text, arg);
}

const char* dogo(const char* text, int arg) {
    startrun(true, false, false, false, 1);
    runflags.stepover = 0;
    return runfrom(text, arg, 0);
}

const char* dotgo(const char* text, int arg) {
    startrun(true, false, true, false, 1);
    runflags.stepover = 0;
    runflags.stepping = 0;
    return runloop(text, arg);
}

const char* dotigo(const char* text, int arg) {
    startrun(true, false, true, true, 1);
    runflags.stepover = 0;
    runflags.stepping = 0;
    return runloop(text, arg);
}

// A line step where no source line holds the PC (a program without
// source, the start-up code after main's end, a routine without debug
// tables) is one instruction: the line it would look for may never come.
static bool nolinehere() { return debuglist == nullptr || !insource(getpc()); }

const char* dostep(const char* text, int arg) {
    startrun(false, nolinehere(), false, false, 0);
    runflags.stepover = 0;
    runflags.nesting = 0;
    return runfrom(text, arg, 1);
}

const char* doistep(const char* text, int arg) {
    startrun(false, true, false, false, 0);
    runflags.stepover = 0;
    runflags.nesting = 0;
    return runfrom(text, arg, 1);
}

// so and finish pass over calls while the PC lies in a function with source
// lines; elsewhere they step an instruction, as s does there.
static const char* overcalls(const char* text, int arg, uint8_t mode, int depth, int longrun) {
    startrun(false, nolinehere(), false, false, longrun);
    runflags.stepover = insource(getpc()) ? mode : 0;
    runflags.nesting = runflags.stepover ? depth : 0;
    runflags.stepping = 1;
    return runloop(text, arg);
}

const char* doostep(const char* text, int arg) { return overcalls(text, arg, STEPOVER_CALLS, 0, 1); }
const char* dofinish(const char* text, int arg) { return overcalls(text, arg, STEPOVER_FINISH, 1, 0); }

}  // namespace vy
