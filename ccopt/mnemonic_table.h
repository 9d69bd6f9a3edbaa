// The optimiser's mnemonic table: the 68HC11 instructions, the code
// generator's pseudo-branches and pseudo-instructions, with the registers
// and flags each row reads (`uses`) and changes (`effects`) and the rules
// tried on its lines. A constant here, so that `mnem` finds a row by its
// name while the code compiles: the table is the one list of names.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "support/runtime_routines.h"

namespace ccopt {

// Register and flag bits of `uses` and `effects`: the runtime table's.
using namespace vy::regbits;

// X and SP are the frame, which every function gets from its caller and
// gives back: X the caller's frame pointer (a callee reaches the caller's
// long register at 2,x through it), SP its stack. So every call (jsr, bsr,
// a runtime routine's), every return and every jump out of the function
// reads both, and no rule takes them for free there. rti reads SP alone:
// it takes X back from the stack.
constexpr std::uint16_t R_FRAME = R_X | R_SP;

struct Opt;
struct LineNode;
using Rule = bool (*)(Opt& o, LineNode*& line);

struct MnemonicRow {
    const char* name;
    std::uint16_t uses;
    std::uint16_t effects;
    const Rule* rules;  // null-ended, in order of trial; null for none
};

// The rules the table names, each tried on a line of its row.
#define CCOPT_RULE(name) bool rule_##name(Opt& o, LineNode*& line)
CCOPT_RULE(B1);
CCOPT_RULE(B2);
CCOPT_RULE(C6);
CCOPT_RULE(C3);
CCOPT_RULE(L0);
CCOPT_RULE(L1);
CCOPT_RULE(L2);
CCOPT_RULE(L3);
CCOPT_RULE(L6);
CCOPT_RULE(L7);
CCOPT_RULE(S2);
CCOPT_RULE(S4);
CCOPT_RULE(S5);
CCOPT_RULE(C0);
CCOPT_RULE(T1);
CCOPT_RULE(X0);
CCOPT_RULE(P0);
CCOPT_RULE(I0);
CCOPT_RULE(I1);
CCOPT_RULE(D0);
CCOPT_RULE(A0);
CCOPT_RULE(A1);
CCOPT_RULE(A2);
CCOPT_RULE(A5);
CCOPT_RULE(B0);
CCOPT_RULE(B3);
CCOPT_RULE(C1);
CCOPT_RULE(C2);
CCOPT_RULE(C4);
CCOPT_RULE(C5);
CCOPT_RULE(E0);
CCOPT_RULE(O0);
CCOPT_RULE(N0);
CCOPT_RULE(M0);
CCOPT_RULE(S0);
CCOPT_RULE(S1);
CCOPT_RULE(S3);
CCOPT_RULE(T0);
CCOPT_RULE(T2a);
CCOPT_RULE(T2b);
CCOPT_RULE(I2);
#undef CCOPT_RULE

namespace rule_lists {

// Rule lists, in order of trial. "T2a" and "T2b" are the two rules with the
// code T2: the register test (tsta, tstb) and the memory test (tst). The
// codes A3 and A4 (a repeated address computation) and L4 and L5 (a
// repeated load of 0,x) have no rule: how far their matching may reach is
// not settled, and what they would remove stays.
inline constexpr Rule R_A1[] = {rule_A1, nullptr};
inline constexpr Rule R_C4_A5[] = {rule_C4, rule_A5, nullptr};
inline constexpr Rule R_A0_A2_C4_B3[] = {rule_A0, rule_A2, rule_C4, rule_B3, nullptr};
inline constexpr Rule R_M0[] = {rule_M0, nullptr};
inline constexpr Rule R_S1_S3[] = {rule_S1, rule_S3, nullptr};
inline constexpr Rule R_B1_C6[] = {rule_B1, rule_C6, nullptr};
inline constexpr Rule R_B0_M0[] = {rule_B0, rule_M0, nullptr};
inline constexpr Rule R_A2[] = {rule_A2, nullptr};
inline constexpr Rule R_B2_B1[] = {rule_B2, rule_B1, nullptr};
inline constexpr Rule R_M0_S4[] = {rule_M0, rule_S4, nullptr};
inline constexpr Rule R_C0[] = {rule_C0, nullptr};
inline constexpr Rule R_C1_C2_C5[] = {rule_C1, rule_C2, rule_C5, nullptr};
inline constexpr Rule R_D0[] = {rule_D0, nullptr};
inline constexpr Rule R_E0_C4[] = {rule_E0, rule_C4, nullptr};
inline constexpr Rule R_I2_M0[] = {rule_I2, rule_M0, nullptr};
inline constexpr Rule R_I1_I0[] = {rule_I1, rule_I0, nullptr};
inline constexpr Rule R_C3[] = {rule_C3, nullptr};
inline constexpr Rule R_L1_L0_L3_L2_L7[] = {rule_L1, rule_L0, rule_L3, rule_L2, rule_L7, nullptr};
inline constexpr Rule R_L1[] = {rule_L1, nullptr};
inline constexpr Rule R_S3[] = {rule_S3, nullptr};
inline constexpr Rule R_N0[] = {rule_N0, nullptr};
inline constexpr Rule R_O0_C4[] = {rule_O0, rule_C4, nullptr};
inline constexpr Rule R_P0[] = {rule_P0, nullptr};
inline constexpr Rule R_S0[] = {rule_S0, nullptr};
inline constexpr Rule R_S2_S5[] = {rule_S2, rule_S5, nullptr};
inline constexpr Rule R_A5[] = {rule_A5, nullptr};
inline constexpr Rule R_T1[] = {rule_T1, nullptr};
inline constexpr Rule R_T2a_T0_T2b[] = {rule_T2a, rule_T0, rule_T2b, nullptr};
inline constexpr Rule R_X0_L6[] = {rule_X0, rule_L6, nullptr};

}  // namespace rule_lists

using namespace rule_lists;

// Sorted by name in byte order; a line's kind holds its row index. Calls,
// returns and swi read the frame (R_FRAME); swi hands every register and
// the flags to its handler.
inline constexpr MnemonicRow mnemonics[] = {
    {"aba", R_D, F_ALL | R_A, nullptr},
    {"abx", R_B | R_X, R_X, nullptr},
    {"aby", R_B | R_Y, R_Y, nullptr},
    {"adca", F_C | R_A, F_ALL | R_A, R_A1},
    {"adcb", F_C | R_B, F_ALL | R_B, nullptr},
    {"adda", R_A, F_ALL | R_A, R_C4_A5},
    {"addb", R_B, F_ALL | R_B, R_C4_A5},
    {"addd", R_D, F_ALL | R_D, R_C4_A5},
    {"anda", R_A, F_NZV | R_A, R_A0_A2_C4_B3},
    {"andb", R_B, F_NZV | R_B, R_A0_A2_C4_B3},
    {"asl", 0, E_RMW | F_ALL, R_M0},
    {"asla", R_A, F_ALL | R_A, nullptr},
    {"aslb", R_B, F_ALL | R_B, nullptr},
    {"asld", R_D, F_ALL | R_D, nullptr},
    {"asr", 0, E_RMW | F_ALL, R_M0},
    {"asra", R_A, F_ALL | R_A, R_S1_S3},
    {"asrb", R_B, F_ALL | R_B, nullptr},
    {"bcc", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bclr", 0, E_RMW | F_NZV, R_B0_M0},
    {"bcs", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"beq", F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bge", F_N | F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bgt", F_NZV | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bhi", F_C | F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bhs", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bita", R_A, F_NZV, nullptr},
    {"bitb", R_B, F_NZV, R_A2},
    {"ble", F_NZV | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"blo", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bls", F_C | F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"blt", F_N | F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bmi", F_N | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bne", F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bpl", F_N | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bra", 0, E_BRANCH | F_COND, R_B2_B1},
    {"brclr", F_COND, E_BRANCH | F_COND, nullptr},
    {"brn", 0, 0, nullptr},
    {"brset", F_COND, E_BRANCH | F_COND, nullptr},
    {"bset", 0, E_RMW | F_NZV, R_B0_M0},
    {"bsr", R_D | R_FRAME, F_ALL | R_D | R_Y | R_SP, nullptr},
    {"bvc", F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"bvs", F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"cba", R_D, F_ALL, nullptr},
    {"clc", 0, F_C, nullptr},
    {"cli", 0, 0, nullptr},
    {"clr", 0, E_RMW | F_ALL, R_M0_S4},
    {"clra", 0, F_ALL | R_A, R_C0},
    {"clrb", 0, F_ALL | R_B, R_C0},
    {"clv", 0, F_V, nullptr},
    {"cmpa", R_A, F_ALL, R_C1_C2_C5},
    {"cmpb", R_B, F_ALL, R_C1_C2_C5},
    {"com", 0, E_RMW | F_ALL, R_M0},
    {"coma", R_A, F_ALL | R_A, nullptr},
    {"comb", R_B, F_ALL | R_B, nullptr},
    {"cpd", R_D, F_ALL, R_C1_C2_C5},
    {"cpx", R_X, F_ALL, R_C1_C2_C5},
    {"cpy", R_Y, F_ALL, R_C1_C2_C5},
    {"daa", F_C | R_A, F_ALL | R_A, nullptr},  // and H: the carries of the add before it
    {"dec", 0, E_RMW | F_NZV, R_M0},
    {"deca", R_A, F_NZV | R_A, nullptr},
    {"decb", R_B, F_NZV | R_B, nullptr},
    {"des", R_SP, R_SP, nullptr},
    {"dex", R_X, F_Z | R_X, nullptr},
    {"dey", R_Y, F_Z | R_Y, R_D0},
    {"eora", R_A, F_NZV | R_A, R_E0_C4},
    {"eorb", R_B, F_NZV | R_B, R_E0_C4},
    {"fdiv", R_D | R_X, F_C | F_Z | F_V | R_D | R_X, nullptr},
    {"idiv", R_D | R_X, F_C | F_Z | F_V | R_D | R_X, nullptr},
    {"inc", 0, E_RMW | F_NZV, R_I2_M0},
    {"inca", R_A, F_NZV | R_A, nullptr},
    {"incb", R_B, F_NZV | R_B, nullptr},
    {"ins", R_SP, R_SP, R_I1_I0},
    {"inx", R_X, F_Z | R_X, nullptr},
    {"iny", R_Y, F_Z | R_Y, nullptr},
    {"jbcc", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbcs", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbeq", F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbge", F_N | F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbgt", F_NZV | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbhi", F_C | F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbhs", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jble", F_NZV | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jblo", F_C | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbls", F_C | F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jblt", F_N | F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbmi", F_N | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbne", F_Z | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbpl", F_N | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbr", 0, E_BRANCH | F_COND, R_B2_B1},
    {"jbvc", F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jbvs", F_V | F_COND, E_BRANCH | F_COND, R_B1_C6},
    {"jmp", 0, E_BRANCH | F_COND, R_B2_B1},
    {"jsr", R_D | R_FRAME, F_ALL | R_D | R_Y | R_SP, nullptr},
    {"kvol", 0, 0, R_C3},
    {"ldaa", 0, E_LOAD | F_NZV | R_A, R_L1_L0_L3_L2_L7},
    {"ldab", 0, E_LOAD | F_NZV | R_B, R_L1_L0_L3_L2_L7},
    {"ldd", 0, E_LOAD | F_NZV | R_D, R_L1_L0_L3_L2_L7},
    {"lds", 0, E_LOAD | F_NZV | R_SP, nullptr},
    {"ldx", 0, E_LOAD | F_NZV | R_X, R_L1},
    {"ldy", 0, E_LOAD | F_NZV | R_Y, R_L1},
    {"lsl", 0, E_RMW | F_ALL, R_M0},
    {"lsla", R_A, F_ALL | R_A, nullptr},
    {"lslb", R_B, F_ALL | R_B, nullptr},
    {"lsld", R_D, F_ALL | R_D, nullptr},
    {"lsr", 0, E_RMW | F_ALL, R_M0},
    {"lsra", R_A, F_ALL | R_A, R_S1_S3},
    {"lsrb", R_B, F_ALL | R_B, R_S3},
    {"lsrd", R_D, F_ALL | R_D, nullptr},
    {"mul", R_D, F_C | R_D, nullptr},
    {"neg", 0, E_RMW | F_ALL, R_M0},
    {"nega", R_A, F_ALL | R_A, R_N0},
    {"negb", R_B, F_ALL | R_B, nullptr},
    {"noa", F_HINT, R_A, nullptr},
    {"nod", F_HINT, R_D, nullptr},
    {"nop", 0, 0, nullptr},
    {"noy", F_HINT, R_Y, nullptr},
    {"oraa", R_A, F_NZV | R_A, R_O0_C4},
    {"orab", R_B, F_NZV | R_B, R_O0_C4},
    {"psha", R_A | R_SP, R_SP, nullptr},
    {"pshb", R_B | R_SP, R_SP, nullptr},
    {"pshd", R_D | R_SP, R_SP, R_P0},
    {"pshx", R_X | R_SP, R_SP, R_P0},
    {"pshy", R_Y | R_SP, R_SP, R_P0},
    {"pula", R_SP, R_A | R_SP, nullptr},
    {"pulb", R_SP, R_B | R_SP, nullptr},
    {"puld", R_SP, R_D | R_SP, nullptr},
    {"pulx", R_SP, R_X | R_SP, nullptr},
    {"puly", R_SP, R_Y | R_SP, nullptr},
    {"rol", F_C, E_RMW | F_ALL, R_M0},
    {"rola", F_C | R_A, F_ALL | R_A, nullptr},
    {"rolb", F_C | R_B, F_ALL | R_B, nullptr},
    {"ror", F_C, E_RMW | F_ALL, R_M0},
    {"rora", F_C | R_A, F_ALL | R_A, nullptr},
    {"rorb", F_C | R_B, F_ALL | R_B, nullptr},
    {"rti", R_SP, E_END | F_ALL | F_COND | R_D | R_X | R_Y | R_SP, R_B2_B1},
    {"rts", R_D | R_Y | R_FRAME, E_END | F_COND | R_D | R_Y | R_SP, R_B2_B1},
    {"sba", R_D, F_ALL | R_A, nullptr},
    {"sbca", F_C | R_A, F_ALL | R_A, nullptr},
    {"sbcb", F_C | R_B, F_ALL | R_B, nullptr},
    {"sec", 0, F_C, nullptr},
    {"sei", 0, 0, nullptr},
    {"sev", 0, F_V, nullptr},
    {"sex", R_B, F_NZV | R_D, R_S0},
    {"staa", R_A, E_STORE | F_NZV, R_S2_S5},
    {"stab", R_B, E_STORE | F_NZV, R_S2_S5},
    {"std", R_D, E_STORE | F_NZV, R_S2_S5},
    {"stop", 0, 0, nullptr},
    {"sts", R_SP, E_STORE | F_NZV, R_S2_S5},
    {"stx", R_X, E_STORE | F_NZV, R_S2_S5},
    {"sty", R_Y, E_STORE | F_NZV, R_S2_S5},
    {"suba", R_A, F_ALL | R_A, R_A5},
    {"subb", R_B, F_ALL | R_B, R_A5},
    {"subd", R_D, F_ALL | R_D, R_A5},
    {"swi", F_ALL | R_D | R_Y | R_FRAME, F_COND | R_SP, nullptr},
    {"tab", R_A, F_NZV | R_B, R_T1},
    {"tap", R_A, F_ALL, nullptr},
    {"tba", R_B, F_NZV | R_A, R_T1},
    {"test", 0, 0, nullptr},
    {"tpa", F_ALL, R_A, nullptr},
    {"tst", 0, F_ALL, R_T2a_T0_T2b},
    {"tsta", R_A, F_ALL, R_T2a_T0_T2b},
    {"tstb", R_B, F_ALL, R_T2a_T0_T2b},
    {"tsx", R_SP, R_X, nullptr},
    {"tsy", R_SP, R_Y, nullptr},
    {"txs", R_X, R_SP, nullptr},
    {"tys", R_Y, R_SP, nullptr},
    {"wai", 0, 0, nullptr},
    {"xgdx", R_D | R_X, R_D | R_X, nullptr},
    {"xgdy", R_D | R_Y, R_D | R_Y, R_X0_L6},
};
inline constexpr int mnemonic_count = static_cast<int>(std::size(mnemonics));

// The row of a mnemonic named in the code: found while compiling, so a name
// the table lacks does not compile.
consteval int mnem(std::string_view name) {
    for (int i = 0; i < mnemonic_count; ++i)
        if (name == mnemonics[i].name) return i;
    throw "no such mnemonic";
}

}  // namespace ccopt
