/*
 * Keeps a doubly linked list of trace entries, oldest at head and newest at the tail, with the
 * entry count in runflags.tracecount. trcstart turns recording on and records the entry at the PC,
 * and trcrecord is then called for each line or step. Each entry is built in storage from
 * tracealloc and holds the line, flags, cycles since the run began, the register image, the
 * monitors that are on and, at function starts or after an exit, copies of the stack and frames.
 * Once full, nothing is recorded until trcclear or trcfree frees the entries.
 */
#include "debugger/engine/source_trace.h"

#include <new>

#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/typed_values.h"
#include "support/format.h"

namespace vy {

SourceTrace sourcetrace;

// Nothrow new gives null when memory runs out, which trcrecord turns into the full state instead
// of an exception.
static void* newstorage(std::size_t size) { return ::operator new(size, std::nothrow); }
void* (*tracealloc)(std::size_t size) = newstorage;

constexpr const char* FULLTEXT = "Source Trace Full";

uint32_t trccount() { return runflags.tracecount; }

static void showcount() {
    char text[64];
    // One byte short of the buffer, so the terminator stored at n has room.
    uint32_t n = fmtbuf(text, sizeof text - 1, " Source Trace Active [%l Entries]", runflags.tracecount);
    text[n] = '\0';
    MiddleStatus(text);
}

// Full: nothing more is recorded until the trace is cleared.
static void becomefull() {
    RightStatus(FULLTEXT);
    MiddleStatus("");
    sourcetrace.full = true;
}

// The copies go first, then the destructor runs on the placement-built entry, then its raw storage
// is released.
static void freeentry(TraceEntry* e) {
    freestackcopy(e->stack);
    freeframecopy(e->frames);
    e->~TraceEntry();
    ::operator delete(e);
}

// next is read before each entry is freed; resetting both ends and the count lets the next record
// start a fresh list.
static void freeentries() {
    for (TraceEntry* e = sourcetrace.head; e;) {
        TraceEntry* next = e->next;
        freeentry(e);
        e = next;
    }
    sourcetrace.head = sourcetrace.newest = nullptr;
    runflags.tracecount = 0;
}

// The monitors that are on, as they are now.
static bool snapshotmonitors(TraceEntry* e) {
    // A bad_alloc while copying text or pushing leaves the entry half filled; false tells
    // trcrecord to free it and become full.
    try {
        for (const LiveMonitor& m : livemonitors()) {
            if (!m.on) continue;
            TraceMonitor t;
            t.number = m.number;
            t.letter = m.letter;
            t.text = m.text;
            t.novalue = !monitorvalue(m, t.value);
            e->monitors.push_back(std::move(t));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void trcrecord(int atline, DebugEntry* entry) {
    SourceTrace& t = sourcetrace;
    // An exit records nothing; it only makes the next recorded entry carry a stack and frame copy.
    if (entry && entry->kind == DBG_EXIT) {
        t.snapnext = true;
        return;
    }
    if (!atline && !t.everystep) return;
    if (t.full) return;
    // At a line the given entry is used; otherwise the line at the PC, or none in assembly mode.
    DebugEntry* line = atline ? entry : (asmmode() ? nullptr : lineat(getpc()));
    // With a filter on, a step that has no line is dropped as well.
    if (t.filtered && !(line && line->name && t.filter == line->name)) return;
    // With max 3, the fourth call finds a count of 3 and becomes full without recording; a max of
    // 0 never stops it.
    if (t.max && runflags.tracecount >= t.max) {
        becomefull();
        return;
    }

    void* storage = tracealloc(sizeof(TraceEntry));
    if (!storage) {
        becomefull();
        return;
    }
    auto* e = new (storage) TraceEntry;
    e->line = line;
    e->flags = static_cast<uint8_t>((atline ? TRC_LINE : 0) | (asmmode() && !line ? TRC_ASM : 0) |
                                    (instructionstepping() ? TRC_INSTR : 0) | (t.stackinfo ? TRC_STACK : 0) |
                                    (t.monitorinfo ? TRC_MONITORS : 0));
    // snapnext is cleared so only one entry takes the snapshot an exit or start asked for.
    if ((entry && entry->kind == DBG_FUNCSTART) || t.snapnext) {
        e->stack = copystack();
        e->frames = copyframes();
        t.snapnext = false;
    }
    e->cycles = getcycles() - RunStartCycles;   // of the current run
    e->runstart = RunStartCycles;
    regsave(&e->registers);
    if (!snapshotmonitors(e)) {
        freeentry(e);
        becomefull();
        return;
    }
    // Linked only after every step that can fail, so a dropped entry is never in the list.
    e->prev = t.newest;
    if (t.newest) t.newest->next = e;
    else t.head = e;
    t.newest = e;
    ++runflags.tracecount;
    showcount();
}

void trcstart(int everystep) {
    sourcetrace.everystep = everystep != 0;
    sourcetrace.active = true;
    runflags.srctrace = 1;
    // snapnext must be set before trcrecord runs for it to take effect on this first entry.
    sourcetrace.snapnext = true;   // the first entry keeps the stack as it begins
    DebugEntry* e = curline(getpc());
    // Other entry kinds are recorded as steps, which happens only in every-step mode.
    bool atline = e && (e->kind == DBG_LINE || e->kind == DBG_FUNCSTART);
    trcrecord(atline, e);
    // A trace that became full at once keeps the middle status empty.
    if (!sourcetrace.full) showcount();
}

void trcclear() {
    // Replay is ended first, so no entry's frames are still in use when they are freed.
    leavereplay();
    freeentries();
    if (sourcetrace.full) RightStatus("");
    sourcetrace.full = false;
    if (sourcetrace.active) showcount();
}

uint32_t trcgetmax() { return sourcetrace.max; }
void trcsetmax(uint32_t n) { sourcetrace.max = n; }

void trcstop() {
    sourcetrace.active = false;
    // The entries are kept; only recording ends.
    sourcetrace.snapnext = false;
    runflags.srctrace = 0;
    MiddleStatus("");
}

void trcfree() {
    trcclear();
    sourcetrace.filtered = false;
    sourcetrace.filter.clear();
    sourcetrace.filter.shrink_to_fit();
}

}  // namespace vy
