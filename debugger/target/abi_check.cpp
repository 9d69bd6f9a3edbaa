#include "debugger/target/abi_check.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "debugger/target/debug_tables.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"

namespace vy {

bool abiwatching;

namespace {

// What a callee is to the check.
enum Kind : uint8_t {
    KIND_PLAIN,      // keeps X and SP
    KIND_ROUTINE,    // a runtime routine: keeps X and SP; its own calls are its business
    KIND_JUMPS,      // never returns through its return address
    KIND_MOVES,      // a runtime routine that keeps X and returns with SP moved
    KIND_INTERRUPT,  // an interrupt or swi: rti pulls X and SP comes back
    KIND_INSIDE,     // a call inside a runtime routine: not checked
};

struct Routine {
    const char* name;
    Kind kind;
};

// The runtime routines that the check must know by name (docs/abi.md 6.1,
// 6.2, 6.3, 6.6). Every other "c_" symbol is a routine that keeps X and SP;
// the far-call routines c_wcalc ... c_wcslk jump to the far function, which
// returns through their return address: the calls it makes are the
// program's own.
constexpr Routine routines[] = {
    {"c_wcalc", KIND_PLAIN}, {"c_wcalk", KIND_PLAIN}, {"c_wcslc", KIND_PLAIN}, {"c_wcslk", KIND_PLAIN},
    {"c_ents", KIND_JUMPS},  {"c_entl", KIND_JUMPS},  {"c_kenst", KIND_JUMPS}, {"c_kenlt", KIND_JUMPS},
    {"c_kents", KIND_JUMPS}, {"c_kentl", KIND_JUMPS}, {"c_kenls", KIND_JUMPS}, {"c_kenll", KIND_JUMPS},
    {"c_wsavc", KIND_JUMPS}, {"c_wsavk", KIND_JUMPS}, {"c_jctab", KIND_JUMPS}, {"c_jtab", KIND_JUMPS},
    {"c_jltab", KIND_JUMPS}, {"c_msps", KIND_MOVES},  {"c_mspl", KIND_MOVES},  {"c_mspo", KIND_MOVES},
    {"c_dtos", KIND_MOVES},
};

// One call that has not returned: SP before the call (where it must be
// again after the return), the caller's X, the callee and where it was
// called from (for an interrupt, the address it interrupted).
struct Call {
    uint16_t sp, x, callee, site;
    Kind kind;
};

struct AbiState {
    std::vector<Call> calls;  // newest last
    std::vector<uint8_t> kinds;  // Kind of each address as a callee
    bool broken = false;
    std::string fault;
};

AbiState& state() {
    static AbiState s;
    return s;
}

// A call whose return address lies below SP can no longer return: the
// newest records at or below the SP of a new call are dropped. Each live
// record holds two bytes of the stack, so there are never more than 32768.
constexpr size_t maxcalls = 32768 + 16;

void record(uint16_t sp, uint16_t callee, uint16_t site, Kind kind) {
    AbiState& s = state();
    while (!s.calls.empty() && s.calls.back().sp <= sp + 1) s.calls.pop_back();
    // The calls a runtime routine makes (its helpers, other routines) keep
    // a convention of the library's own; one that never returns stays one.
    if (kind != KIND_INTERRUPT && kind != KIND_JUMPS && !s.calls.empty()) {
        Kind caller = s.calls.back().kind;
        if (caller == KIND_ROUTINE || caller == KIND_MOVES || caller == KIND_INSIDE) kind = KIND_INSIDE;
    }
    if (s.calls.size() < maxcalls) s.calls.push_back(Call{sp, regs.x, callee, site, kind});
}

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// A callee by its name: the program symbol at its address, else the
// function of the debug tables that starts there (a static function has no
// symbol), else its address.
std::string calleename(uint16_t address) {
    if (SymRec* s = nearsym(address); s && s->value == address) return s->name();
    if (DebugEntry* e = lineexact(address); e && e->func && e->func->name && *e->func->name) return e->func->name;
    return hex(address);
}

void broke(const Call& c) {
    AbiState& s = state();
    if (s.broken) return;
    s.broken = true;
    std::string& t = s.fault;
    t = "abi check: ";
    if (c.kind == KIND_INTERRUPT) t += "interrupt handler " + calleename(c.callee) + " entered from " + hex(c.site);
    else t += calleename(c.callee) + " called at " + hex(c.site);
    t += " returned at " + hex(instrpc) + " with X " + hex(regs.x) + ", SP " + hex(regs.sp) + " (at the call X " +
         hex(c.x) + ", SP " + hex(c.sp) + ")";
    // A run of plain steps ends after a step whose accesses met the
    // event check: so it ends after this one.
    ++eventscans;
}

}  // namespace

void abiwatch(bool on) {
    AbiState& s = state();
    abiwatching = on;
    s.calls.clear();
    s.broken = false;
    s.fault.clear();
    if (!on) return;
    s.calls.reserve(maxcalls);
    s.kinds.assign(0x10000, KIND_PLAIN);
    for (SymRec* sym = symlist; sym; sym = sym->next)
        if (std::strncmp(sym->name(), "c_", 2) == 0 && sym->value <= 0xFFFF) s.kinds[sym->value] = KIND_ROUTINE;
    for (const Routine& r : routines)
        if (SymRec* sym = rensym(r.name); sym && sym->value <= 0xFFFF) s.kinds[sym->value] = r.kind;
}

void abicall(uint16_t callee) {
    // The return address is pushed: SP before the call is 2 above.
    record(static_cast<uint16_t>(regs.sp + 2), callee, instrpc, static_cast<Kind>(state().kinds[callee]));
}

void abiinterrupt(uint16_t from) {
    // PC, Y, X, A, B and CCR stacked: 9 bytes.
    record(static_cast<uint16_t>(regs.sp + 9), regs.pc, from, KIND_INTERRUPT);
}

void abireturn() {
    AbiState& s = state();
    while (!s.calls.empty() && s.calls.back().kind == KIND_JUMPS) s.calls.pop_back();
    if (s.calls.empty()) return;
    Call c = s.calls.back();
    s.calls.pop_back();
    if (c.kind == KIND_INSIDE) return;
    if (regs.x != c.x || (c.kind != KIND_MOVES && regs.sp != c.sp)) broke(c);
}

void abidrop() {
    AbiState& s = state();
    if (!s.calls.empty()) s.calls.pop_back();
}

bool abibroken() { return state().broken; }

const std::string& abifault() { return state().fault; }

}  // namespace vy
