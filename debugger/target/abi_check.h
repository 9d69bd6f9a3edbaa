// The ABI check: X (the caller's frame pointer) and SP are kept by every
// function and runtime routine, and each comes back where it was called
// (docs/abi.md, section 2). While it watches, every call (jsr, bsr), every
// interrupt taken and every swi records X, SP and the return address; the
// return that matches it (rts, rti) must lead to that address with that SP
// and X. A function that comes back with another X, releases more stack
// than it took or returns elsewhere breaks the check: the run stops after
// that return, and the fault names the callee, what the return found and
// what the call left.
//
// The matching return of a call is the next return made while its record
// is the newest. The runtime routines come back as the runtime table says
// (support/runtime_routines.h): past their inline operand; with SP moved
// (c_msps, c_mspl, c_mspo, c_dtos: only the return address and X are
// compared); never through their return address, leaving their records
// behind (the entry routines, which set X, the far-call context routines
// and the switch dispatchers); or, for the far calls, through the far
// function's return, which leads into the routine (only SP and X are
// compared). Every other "c_" symbol is a routine that comes back to its
// return address with X and SP. The calls a routine makes itself (its
// helpers, other routines) follow the library's own conventions and are
// not checked, except those that the far function makes. A call whose
// return address a later call finds at or above SP can never return: the
// record of a call that never does is dropped, that of a function or
// routine that should have breaks the check (it released its own return
// address). A return that matches no record (none was recorded since the
// watch began, or since the records were forgotten) is not checked. A
// @kernel function, which keeps no X, is started by a kernel and never
// called: a program that calls one with jsr breaks the check.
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

// Forgets the records, as when the program is started again: for a reset,
// and for a PC or SP set from outside the program.
void abiforget();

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
// "abi check: nx called at 0x8035 returned at 0x8052 to 0x8038 with X
// 0x0002, SP 0x7FF6 (at the call X 0x7FF0, SP 0x7FF6, return to 0x8038)".
bool abibroken();
const std::string& abifault();

}  // namespace vy
