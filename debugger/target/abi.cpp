/*
 * Computes where the 68HC11 C compiler's code leaves frames, arguments, locals and results, and
 * converts the target's float bytes to and from host doubles. The frame helpers share one rule:
 * the frame pointer is one below the return address, less the bytes of a pushed register argument.
 * regargof gives the class and offset from which regargbytes counts those bytes, and framefromsp,
 * framefromcode and setargbase subtract them. setargbase keeps its result in a file static, which
 * argbase returns when there is no frame. varaddr walks the frames until one knows the name, then
 * frameaddr places the record by its storage class.
 */
#include "debugger/target/abi.h"

#include <cmath>
#include <cstring>

#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/typed_values.h"

namespace vy {

RegArg regargof(const FuncRec* fn) {
    RegArg arg;
    if (!fn || !fn->locals) return arg;
    for (const LocalRec* l = fn->locals; l < fn->localsend; ++l) {
        // Only the first argument of register or CL_ARG20 class counts; the break ignores any
        // later one.
        if (l->cls != CL_ARGREG && l->cls != CL_ARG20) continue;
        uint8_t base = basecode(l->type);
        // Any derivation makes the argument a pointer; char, short and long enums take their
        // integer class, so regargbytes can size them.
        if (nderivations(l->type)) arg.cls = BT_POINTER;
        else if (base == BT_CHARENUM) arg.cls = BT_SCHAR;
        else if (base == BT_SHORTENUM) arg.cls = BT_SHORT;
        else if (base == BT_LONGENUM) arg.cls = BT_LONG;
        else arg.cls = base;
        arg.offset = l->value;
        break;
    }
    return arg;
}

uint16_t regargbytes(uint32_t cls, uint16_t offset) {
    if (cls == BT_NONE) return 0;
    if (cls < BT_SHORT) return offset == 0 ? 1 : 2;
    switch (cls) {
    case BT_LONG: case BT_ULONG: case BT_LONGFIELD: case BT_FLOAT: return 4;
    default: return 2;
    }
}

uint16_t framefromsp(uint32_t cls, uint16_t offset) {
    // Example: SP 0x0100 with a long register argument gives 0x0100 - 1 - 4 = 0x00FB.
    return static_cast<uint16_t>(getsp() - 1 - regargbytes(cls, offset));
}

uint16_t framefromcode(uint32_t cls, uint16_t code, uint16_t offset) {
    uint8_t b0 = rdbyte(code), b1 = rdbyte(static_cast<uint16_t>(code + 1)), b2 = rdbyte(static_cast<uint16_t>(code + 2));
    uint16_t x = regs.x, fp;
    // The first opcode decides how X relates to the frame pointer; the later bytes are compared
    // with rts or rti to tell which form of the sequence follows.
    switch (b0) {
    case 0x31:  // ins
        fp = static_cast<uint16_t>(b2 == 0x39 ? x + 1 : x + 3);
        break;
    case 0x38:  // pulx
        if (b1 == 0x39 || b1 == 0x3B) fp = x;
        else fp = static_cast<uint16_t>(b2 == 0x39 ? x + 2 : x + 4);
        break;
    case 0x39:  // rts
    case 0x3B:  // rti
        fp = x;
        break;
    default:  // lds 0,x: the frame link
        fp = static_cast<uint16_t>(rdword(x) + 1);
        break;
    }
    uint16_t r = (cls & 0x8000) ? 2 : regargbytes(cls, offset);
    return static_cast<uint16_t>(fp - r);
}

static uint16_t argumentbase;

uint16_t setargbase(uint32_t cls, uint16_t offset) {
    int k = 1;
    // With a register argument k is 1 + R, giving SP - 1 - R. Without one, k stays 1 unless a 0x3B
    // (rti) byte lies among the first three bytes of the exit found for this entry, and then k =
    // -1 gives SP + 1.
    if (cls) {
        k = 1 + regargbytes(cls, offset);
    } else if (DebugEntry* e = entryat(getpc()) ? exitfrom(getpc()) : nullptr) {
        for (uint16_t i = 0; i < 3; ++i)
            if (rdbyte(static_cast<uint16_t>(e->addr + i)) == 0x3B) k = -1;
    }
    return argumentbase = static_cast<uint16_t>(getsp() - k);
}

// A top frame's own stored base comes before the last recorded one.
uint16_t argbase() { return topframe ? topframe->argbase : argumentbase; }

static LocalRec* findlocal(LocalRec* from, LocalRec* to, const char* name) {
    // A null start pointer ends the loop at once, so a function without locals or class-18 records
    // gives null.
    for (LocalRec* l = from; l && l < to; ++l)
        if (l->name && std::strcmp(l->name, name) == 0) return l;
    return nullptr;
}

LocalRec* funcvar(const FuncRec* fn, const char* name) {
    if (!fn) return nullptr;
    if (LocalRec* l = findlocal(fn->locals, fn->localsend, name)) return l;
    if (LocalRec* l = findlocal(fn->members18, fn->members18 ? fn->members18 + fn->nclass18 : nullptr, name))
        return l;
    if (!fn->file) return nullptr;
    // The last function in the file's list is taken as the file-level scope; when fn is that
    // scope, its locals have already been searched.
    const FuncRec* scope = fn->file->funcs;
    while (scope && scope->next) scope = scope->next;
    if (!scope || scope == fn) return nullptr;
    return findlocal(scope->locals, scope->localsend, name);
}

static bool fixedplace(uint8_t cls) {
    return cls == CL_STATIC || cls == CL_EXTERN || cls == CL_ABSOLUTE || cls == CL_ENUMMEMBER;
}

bool varpresent(const FuncRec* fn, const LocalRec* rec, bool settled) {
    if (settled || (fn->locals <= rec && rec < fn->firstlocal)) return true;
    switch (rec->cls) {
    case CL_STATIC: case CL_ABSOLUTE: case CL_STATICARG: case CL_STATICARGREG: case CL_STATICAUTO:
    case CL_NOSTORAGE: return true;
    default: return false;
    }
}

uint16_t varaddr(const LocalRec* rec, const FrameNode* frame) {
    if (fixedplace(rec->cls)) return rec->value;
    while (frame && !funcvar(frame->func, rec->name)) frame = frame->next;
    return frame ? frameaddr(rec, frame) : 0;
}

uint16_t frameaddr(const LocalRec* rec, const FrameNode* frame) {
    if (fixedplace(rec->cls)) return rec->value;
    uint16_t fp = static_cast<uint16_t>(frame->fp);
    switch (rec->cls) {
    case CL_REGISTER: return rec->value;
    case CL_ARGREG:
        // Once bit 0 of fixed is set, the argument is read at its offset from the frame pointer;
        // before that, the code of the register still holding it is returned: B for a plain char,
        // D for wider types and pointers.
        if (frame->fixed & 1) return static_cast<uint16_t>(fp + rec->value);
        return basecode(rec->type) < BT_SHORT && !nderivations(rec->type) ? REG_B : REG_D;
    // Example: fp 0x0F00 with offset 2 gives 0x0F06 for a stacked argument; an automatic at offset
    // 2 would lie at 0x0EFE.
    case CL_ARG: case CL_REGARG: return static_cast<uint16_t>(rec->value + fp + 4);
    case CL_AUTO: return static_cast<uint16_t>(fp - rec->value);
    default: return fp;
    }
}

const char* resultreg(uint32_t type) {
    if (type < BT_SHORT) return "reg. b";
    if (type < BT_LONG) return "reg. d";
    return "reg. d and (2,x)";
}

uint32_t getresult(int is32) {
    uint32_t d = getreg(REG_D);
    if (!is32) return d;
    // Example: D = 0x1234 and the word at X + 2 = 0xABCD give 0xABCD1234.
    return static_cast<uint32_t>(rdword(static_cast<uint16_t>(regs.x + 2))) << 16 | d;
}

void writreg(uint32_t cls, uint32_t value) {
    if (cls == 0) setreg(REG_D, value);
    else dbputs({"!PANIC writreg\n"});
}

uint32_t typeextra(uint32_t type) { return type == BT_STRUCT || type == BT_DOUBLE || type == BT_LDOUBLE ? 2 : 0; }

constexpr double LARGESTSINGLE = 3.4028234663852886e+38;

double tgttodbl(const uint8_t* bytes, int isdouble) {
    // A zero sign, exponent and top mantissa bits read as zero, whatever the lower bytes hold.
    if (bytes[0] == 0 && bytes[1] == 0) return 0.0;
    bool negative = bytes[0] & 0x80;
    uint32_t top = static_cast<uint32_t>(bytes[0] & 0x7F) << 8 | bytes[1];
    double value;
    if (isdouble) {
        int exponent = static_cast<int>(top >> 4);
        // Byte 1's four mantissa bits get the implicit leading 1 (0x10) and 48 more bits follow,
        // so ldexp also takes 52 off the unbiased exponent.
        uint64_t mantissa = (bytes[1] & 0x0F) | 0x10;
        for (int i = 2; i < 8; ++i) mantissa = mantissa << 8 | bytes[i];
        value = std::ldexp(static_cast<double>(mantissa), exponent - 1023 - 52);
    } else {
        int exponent = static_cast<int>(top >> 7);
        // Example: bytes 3F 80 00 00 give exponent 127 and mantissa 0x800000, so 2^23 * 2^(127 -
        // 127 - 23) = 1.0.
        uint32_t mantissa = static_cast<uint32_t>(bytes[1] | 0x80) << 16 | bytes[2] << 8 | bytes[3];
        value = std::ldexp(static_cast<double>(mantissa), exponent - 127 - 23);
        // The maximal exponent (infinity or NaN) gives a value at least this large, so it is
        // clamped to the largest single.
        if (value >= LARGESTSINGLE) value = LARGESTSINGLE;
    }
    return negative ? -value : value;
}

void dbltotgt(double value, uint8_t* bytes, int isdouble) {
    int n = isdouble ? 8 : 4;
    std::memset(bytes, 0, static_cast<std::size_t>(n));
    // Zero leaves all bytes zero, so a negative zero is written as a positive zero.
    if (value == 0.0) return;
    uint8_t sign = std::signbit(value) ? 0x80 : 0;
    int maxexponent = isdouble ? 2047 : 255;
    int biased;
    double m = 0;
    if (std::isnan(value) || std::isinf(value)) {
        // No such values come from the target's own arithmetic; they are
        // kept as the largest exponent, a NaN with a mantissa bit.
        biased = maxexponent;
        m = std::isnan(value) ? 0.75 : 0.5;
    } else {
        int e;
        // frexp gives a mantissa in [0.5, 1), so its leading bit is the implicit one; this is why
        // the biases are 1022 and 126 instead of 1023 and 127.
        m = std::frexp(std::fabs(value), &e);
        biased = e + (isdouble ? 1022 : 126);
        if (biased < 0) biased = 0;
        if (biased > maxexponent) biased = maxexponent;
    }
    // Scaling by 32 (double) or 256 (single) puts the implicit bit at the top of byte 1, and the
    // loop takes one byte per step, dropping what is left. Example: 1.0 gives m 0.5 and a single's
    // byte 1 = 128; the exponent's low bit then replaces that top bit, making 3F 80 00 00.
    double running = m * (isdouble ? 32 : 256);
    for (int i = 1; i < n; ++i) {
        double whole = std::floor(running);
        bytes[i] = static_cast<uint8_t>(whole);
        running = (running - whole) * 256;
    }
    if (isdouble) {
        bytes[0] = static_cast<uint8_t>(sign | biased >> 4);
        bytes[1] = static_cast<uint8_t>((bytes[1] & 0x0F) | (biased & 0x0F) << 4);
    } else {
        bytes[0] = static_cast<uint8_t>(sign | biased >> 1);
        bytes[1] = static_cast<uint8_t>((bytes[1] & 0x7F) | (biased & 1) << 7);
    }
}

}  // namespace vy
