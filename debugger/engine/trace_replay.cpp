// Replay of the source trace: an entry's recorded state put into the live
// model for the views, and the live state given back afterwards.
#include <string>
#include <vector>

#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "support/format.h"

namespace vy {

namespace {

// The live state while an entry is shown.
struct LiveState {
    bool replaying = false;
    RegImage registers{};
    uint32_t time = 0;
    uint32_t runstart = 0;
    FrameNode* top = nullptr;
    FrameNode* current = nullptr;
    uint8_t asmmode = 0;
    bool asmpane = false;
    MonitorRecord* monitors = nullptr;
    uint32_t monitorcount = 0;
};
LiveState live;

// The frame shown for an entry recorded without a frame snapshot.
FrameNode scratch;
// The monitors shown for an entry stand in the monitor list in place of
// the live ones (a monitor added during replay joins them).
void freeshownmonitors() {
    while (monitors) {
        MonitorRecord* next = monitors->next;
        delete monitors;
        monitors = next;
    }
    monitorcount = 0;
}

// The entry whose stack applies at e: e itself or the nearest older one
// that recorded a stack.
TraceEntry* stackentry(TraceEntry* e) {
    while (e && !e->stack) e = e->prev;
    return e;
}

// The top frame filled from the entry's line.
void fillframe(FrameNode* f, DebugEntry* line) {
    f->func = line->func;
    f->entry = line;
    f->line = line->line;
    f->col = line->col;
    f->endline = line->endline;
    f->endcol = line->endcol;
}

// The frames of an entry: its own snapshot, else a scratch frame that
// stands where the nearest older snapshot's top frame stood when that was
// the same function (and so has its frame pointer and callers).
FrameNode* entryframes(TraceEntry* e) {
    auto* own = static_cast<FrameNode*>(e->frames);
    if (own) {
        fillframe(own, e->line);
        return own;
    }
    scratch = FrameNode{};
    TraceEntry* s = stackentry(e);
    auto* older = s ? static_cast<FrameNode*>(s->frames) : nullptr;
    if (older && older->func == e->line->func) scratch = *older;
    fillframe(&scratch, e->line);
    return &scratch;
}

void showpane() {
    if (!AsmPaneShown()) ToggleAsmPane();
}

// Each move of the cursor shows the stack and the monitors of its entry.
void shownew(TraceEntry* e) {
    trcstack(e);
    trcmonit(e);
}

}  // namespace

bool trcreplaying() { return live.replaying; }

void trcsave() {
    live.replaying = true;
    regsave(&live.registers);
    live.time = timeptr ? *timeptr : 0;
    live.runstart = RunStartCycles;
    live.top = topframe;
    live.current = curframe;
    live.asmmode = runpos.asmmode;
    live.asmpane = AsmPaneShown();
    live.monitors = monitors;
    live.monitorcount = monitorcount;
    monitors = nullptr;
    monitorcount = 0;
    runpos.asmmode = 0;
    norefresh = true;   // the views show the trace, not the target
}

void trcshow(TraceEntry* e) {
    if (!live.replaying || !e) return;
    runpos.asmmode = (e->flags & TRC_ASM) ? 1 : 0;
    if (!runpos.asmmode && e->line) {
        topframe = curframe = entryframes(e);
        if (e->flags & TRC_INSTR) showpane();
    } else {
        showpane();
    }
    regrestore(&e->registers);
    if (timeptr) *timeptr = e->runstart + e->cycles;
    RunStartCycles = e->runstart;
    if (RegisterWindowShown()) RegWinRedraw(0);
    GotoPCLine();
}

void trcrestore() {
    if (!live.replaying) return;
    live.replaying = false;
    regrestore(&live.registers);
    if (timeptr) *timeptr = live.time;
    RunStartCycles = live.runstart;
    topframe = live.top;
    curframe = live.current;
    runpos.asmmode = live.asmmode;
    scratch = FrameNode{};
    freeshownmonitors();
    monitors = live.monitors;
    monitorcount = live.monitorcount;
    live.monitors = nullptr;
    monitorschanged = true;
    if (AsmPaneShown() != live.asmpane) ToggleAsmPane();
    if (RegisterWindowShown()) RegWinRedraw(0);
    if (StackWindowShown()) RebuildStackWindow(0);
    norefresh = false;
    refreshfollowers();
}

void trcquit() {
    if (!live.replaying) return;
    RightStatus(sourcetrace.full ? "Source Trace Full" : "");
    if (sourcetrace.active && !sourcetrace.full) {
        char text[64];
        uint32_t n = fmtbuf(text, sizeof text - 1, " Source Trace Active [%l Entries]", trccount());
        text[n] = '\0';
        MiddleStatus(text);
    }
    trcrestore();
    GotoPCLine();
    LeftStatus("Command");
}

int trcnext(TraceEntry** cursor) {
    if (!*cursor || !(*cursor)->next) return 0;
    *cursor = (*cursor)->next;
    shownew(*cursor);
    return 1;
}

int trcprev(TraceEntry** cursor) {
    if (!*cursor || !(*cursor)->prev) return 0;
    *cursor = (*cursor)->prev;
    shownew(*cursor);
    return 1;
}

void trclast(TraceEntry** cursor) {
    if (!sourcetrace.newest) return;
    *cursor = sourcetrace.newest;
    shownew(*cursor);
}

void trcmonit(TraceEntry* e) {
    if (!live.replaying) return;
    if (!sourcetrace.monitorinfo || !e) {
        CloseMonitorsWindow();
        return;
    }
    freeshownmonitors();
    MonitorRecord** link = &monitors;
    uint32_t count = 0;
    for (const TraceMonitor& t : e->monitors) {
        auto* m = new MonitorRecord{};
        m->number = t.number;
        m->on = 1;
        m->format = t.letter;
        m->text = t.text;
        m->error = t.novalue ? 1 : 0;
        m->value = monitorhead(*m);
        if (!t.novalue) m->value += " = " + t.value;
        *link = m;
        link = &m->next;
        ++count;
    }
    monitorcount = count;
    RefreshMonitors(1);
}

void trcstack(TraceEntry* e) {
    if (!live.replaying) return;
    TraceEntry* s = sourcetrace.stackinfo ? stackentry(e) : nullptr;
    if (!s) {
        CreateStackWindow(0);
        return;
    }
    ShowTraceStack(*static_cast<const std::vector<std::string>*>(s->stack));
}

void leavereplay() {
    if (!live.replaying) return;
    EndTraceReplay();
    trcrestore();
}

}  // namespace vy
