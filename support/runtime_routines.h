// The routines of the target runtime library as the code that calls them
// sees them (docs/abi.md, section 6): the registers each reads and changes,
// the inline operand it reads after its call, and how it comes back. One
// table serves the optimiser, which takes a call's register words from it,
// and the debugger's ABI check, which follows each call to its return.
#pragma once
#include <cstdint>
#include <string_view>

namespace vy {

// The bits of the optimiser's register words, `uses` (what an instruction
// reads) and `effects` (what it changes, and its class).
namespace regbits {
enum : std::uint16_t {
    R_A = 0x0001,
    R_B = 0x0002,
    R_D = 0x0003,
    R_X = 0x0004,
    R_Y = 0x0008,
    R_SP = 0x0010,
    F_COND = 0x0020,   // uses: tests a condition; effects: changes the flow
    F_C = 0x0040,
    F_N = 0x0080,
    F_Z = 0x0100,
    F_V = 0x0200,
    F_NZV = 0x0380,
    F_ALL = 0x03c0,
    F_HINT = 0x0400,   // uses: register hint; effects: runtime-routine call
    E_END = 0x0800,    // end of flow
    E_BRANCH = 0x1000, // branch or jump to a label
    E_LOAD = 0x2000,
    E_RMW = 0x4000,
    E_STORE = 0x8000,
};
}  // namespace regbits

// How a routine comes back from its call.
enum RoutineExit : std::uint8_t {
    RT_RETURNS,   // rts past its inline operand, with X and SP as at the call
    RT_MOVES_SP,  // the same with SP moved: moving it is the routine's job
    RT_JUMPS,     // never through its return address: it builds a frame,
                  // reserves a far-call context or dispatches a switch
    RT_ENTERS,    // enters the program's far function, whose return comes
                  // back through the routine to the return address
};

struct RuntimeRoutine {
    const char* name;
    std::uint16_t uses;
    std::uint16_t effects;    // registers, and end of flow for a dispatch
    std::uint8_t inline_bytes;  // the dc.b (1) or dc.w (2) after the call
    RoutineExit exit;
};

// Sorted by name in byte order.
extern const RuntimeRoutine runtime_routines[];
extern const int runtime_count;

// The routine of that exact name (no prefix matches), or null.
const RuntimeRoutine* findroutine(std::string_view name);

}  // namespace vy
