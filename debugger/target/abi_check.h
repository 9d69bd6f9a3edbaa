// The ABI check: X (the caller's frame pointer) and SP are kept by every
// function and runtime routine (docs/abi.md, section 2). While it watches,
// every call (jsr, bsr), every interrupt taken and every swi records X and
// SP; the return that matches it (rts, rti) compares them, and a function
// that comes back with another X or another SP breaks the check: the run
// stops after that return, and the fault names the callee and both values.
//
// The matching return of a call is the next return made while its record
// is the newest. The routines that never come back through their return
// address are known by name and leave their records behind: the entry
// routines, which set X and jump back past their inline count (c_ents ...
// c_kenll), the far-call context routines c_wsavc and c_wsavk, and the
// switch dispatchers (c_jctab, c_jtab, c_jltab), which pull the return
// address and jump to a case. The routines whose job is to move SP (c_msps,
// c_mspl, c_mspo, c_dtos) return with SP moved and X kept: only X is
// compared. Every other "c_" symbol is a routine that keeps X and SP; the
// calls a routine makes itself (its helpers, other routines) follow the
// library's own conventions and are not checked, except those of the
// far-call routines, which enter the program's far function. A call's
// record is dropped unchecked when a later call finds its return address
// below SP (a call that never returned: an exit, a dispatch), and a return
// that matches no record (none was recorded since the watch began) is not
// checked. A @kernel function, which keeps no X, is started by a kernel
// and never called: a program that calls one with jsr breaks the check.
//
// Off, the check costs one test of abiwatching in the executors of jsr,
// bsr, rts, rti and swi and in the interrupt entry, nothing elsewhere.
#pragma once
#include <cstdint>
#include <string>

namespace vy {

// Tested by the instructions that call and return; set by abiwatch.
extern bool abiwatching;

// Starts (or ends) the check: the routines above are found in the
// program's symbols as they are now (so after the load), the records and
// any fault are cleared.
void abiwatch(bool on);

// Called by the semantics, each after its instruction has stacked or
// pulled: a jsr or bsr to callee (its return address pushed, the PC not yet
// moved to callee); an interrupt or swi entered from the address stacked
// (the registers stacked, the PC at the handler); an rts or rti made.
// Kept out of line: the executors are flattened.
[[gnu::noinline, gnu::cold]] void abicall(uint16_t callee);
[[gnu::noinline, gnu::cold]] void abiinterrupt(uint16_t from);
[[gnu::noinline, gnu::cold]] void abireturn();

// Drops the newest record unchecked: for a test that carries out a
// runtime routine outside the simulator (a model of it) and moves on
// without the routine's own return.
void abidrop();

// Whether a return broke the check, and the fault's text:
// "abi check: nx called at 0x8035 returned at 0x8052 with X 0x0002, SP
// 0x7FF6 (at the call X 0x7FF0, SP 0x7FF6)".
bool abibroken();
const std::string& abifault();

}  // namespace vy
