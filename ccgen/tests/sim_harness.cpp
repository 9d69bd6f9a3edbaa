/*
 * Turns assembly text into a finished run record. `simulate` writes the program, the start-up code
 * and a stub library into a temporary directory, then assembles, links and loads the image into
 * the debugger's target memory. It then steps the target from reset. When PC lands on a stub
 * routine's label, the matching lambda from `models()` does that routine's work on registers,
 * memory and stack through a `Call`. The loop then either returns for the routine or keeps the PC
 * the model set. Registers, memory, services and symbols are the target's global state, so
 * `simulate` sets them up and tears them down around each run. The last helpers build and compare
 * expected output from the host C compiler.
 */
#include "ccgen/tests/sim_harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ccasm/asm.h"
#include "ccasm/tools/objfile.h"
#include "ccparse/tests/front_harness.h"
#include "debugger/target/abi_check.h"
#include "debugger/target/console_services.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "outside/lomar/linker.h"
#include "support/runtime_routines.h"

namespace vytest {

namespace fs = std::filesystem;

// Built once on first call from the runtime table, in table order; later calls return the same
// vector, which both the stub library and the routine lookup in simulate walk.
const std::vector<std::string>& runtime_routine_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < vy::runtime_count; ++i) n.emplace_back(vy::runtime_routines[i].name);
        return n;
    }();
    return names;
}

std::vector<std::uint8_t> SimRun::bytes(const std::string& symbol, int count) const {
    std::vector<std::uint8_t> out;
    auto it = symbols.find(symbol);
    // Empty when the symbol is unknown or when the run ended before memory was captured, as after
    // a failed assembly, link or load. Addresses wrap at 64 KB: a symbol at 0xFFFF with count 2
    // yields the bytes at 0xFFFF and 0x0000.
    if (it == symbols.end() || memory.size() < 0x10000) return out;
    for (int i = 0; i < count; ++i) out.push_back(memory[(it->second + static_cast<std::uint32_t>(i)) & 0xFFFF]);
    return out;
}

namespace {

// ------------------------------------------------------------ the model

using vy::getreg;
using vy::setreg;

std::uint16_t rw(std::uint16_t a) { return vy::rdword(a); }
void ww(std::uint16_t a, std::uint16_t v) { vy::wrword(a, v); }
// Longs are big-endian pairs of words, the word at a being the high half: 0x1234 at a and 0x5678
// at a+2 read as 0x12345678. Address sums wrap at 16 bits.
std::uint32_t rl(std::uint16_t a) {
    return static_cast<std::uint32_t>(rw(a)) << 16 | rw(static_cast<std::uint16_t>(a + 2));
}
void wl(std::uint16_t a, std::uint32_t v) {
    ww(a, static_cast<std::uint16_t>(v >> 16));
    ww(static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(v));
}
// A double is eight bytes, high long first, reinterpreted bit for bit as the host's double; wd
// writes the same layout back.
double rd(std::uint16_t a) {
    std::uint64_t u = static_cast<std::uint64_t>(rl(a)) << 32 | rl(static_cast<std::uint16_t>(a + 4));
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
void wd(std::uint16_t a, double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    wl(a, static_cast<std::uint32_t>(u >> 32));
    wl(static_cast<std::uint16_t>(a + 4), static_cast<std::uint32_t>(u));
}
// as_float and bits move a float's bit pattern to and from the 32-bit long register with no
// numeric conversion.
float as_float(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// One interception of a runtime routine: simulate fills ret and sp from the stack, the model reads
// registers and inline operands through it, and inline_bytes and jumped tell simulate how to
// finish the call.
struct Call {
    std::uint16_t ret;   // the return address: the inline operands
    std::uint16_t sp;    // SP inside the routine (the return address above it)
    // Bytes of inline operand after the call; simulate resumes at ret plus this count when the
    // model did not jump.
    int inline_bytes = 0;
    bool jumped = false;  // the routine set the PC itself

    std::uint16_t x() const { return static_cast<std::uint16_t>(getreg(vy::REG_X)); }
    std::uint16_t y() const { return static_cast<std::uint16_t>(getreg(vy::REG_Y)); }
    std::uint16_t d() const { return static_cast<std::uint16_t>(getreg(vy::REG_D)); }
    std::uint8_t b() const { return static_cast<std::uint8_t>(getreg(vy::REG_B)); }
    void set_d(std::uint32_t v) { setreg(vy::REG_D, v & 0xFFFF); }
    void set_y(std::uint32_t v) { setreg(vy::REG_Y, v & 0xFFFF); }
    // The long register is split: its high word is in memory at X+2 and its low word in D; set_lr
    // writes the high word before D, and both halves use the same X.
    std::uint32_t lr() const { return static_cast<std::uint32_t>(rw(static_cast<std::uint16_t>(x() + 2))) << 16 | d(); }
    void set_lr(std::uint32_t v) {
        ww(static_cast<std::uint16_t>(x() + 2), static_cast<std::uint16_t>(v >> 16));
        set_d(v);
    }
    // Operands are read at ret, the bytes just after the call; each read sets the size rather than
    // adding to it, so a model reads one operand.
    std::uint8_t op8() {
        inline_bytes = 1;
        return vy::rdbyte(ret);
    }
    std::uint16_t op16() {
        inline_bytes = 2;
        return rw(ret);
    }
    void jump(std::uint16_t to) {
        setreg(vy::REG_PC, to);
        jumped = true;
    }
    // Flags of a compare: Z when equal, N xor V when less (signed), C when
    // less (unsigned).
    void compare_flags(bool equal, bool less_signed, bool less_unsigned) {
        // N, Z, V and C are cleared first and V is never set, so N alone carries the signed
        // less-than; the other CCR bits are kept.
        std::uint8_t cc = static_cast<std::uint8_t>(getreg(vy::REG_CCR)) & ~(vy::CC_N | vy::CC_Z | vy::CC_V | vy::CC_C);
        if (equal) cc |= vy::CC_Z;
        if (less_signed) cc |= vy::CC_N;
        if (less_unsigned) cc |= vy::CC_C;
        setreg(vy::REG_CCR, cc);
    }
};

std::int32_t sdiv(std::int32_t a, std::int32_t b, int bits_) {
    // Division by zero yields 0, and the most negative value divided by -1 yields itself: with
    // bits_ 16, a = -32768 and b = -1, the result is -32768.
    if (b == 0) return 0;
    std::int64_t min = -(1ll << (bits_ - 1));
    if (a == min && b == -1) return a;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) / b);
}
std::int32_t smod(std::int32_t a, std::int32_t b, int bits_) {
    // Remainder by zero leaves the dividend and the min / -1 case gives 0; the sign follows C, so
    // -7 % 2 is -1.
    if (b == 0) return a;
    std::int64_t min = -(1ll << (bits_ - 1));
    if (a == min && b == -1) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) % b);
}

std::int16_t s16(std::uint32_t v) { return static_cast<std::int16_t>(v); }
std::int32_t s32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Counts at or past the width give 0; smaller shifts may leave bits above a 16-bit width, which
// set_d masks off.
std::uint32_t lshift(std::uint32_t v, unsigned n, int width) { return n >= static_cast<unsigned>(width) ? 0 : v << n; }
std::uint32_t rshift(std::uint32_t v, unsigned n, int width, bool arith) {
    std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    v &= mask;
    // The sign comes from bit width-1 after masking, so bits above a 16-bit width play no part.
    bool negative = arith && (v >> (width - 1)) & 1;
    if (n >= static_cast<unsigned>(width)) return negative ? mask : 0;
    std::uint32_t r = v >> n;
    // Fills the top n bits with ones for a negative arithmetic shift: width 16, v 0x8000, n 4
    // gives 0x0800 | 0xF000 = 0xF800.
    if (negative && n) r |= mask & ~(mask >> n);
    return r;
}

std::int16_t to_int16(double v) {
    // Saturates to the 16-bit range and otherwise truncates toward zero: 3.9 gives 3, -40000.0
    // gives -32768.
    if (v >= 32767) return 32767;
    if (v <= -32768) return -32768;
    return static_cast<std::int16_t>(v);
}
// c_ftol and c_dtol: long and unsigned long alike, -2^31 .. 2^32 - 1.
std::int32_t to_int32(double v) {
    // Non-negative values go through unsigned, so 3e9 comes out as the pattern 0xB2D05E00 and
    // anything at or above 4294967295 as 0xFFFFFFFF; negatives truncate toward zero and clamp at
    // 0x80000000.
    if (v >= 4294967295.0) return -1;
    if (v <= -2147483648.0) return static_cast<std::int32_t>(0x80000000u);
    if (v >= 0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return static_cast<std::int32_t>(v);
}

// The frame an entry routine builds (docs/abi.md 6.1).
void enter(Call& c, int r, bool word) {
    // r is the count of register bytes saved (0, 1 for B, 2 for D, 4 for the long register); n is
    // the frame size from the inline operand, a word or a byte.
    int n = word ? c.op16() : c.op8();
    std::uint16_t se = static_cast<std::uint16_t>(c.sp + 2);  // SP at the function's entry
    std::uint16_t f = static_cast<std::uint16_t>(se - 1 - r);
    // The caller's X goes into the two bytes that held this routine's return address, so the model
    // has to leave by a jump.
    ww(static_cast<std::uint16_t>(se - 1), c.x());
    if (r == 1) vy::wrbyte(f, c.b());
    if (r == 2) ww(f, c.d());
    if (r == 4) {
        ww(f, rw(static_cast<std::uint16_t>(c.x() + 2)));
        ww(static_cast<std::uint16_t>(f + 2), c.d());
    }
    // The link word sits n bytes below the saved register: with sp 0x7F00, r 2 and n 6, se is
    // 0x7F02, X goes to 0x7F01, D to 0x7EFF, the link at 0x7EF9 holds 0x7F00, X becomes 0x7EF9 and
    // SP 0x7EF8.
    std::uint16_t link = static_cast<std::uint16_t>(f - (n - 2) - 2);
    ww(link, static_cast<std::uint16_t>(se - 2));
    // X changes only after every store that reads it.
    setreg(vy::REG_X, link);
    setreg(vy::REG_SP, static_cast<std::uint16_t>(link - 1));
    // Resumes past the inline frame size, 2 bytes for the word form and 1 for the byte form.
    c.jump(static_cast<std::uint16_t>(c.ret + (word ? 2 : 1)));
}

// A table dispatch of c_jtab (wide = false) and c_jltab.
void dispatch(Call& c, std::uint32_t value, bool wide) {
    // The inline operand is the table's address. Range records (span word, first value of 2 or 4
    // bytes, span labels) end with a zero span, followed by a count, that many label-then-value
    // pairs and a default label.
    std::uint16_t p = c.op16();
    int vsize = wide ? 4 : 2;
    std::uint32_t mask = wide ? 0xFFFFFFFFu : 0xFFFFu;
    for (;;) {
        std::uint16_t span = rw(p);
        if (span == 0) break;
        std::uint32_t first = wide ? rl(static_cast<std::uint16_t>(p + 2)) : rw(static_cast<std::uint16_t>(p + 2));
        // The unsigned wrap tests both bounds at once: with first 10 and span 3, value 12 gives k
        // 2 and picks the third label, while value 9 gives k 0xFFFF and moves on.
        std::uint32_t k = (value - first) & mask;
        std::uint16_t labels = static_cast<std::uint16_t>(p + 2 + vsize);
        if (k < span) {
            c.jump(rw(static_cast<std::uint16_t>(labels + 2 * k)));
            return;
        }
        p = static_cast<std::uint16_t>(labels + 2 * span);
    }
    // p rests on the zero span, so the pair count is the word after it.
    std::uint16_t n = rw(static_cast<std::uint16_t>(p + 2));
    std::uint16_t q = static_cast<std::uint16_t>(p + 4);
    for (std::uint16_t i = 0; i < n; ++i, q = static_cast<std::uint16_t>(q + 2 + vsize)) {
        std::uint32_t v = wide ? rl(static_cast<std::uint16_t>(q + 2)) : rw(static_cast<std::uint16_t>(q + 2));
        if ((v & mask) == (value & mask)) {
            c.jump(rw(q));
            return;
        }
    }
    // No pair matched: q has stepped past them all onto the default label.
    c.jump(rw(q));
}

using Model = std::function<void(Call&)>;

// Signed division and remainder go through sdiv and smod at 32 bits; unsigned division by zero
// gives all ones and unsigned remainder by zero gives the dividend.
std::uint32_t long_op(char op, std::uint32_t a, std::uint32_t b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '&': return a & b;
    case '|': return a | b;
    case '^': return a ^ b;
    case '/': return static_cast<std::uint32_t>(sdiv(s32(a), s32(b), 32));
    case '%': return static_cast<std::uint32_t>(smod(s32(a), s32(b), 32));
    case 'u': return b ? a / b : 0xFFFFFFFFu;
    case 'm': return b ? a % b : a;
    default: return 0;
    }
}

// Any operator other than +, - and * divides.
float float_op(char op, float a, float b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

// Maps each runtime routine name to its model. A model either changes registers and memory and
// leaves the return to simulate, or sets PC itself through jump.
std::map<std::string, Model> models() {
    std::map<std::string, Model> m;
    // frames and the stack
    m["c_ents"] = [](Call& c) { enter(c, 0, false); };
    m["c_entl"] = [](Call& c) { enter(c, 0, true); };
    m["c_kenst"] = [](Call& c) { enter(c, 1, false); };
    m["c_kenlt"] = [](Call& c) { enter(c, 1, true); };
    m["c_kents"] = [](Call& c) { enter(c, 2, false); };
    m["c_kentl"] = [](Call& c) { enter(c, 2, true); };
    m["c_kenls"] = [](Call& c) { enter(c, 4, false); };
    m["c_kenll"] = [](Call& c) { enter(c, 4, true); };
    // c_check has no effect here.
    m["c_check"] = [](Call&) {};
    m["c_msps"] = [](Call& c) {
        int n = c.op8();
        // Pops the return address and n bytes more, then resumes after the one-byte operand.
        setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2 + n));
        c.jump(static_cast<std::uint16_t>(c.ret + 1));
    };
    m["c_mspl"] = [](Call& c) {
        int n = c.op16();
        setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2 + n));
        c.jump(static_cast<std::uint16_t>(c.ret + 2));
    };
    m["c_mspo"] = [](Call& c) {
        int n = static_cast<std::int16_t>(c.op16());
        // The signed offset applies to SP as it stands inside the routine, without dropping the
        // two return-address bytes as c_msps and c_mspl do.
        setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + n));
        c.jump(static_cast<std::uint16_t>(c.ret + 2));
    };
    // switch dispatch
    m["c_jctab"] = [](Call& c) {
        // Drops the return address; the label table follows the call inline and B indexes it, two
        // bytes per label.
        setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2));
        c.jump(rw(static_cast<std::uint16_t>(c.ret + 2 * c.b())));
    };
    m["c_jtab"] = [](Call& c) {
        setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2));
        dispatch(c, c.d(), false);
    };
    m["c_jltab"] = [](Call& c) {
        setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2));
        dispatch(c, c.lr(), true);
    };
    // far calls: one page, so the call is a plain one
    for (const char* n : {"c_wsavc", "c_wsavk"})
        m[n] = [k = n[6] == 'k'](Call& c) {
            std::uint16_t ret = c.ret;
            setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2 - (k ? 5 : 6)));
            c.jump(ret);
        };
    for (const char* n : {"c_wssvc", "c_wssvk"}) m[n] = [](Call&) {};
    // The call goes to the address in the word at Y+2.
    for (const char* n : {"c_wcalc", "c_wcalk", "c_wcslc", "c_wcslk"})
        m[n] = [](Call& c) { c.jump(rw(static_cast<std::uint16_t>(c.y() + 2))); };
    // integers
    for (const char* n : {"c_imul", "c_imula"}) m[n] = [](Call& c) { c.set_d(static_cast<std::uint32_t>(c.d()) * c.y()); };
    m["c_imul10"] = [](Call& c) { c.set_d(c.d() * 10u); };
    // Signed D times the signed inline byte, low 16 bits kept; the operand makes simulate resume
    // one byte further.
    m["c_imulb"] = [](Call& c) { c.set_d(static_cast<std::uint32_t>(s16(c.d()) * static_cast<std::int8_t>(c.op8()))); };
    for (const char* n : {"c_idiv", "c_idiva"})
        m[n] = [](Call& c) { c.set_d(static_cast<std::uint32_t>(sdiv(s16(c.d()), s16(c.y()), 16))); };
    for (const char* n : {"c_imod", "c_imoda"})
        m[n] = [](Call& c) { c.set_d(static_cast<std::uint32_t>(smod(s16(c.d()), s16(c.y()), 16))); };
    m["c_idivb"] = [](Call& c) {
        std::int8_t k = static_cast<std::int8_t>(c.op8());
        // Quotient to B and remainder to A, each cut to 8 bits.
        std::int32_t q = sdiv(s16(c.d()), k, 16), r = smod(s16(c.d()), k, 16);
        setreg(vy::REG_B, static_cast<std::uint32_t>(q) & 0xFF);
        setreg(vy::REG_A, static_cast<std::uint32_t>(r) & 0xFF);
    };
    // The count is all of Y, so 16 or more gives 0, or all sign bits for c_irsh.
    m["c_ilsh"] = [](Call& c) { c.set_d(lshift(c.d(), c.y(), 16)); };
    m["c_irsh"] = [](Call& c) { c.set_d(rshift(c.d(), c.y(), 16, true)); };
    m["c_ursh"] = [](Call& c) { c.set_d(rshift(c.d(), c.y(), 16, false)); };
    // Signed and unsigned 16 by 16 multiplies, the full 32-bit product going to the long register.
    m["c_slmla"] = [](Call& c) { c.set_lr(static_cast<std::uint32_t>(s16(c.d()) * s16(c.y()))); };
    m["c_ulmla"] = [](Call& c) { c.set_lr(static_cast<std::uint32_t>(c.d()) * c.y()); };
    m["c_itol"] = [](Call& c) { c.set_lr(static_cast<std::uint32_t>(static_cast<std::int32_t>(s16(c.d())))); };
    // longs: LR op M[Y], and the g forms M[Y] op LR
    const std::pair<const char*, char> lops[] = {{"add", '+'}, {"sub", '-'}, {"mul", '*'}, {"mula", '*'}, {"and", '&'},
                                                 {"or", '|'},  {"xor", '^'}, {"div", '/'}, {"diva", '/'}, {"mod", '%'},
                                                 {"moda", '%'}, {"udv", 'u'}, {"udva", 'u'}, {"umd", 'm'}, {"umda", 'm'}};
    for (const auto& [name, op] : lops) {
        // Each name gets two models: c_l<name> puts LR op M[Y] in the long register, c_lg<name>
        // stores M[Y] op LR back at Y.
        m[std::string("c_l") + name] = [op = op](Call& c) { c.set_lr(long_op(op, c.lr(), rl(c.y()))); };
        m[std::string("c_lg") + name] = [op = op](Call& c) { wl(c.y(), long_op(op, rl(c.y()), c.lr())); };
    }
    m["c_llsh"] = [](Call& c) { c.set_lr(lshift(c.lr(), c.y(), 32)); };
    m["c_lrsh"] = [](Call& c) { c.set_lr(rshift(c.lr(), c.y(), 32, true)); };
    m["c_lursh"] = [](Call& c) { c.set_lr(rshift(c.lr(), c.y(), 32, false)); };
    // The g-form shifts take their count from B, the register forms from Y.
    m["c_lglsh"] = [](Call& c) { wl(c.y(), lshift(rl(c.y()), c.b(), 32)); };
    m["c_lgrsh"] = [](Call& c) { wl(c.y(), rshift(rl(c.y()), c.b(), 32, true)); };
    m["c_lgursh"] = [](Call& c) { wl(c.y(), rshift(rl(c.y()), c.b(), 32, false)); };
    m["c_lneg"] = [](Call& c) { c.set_lr(0u - c.lr()); };
    m["c_lcmp"] = [](Call& c) {
        std::uint32_t a = c.lr(), b = rl(c.y());
        // Both compares set all three conditions, so Z, N and C suit either kind of branch.
        c.compare_flags(a == b, s32(a) < s32(b), a < b);
    };
    m["c_ulcmp"] = [](Call& c) {
        std::uint32_t a = c.lr(), b = rl(c.y());
        c.compare_flags(a == b, s32(a) < s32(b), a < b);
    };
    m["c_lzmp"] = [](Call& c) {
        std::uint32_t a = rl(c.y());
        // Compares with zero never set C.
        c.compare_flags(a == 0, s32(a) < 0, false);
    };
    m["c_lrzmp"] = [](Call& c) {
        std::uint32_t a = c.lr();
        c.compare_flags(a == 0, s32(a) < 0, false);
    };
    // floats in the long register, doubles in memory
    const std::pair<const char*, char> fops[] = {{"add", '+'}, {"sub", '-'}, {"mul", '*'}, {"mula", '*'}, {"div", '/'}};
    for (const auto& [name, op] : fops) {
        m[std::string("c_f") + name] = [op = op](Call& c) {
            // Floats are raw bits in the long register; as with longs, the g forms store into
            // M[Y].
            c.set_lr(bits(float_op(op, as_float(c.lr()), as_float(rl(c.y())))));
        };
        m[std::string("c_fg") + name] = [op = op](Call& c) {
            wl(c.y(), bits(float_op(op, as_float(rl(c.y())), as_float(c.lr()))));
        };
    }
    // Flips only the sign bit, zeros and NaNs included.
    m["c_fneg"] = [](Call& c) { c.set_lr(c.lr() ^ 0x80000000u); };
    m["c_fcmp"] = [](Call& c) {
        float a = as_float(c.lr()), b = as_float(rl(c.y()));
        // A NaN on either side makes every test false, leaving Z, N and C clear.
        c.compare_flags(a == b, a < b, a < b);
    };
    const std::pair<const char*, char> dops[] = {{"add", '+'}, {"sub", '-'}, {"mul", '*'}, {"mula", '*'}, {"div", '/'}};
    for (const auto& [name, op] : dops)
        m[std::string("c_d") + name] = [op = op](Call& c) {
            // Doubles stay in memory: Y points to the left operand and the result, D to the right
            // one.
            double a = rd(c.y()), b = rd(c.d());
            wd(c.y(), op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b);
        };
    m["c_dneg"] = [](Call& c) { wd(c.y(), -rd(c.y())); };
    m["c_dcmp"] = [](Call& c) {
        double a = rd(c.y()), b = rd(c.d());
        c.compare_flags(a == b, a < b, a < b);
    };
    // conversions
    m["c_itof"] = [](Call& c) { c.set_lr(bits(static_cast<float>(s16(c.d())))); };
    m["c_uitof"] = [](Call& c) { c.set_lr(bits(static_cast<float>(c.d()))); };
    m["c_ltof"] = [](Call& c) { c.set_lr(bits(static_cast<float>(s32(c.lr())))); };
    m["c_ultof"] = [](Call& c) { c.set_lr(bits(static_cast<float>(c.lr()))); };
    m["c_ftoi"] = [](Call& c) { c.set_d(static_cast<std::uint16_t>(to_int16(as_float(c.lr())))); };
    m["c_ftol"] = [](Call& c) { c.set_lr(static_cast<std::uint32_t>(to_int32(as_float(c.lr())))); };
    // Conversions to double write the eight bytes at Y.
    m["c_itod"] = [](Call& c) { wd(c.y(), s16(c.d())); };
    m["c_uitod"] = [](Call& c) { wd(c.y(), c.d()); };
    m["c_ltod"] = [](Call& c) { wd(c.y(), s32(c.lr())); };
    m["c_ultod"] = [](Call& c) { wd(c.y(), c.lr()); };
    m["c_ftod"] = [](Call& c) { wd(c.y(), as_float(c.lr())); };
    m["c_dtoi"] = [](Call& c) { c.set_d(static_cast<std::uint16_t>(to_int16(rd(c.y())))); };
    m["c_dtol"] = [](Call& c) { c.set_lr(static_cast<std::uint32_t>(to_int32(rd(c.y())))); };
    m["c_dtof"] = [](Call& c) { c.set_lr(bits(static_cast<float>(rd(c.y())))); };
    // Copies the double at D to Y.
    m["c_dtod"] = [](Call& c) { wd(c.y(), rd(c.d())); };
    m["c_dtos"] = [](Call& c) {
        double v = rd(c.y());
        // SP moves up 2 past the return address and down 8 for the double, the value goes at the
        // new SP+1, and control returns to ret with the double on the stack.
        std::uint16_t sp = static_cast<std::uint16_t>(c.sp + 2 - 8);
        std::uint16_t ret = c.ret;
        wd(static_cast<std::uint16_t>(sp + 1), v);
        setreg(vy::REG_SP, sp);
        c.jump(ret);
    };
    // bit-fields
    m["c_bfget"] = [](Call& c) {
        std::uint16_t desc = c.op16();
        // High byte of the descriptor is the bit offset, low byte the width: 0x0305 extracts (LR
        // >> 3) & 0x1F.
        int off = desc >> 8, w = desc & 0xFF;
        std::uint32_t mask = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1;
        c.set_lr((c.lr() >> off) & mask);
    };
    m["c_bfput"] = [](Call& c) {
        std::uint16_t desc = c.op16();
        int off = desc >> 8, w = desc & 0xFF;
        // The mask is moved into the field's place, so only those bits of the long at Y change.
        std::uint32_t mask = (w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1) << off;
        wl(c.y(), (rl(c.y()) & ~mask) | ((c.lr() << off) & mask));
    };
    // EEPROM: plain memory here
    m["c_eewrc"] = [](Call& c) { vy::wrbyte(c.y(), c.b()); };
    m["c_eewrw"] = [](Call& c) { ww(c.y(), c.d()); };
    m["c_eewrl"] = [](Call& c) { wl(c.y(), c.lr()); };
    // The double argument lies just above the return address, which takes SP+1 and SP+2.
    m["c_eewrd"] = [](Call& c) { wd(c.y(), rd(static_cast<std::uint16_t>(c.sp + 3))); };
    m["c_eewbfb"] = [](Call& c) {
        std::uint8_t mask = c.op8();
        // Only the bits set in the inline mask take B's value.
        vy::wrbyte(c.y(), static_cast<std::uint8_t>((vy::rdbyte(c.y()) & ~mask) | (c.b() & mask)));
    };
    m["c_eewbfd"] = [](Call& c) {
        std::uint16_t mask = c.op16();
        ww(c.y(), static_cast<std::uint16_t>((rw(c.y()) & ~mask) | (c.d() & mask)));
    };
    // c_eewbfx shares c_bfput's model.
    m["c_eewbfx"] = m["c_bfput"];
    // block moves
    auto move = [](Call& c, int n) {
        // Copies n bytes from the address in D to the address in Y, lowest first.
        for (int i = 0; i < n; ++i)
            vy::wrbyte(static_cast<std::uint16_t>(c.y() + i), vy::rdbyte(static_cast<std::uint16_t>(c.d() + i)));
    };
    m["c_movstb"] = [move](Call& c) { move(c, c.op8()); };
    m["c_movstw"] = [move](Call& c) { move(c, c.op16()); };
    m["c_eewstr"] = [move](Call& c) { move(c, c.op16()); };
    return m;
}

// The stand-in library: each routine a label of its own, and c_lreg.
std::string stub_library() {
    // Every routine becomes an exported label over one nop; simulate stops at the label before the
    // nop can run. c_lreg gets two bytes of .bss.
    std::string s = "\tswitch\t.text\n";
    for (const std::string& n : runtime_routine_names()) s += "\txdef\t" + n + "\n" + n + ":\n\tnop\n";
    s += "\tswitch\t.bss\n\txdef\tc_lreg\nc_lreg:\n\tds.b\t2\n\tend\n";
    return s;
}

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool assemble_file(const std::string& name, std::string& error) {
    // Diagnostics go to a file in the current directory, the temporary one during simulate.
    FILE* err = std::fopen("asm-errors.txt", "w");
    int status;
    {
        // The scope ends the assembler before the file it writes to is closed.
        ccasm::Asm a;
        a.opt.include_dirs.push_back(std::string(VY_SOURCE_DIR) + "/outside/include");
        a.err = err;
        status = ccasm::assemble(a, {name});
    }
    std::fclose(err);
    // On failure the error is the source name and the whole diagnostics file.
    if (status != 0) error = name + ": " + read_file("asm-errors.txt");
    return status == 0;
}

}  // namespace

SimRun simulate(const std::string& asm_text, std::uint64_t step_bound) {
    SimRun run;
    TempDir dir;
    fs::path previous = fs::current_path();
    // Files below are written and read relative to the temporary directory; the previous directory
    // is restored before any return.
    fs::current_path(dir.path());
    std::ofstream("t.s") << asm_text;
    std::ofstream("rt.s") << stub_library();
    std::ofstream("start11.s") << read_file(std::string(VY_SOURCE_DIR) + "/outside/startup/start11.s");
    // The driver's link file with the three objects appended, start-up code first.
    std::string lkf = read_file(std::string(VY_SOURCE_DIR) + "/outside/startup/cc11.lkf") + "start11.o\nt.o\nrt.o\n";
    std::vector<std::uint8_t> program;
    // The first failing assembly stops the chain and leaves its error in run.error.
    if (assemble_file("start11.s", run.error) && assemble_file("t.s", run.error) && assemble_file("rt.s", run.error)) {
        lomar::Diagnostics diag("lomar");
        lomar::LinkScript script;
        lomar::LinkResult result;
        if (lomar::parse_link_script("t.lkf", lkf, script, diag)) result = lomar::link(script, {}, diag);
        // Any diagnostic counts as failure and leaves program empty.
        if (diag.count())
            run.error = diag.text();
        else
            program = result.program;
    }
    fs::current_path(previous);
    // An empty image means assembly or linking failed; run comes back with its error and no
    // memory.
    if (program.empty()) return run;

    objfile::Object obj;
    std::string error;
    if (!objfile::read(program, obj, error)) {
        run.error = error;
        return run;
    }
    // These symbols serve bytes(), the routine addresses, __halt and the ABI check.
    for (const objfile::Symbol& s : obj.symbols) run.symbols[s.name] = s.value;
    vy::ConsoleServices console;
    console.capture = true;
    vy::setservices(&console);
    vy::meminit();
    vy::regs = vy::RegImage{};
    // Each byte starts as 0xA5 xor the low byte of its address, so a location reads as zero only
    // when something wrote a zero there.
    for (std::uint32_t a = 0; a < 0x10000; ++a) vy::wrbyte(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(0xA5 ^ a));
    for (const objfile::Section& s : obj.sections) {
        // Sections with attribute bit 0 set, and .debug, are not loaded; the rest are copied at
        // their start address.
        if ((s.attr & 0x01) || s.name == ".debug") continue;
        if (s.name == ".text") run.code_bytes = static_cast<std::uint32_t>(s.data.size());
        for (std::size_t i = 0; i < s.data.size(); ++i)
            vy::wrbyte(static_cast<std::uint16_t>(s.start + i), s.data[i]);
    }
    std::map<std::uint16_t, std::string> routines;
    for (const std::string& n : runtime_routine_names())
        if (run.symbols.count(n)) routines[static_cast<std::uint16_t>(run.symbols[n])] = n;
    // Built once per process and shared by every run.
    static const std::map<std::string, Model> table = models();
    // If __halt is absent, indexing inserts it with value 0.
    std::uint16_t halt = static_cast<std::uint16_t>(run.symbols["__halt"]);
    // The ABI check over the whole run, the program's symbols known to it
    // (the routines by name, and the callee a fault names).
    vy::dropsyms();
    for (const auto& [name, value] : run.symbols) vy::defsym(name.c_str(), value);
    vy::abiwatch(true);
    // Execution starts at the word in the reset vector at 0xFFFE.
    vy::setpc(vy::rdword(0xFFFE));
    // Each instruction and each modeled routine call counts as one step.
    for (; run.steps < step_bound; ++run.steps) {
        std::uint16_t pc = vy::getpc();
        if (pc == halt) {
            run.ok = true;
            break;
        }
        auto r = routines.find(pc);
        if (r != routines.end()) {
            ++run.routine_calls[r->second];
            Call c;
            c.sp = vy::getsp();
            // The routine's return address is the word just above SP.
            c.ret = vy::rdword(static_cast<std::uint16_t>(c.sp + 1));
            auto m = table.find(r->second);
            if (m == table.end()) {
                run.error = "no model of " + r->second;
                break;
            }
            m->second(c);
            // The model ends the routine's call: a return that the check
            // compares as the routine's rts, or for a routine that leaves
            // by a jump (an entry, a move of SP, a dispatch) the record
            // goes unchecked. A far-call routine's record stays: the far
            // function returns through it.
            if (!c.jumped) {
                // Pops the return address and resumes after the inline operand, at ret + 1 for
                // c_imulb.
                setreg(vy::REG_SP, static_cast<std::uint16_t>(c.sp + 2));
                setreg(vy::REG_PC, static_cast<std::uint16_t>(c.ret + c.inline_bytes));
                vy::abireturn();
            } else if (r->second.compare(0, 4, "c_wc") != 0) {
                vy::abidrop();
            }
            if (vy::abibroken()) {
                run.error = vy::abifault();
                break;
            }
            continue;
        }
        // Executes one instruction; an address that decodes to nothing ends the run.
        if (vy::decinstr(pc, vy::DEC_EXEC, nullptr) == vy::NOINSTR) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "no instruction at 0x%04x", pc);
            run.error = buf;
            break;
        }
        if (vy::abibroken()) {
            run.error = vy::abifault();
            break;
        }
    }
    vy::abiwatch(false);
    vy::dropsyms();
    // A run that reached neither __halt nor another error ran out of steps.
    if (!run.ok && run.error.empty()) run.error = "step bound reached";
    run.d = static_cast<std::uint16_t>(getreg(vy::REG_D));
    run.memory.resize(0x10000);
    // The full 64 KB image is copied before memclose releases target memory.
    for (std::uint32_t a = 0; a < 0x10000; ++a) run.memory[a] = vy::rdbyte(static_cast<std::uint16_t>(a));
    vy::memclose();
    // console is local, so the services pointer is cleared before it goes out of scope.
    vy::setservices(nullptr);
    return run;
}

// True when the shell finds cc on the PATH.
bool have_host_cc() { return std::system("command -v cc >/dev/null 2>&1") == 0; }

std::string host_output(const TempDir& dir, const std::string& source) {
    dir.write("host.c", source);
    // The directory is single-quoted in the command; compiler errors go to host.err, which is
    // returned when either compiling or running fails.
    std::string cmd = "cd '" + dir.path().string() + "' && cc -std=c99 -O0 -o host host.c 2>host.err && ./host >host.out";
    if (std::system(cmd.c_str()) != 0) return "host failed: " + dir.read("host.err");
    // Every trailing newline and carriage return is stripped, not just the last.
    std::string out = dir.read("host.out");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string hexbytes(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    // Three bytes hold two hex digits and the terminating null.
    char b[4];
    for (std::uint8_t x : bytes) {
        std::snprintf(b, sizeof b, "%02x", x);
        s += b;
    }
    return s;
}

}  // namespace vytest
