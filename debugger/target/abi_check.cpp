#include "debugger/target/abi_check.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "support/runtime_routines.h"

namespace vy {

bool abiwatching;

namespace {

// What a callee is to the check.
enum Kind : uint8_t {
    KIND_PLAIN,      // a function: back at its return address with X and SP
    KIND_ROUTINE,    // a runtime routine: back past its inline operand with
                     // X and SP; the calls it makes are its business
    KIND_MOVES,      // a runtime routine back past its inline operand with
                     // X, SP moved
    KIND_JUMPS,      // never returns through its return address
    KIND_ENTERS,     // a far call: the far function comes back through the
                     // routine (its own return address) with X and SP
    KIND_INTERRUPT,  // an interrupt or swi: rti back where it struck, with
                     // X and SP
    KIND_INSIDE,     // a call inside a runtime routine: not checked
};

Kind kindof(RoutineExit exit) {
    switch (exit) {
    case RT_MOVES_SP: return KIND_MOVES;
    case RT_JUMPS: return KIND_JUMPS;
    case RT_ENTERS: return KIND_ENTERS;
    case RT_RETURNS: break;
    }
    return KIND_ROUTINE;
}

// One call that has not returned: SP before the call (where it must be
// again after the return), the caller's X, where the return must lead,
// the callee and where it was called from (for an interrupt, the address
// it struck).
struct Call {
    uint16_t sp, x, ret, callee, site;
    Kind kind;
};

// A callee by address: its kind, and the bytes of inline operand that it
// returns past.
struct Callee {
    Kind kind;
    uint8_t inline_bytes;
};

struct AbiState {
    std::vector<Call> calls;  // newest last
    std::vector<Callee> callees;
    bool broken = false;
    std::string fault;
};

AbiState& state() {
    static AbiState s;
    return s;
}

// A new call drops the records whose return address it finds at or above
// SP, so each live record holds two bytes of the stack of its own: there
// are never more than 32768.
constexpr size_t maxcalls = 32768 + 16;

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// A callee by its name (a symbol, or a static function's name from the
// debug tables), else its address.
std::string calleename(uint16_t address) {
    if (CodeName n = codename(address, 0); n.name) return n.name;
    return hex(address);
}

// The check breaks at the callee of `c`; `what` says how, the record
// closes the text.
void broke(const Call& c, const std::string& what) {
    AbiState& s = state();
    if (s.broken) return;
    s.broken = true;
    std::string& t = s.fault;
    t = "abi check: ";
    if (c.kind == KIND_INTERRUPT) t += "interrupt handler " + calleename(c.callee) + " entered from " + hex(c.site);
    else t += calleename(c.callee) + " called at " + hex(c.site);
    t += what + " (at the call X " + hex(c.x) + ", SP " + hex(c.sp) + ", return to " + hex(c.ret) + ")";
    ++runflags.checksasked;   // the run ends after this step
}

bool checked(Kind k) { return k != KIND_JUMPS && k != KIND_INSIDE; }

void record(uint16_t sp, uint16_t ret, uint16_t callee, uint16_t site, Kind kind) {
    AbiState& s = state();
    // A record whose return address lies at or above the new SP can no
    // longer be returned through. A call that never comes back leaves its
    // record so (an entry routine, a dispatch); a function that released
    // its own return address before it returned breaks the check.
    while (!s.calls.empty() && s.calls.back().sp <= sp + 1) {
        Call gone = s.calls.back();
        s.calls.pop_back();
        if (checked(gone.kind))
            broke(gone, " released its return address: a call at " + hex(instrpc) + " with SP " + hex(sp));
    }
    // The calls a runtime routine makes (its helpers, other routines) keep
    // a convention of the library's own; one that never returns stays one.
    if (kind != KIND_INTERRUPT && kind != KIND_JUMPS && !s.calls.empty()) {
        Kind caller = s.calls.back().kind;
        if (caller == KIND_ROUTINE || caller == KIND_MOVES || caller == KIND_INSIDE) kind = KIND_INSIDE;
    }
    if (s.calls.size() < maxcalls) s.calls.push_back(Call{sp, regs.x, ret, callee, site, kind});
}

// Whether the return just made is the one that record `c` waits for.
bool returns(const Call& c) {
    switch (c.kind) {
    case KIND_MOVES: return regs.pc == c.ret;
    case KIND_ENTERS: return regs.sp == c.sp;
    default: return regs.pc == c.ret && regs.sp == c.sp;
    }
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
    s.callees.assign(0x10000, Callee{KIND_PLAIN, 0});
    // Every "c_" symbol is a routine that returns with X and SP; those of
    // the runtime table come back as it says.
    for (SymRec* sym = symlist; sym; sym = sym->next) {
        if (std::strncmp(sym->name(), "c_", 2) != 0 || sym->value > 0xFFFF) continue;
        Callee& c = s.callees[sym->value];
        c = Callee{KIND_ROUTINE, 0};
        if (const RuntimeRoutine* r = findroutine(sym->name())) c = Callee{kindof(r->exit), r->inline_bytes};
    }
}

void abiforget() { state().calls.clear(); }

void abicall(uint16_t callee) {
    // The return address is pushed (the PC is the instruction after the
    // call): SP before the call is 2 above.
    Callee c = state().callees[callee];
    record(static_cast<uint16_t>(regs.sp + 2), static_cast<uint16_t>(regs.pc + c.inline_bytes), callee, instrpc,
           c.kind);
}

void abiinterrupt(uint16_t from) {
    // PC, Y, X, A, B and CCR stacked: 9 bytes.
    record(static_cast<uint16_t>(regs.sp + 9), from, regs.pc, from, KIND_INTERRUPT);
}

void abireturn() {
    AbiState& s = state();
    // The records of calls that never return, and of calls inside a
    // routine that it left otherwise, go unchecked.
    while (!s.calls.empty()) {
        const Call& c = s.calls.back();
        if (c.kind != KIND_JUMPS && (c.kind != KIND_INSIDE || returns(c))) break;
        s.calls.pop_back();
    }
    if (s.calls.empty()) return;
    Call c = s.calls.back();
    s.calls.pop_back();
    if (c.kind == KIND_INSIDE) return;
    if (!returns(c) || regs.x != c.x)
        broke(c, " returned at " + hex(instrpc) + " to " + hex(regs.pc) + " with X " + hex(regs.x) + ", SP " +
                     hex(regs.sp));
}

void abidrop() {
    AbiState& s = state();
    if (!s.calls.empty()) s.calls.pop_back();
}

bool abibroken() { return state().broken; }

const std::string& abifault() { return state().fault; }

}  // namespace vy
