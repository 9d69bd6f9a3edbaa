// C's operators on the evaluator's values: conversions, casts, and the
// unary and binary operators on integers, floating values and pointers.
#include "debugger/engine/typed_arithmetic.h"

#include <cmath>

#include "debugger/engine/names.h"
#include "debugger/target/messages.h"

namespace vy::expr {

using namespace debugcode;

// This state is shared by every operator here: fetch reads evaluate, and seterror fills error.
Evaluation evaluation;

void seterror(int e) {
    // Only the first nonzero error is kept, so the reported message is the earliest failure.
    if (!evaluation.error) evaluation.error = e;
}

// ---------------------------------------------------------------------------
// Values

int32_t asint(const Val& v) {
    if (!isfloating(v.type)) return v.i;
    double d = v.d;
    // NaN gives 0 and out-of-range values saturate, because casting them to int32_t would be
    // undefined. For example, 3e9 gives 2147483647 and -7.9 gives -7.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

double asdouble(const Val& v) {
    if (isfloating(v.type)) return v.d;
    // An unsigned type reads its 32 bits as unsigned, so i = -1 of unsigned long gives
    // 4294967295.0.
    if (isunsignedtype(v.type)) return static_cast<uint32_t>(v.i);
    return v.i;
}

uint32_t constanttype(uint32_t value, bool decimal, bool unsignedsuffix, bool longsuffix) {
    if (unsignedsuffix && longsuffix) return BT_ULONG;
    // Example: 40000 without a suffix is not at most 0x7FFF. Written in decimal it becomes long;
    // written in hex (0x9C40) it becomes unsigned int.
    if (unsignedsuffix) return value <= 0xFFFF ? BT_UINT : BT_ULONG;
    if (!longsuffix && value <= 0x7FFF) return BT_INT;
    if (!longsuffix && !decimal && value <= 0xFFFF) return BT_UINT;
    return value <= 0x7FFFFFFF ? BT_LONG : BT_ULONG;
}

Val intval(int32_t value, uint32_t type) {
    Val v;
    v.type = type;
    v.i = value;
    return v;
}

ResultRecord asrecord(const Val& v) {
    ResultRecord r{};
    r.address = v.address;
    r.type = v.type;
    r.aux = v.aux;
    r.detail = v.detail;
    r.storage = v.storage;
    r.count = v.count;
    // Only the value member that matches the type is set.
    if (isfloating(v.type)) r.value.real = v.d;
    else r.value.integer = v.i;
    return r;
}

// Loads an object's value from the target: aggregates, functions and
// records of class 18 keep their address as the value.
void fetch(Val& v) {
    // When not evaluating, the value is marked unknown and the target is not read.
    if (!evaluation.evaluate) {
        v.known = false;
        return;
    }
    v.known = true;
    // These keep their address as their value, so an array or structure evaluates to where it
    // lies.
    if (isaggregate(v.type) || derivation(v.type, 0) == DERIV_FUNCTION || v.storage == CL_LABEL) {
        v.i = v.address;
        return;
    }
    ResultRecord r = asrecord(v);
    names().readvalue(r);
    if (isfloating(v.type)) v.d = r.value.real;
    else v.i = r.value.integer;
}

// An enumeration counts as int in arithmetic.
uint32_t arithtype(uint32_t type) {
    if (underived(type) && isenumbase(basecode(type))) return BT_INT;
    return type;
}

namespace {

// The type of a promoted integer operand: unsigned long and long stay, the
// unsigned 16-bit types are unsigned int, all others int (as C promotes
// them with a 16-bit int).
uint32_t promote(uint32_t type) {
    // Example: char and unsigned char become int, while the 16-bit unsigned types become unsigned
    // int because their values above 32767 don't fit a 16-bit int.
    switch (basecode(type)) {
    case BT_ULONG: return BT_ULONG;
    case BT_LONG: case BT_LONGFIELD: return BT_LONG;
    case BT_USHORT: case BT_UINT: return BT_UINT;
    default: return BT_INT;
    }
}

uint32_t commontype(uint32_t a, uint32_t b) {
    a = promote(a);
    b = promote(b);
    // Example: unsigned int with long gives long, because the 32-bit long holds every 16-bit
    // unsigned value.
    if (a == BT_ULONG || b == BT_ULONG) return BT_ULONG;
    if (a == BT_LONG || b == BT_LONG) return BT_LONG;
    if (a == BT_UINT || b == BT_UINT) return BT_UINT;
    return BT_INT;
}

// A value converted to a promoted type: an unsigned int holds 16 bits (and
// wraps modulo 65536, as C defines); int and the long types compute in the
// 32 bits of the evaluator's arithmetic (an int that overflows 16 bits is
// undefined in C, and keeps its 32 bits here).
uint32_t inwidth(uint32_t value, uint32_t type) { return type == BT_UINT ? value & 0xFFFF : value; }

}  // namespace

// A value with the outermost pointer or array derivation removed.
void dropone(Val& v) {
    uint32_t type = v.type;
    if (v.detail) v.setdetail(dropdetail(type, v.detail));
    v.type = dropderivation(type);
    // When aux has its 0x8000 bit, it takes the low 16 bits of the first word left in the detail;
    // otherwise aux is cleared.
    v.aux = (v.aux & 0x8000) && v.detail && !v.detail->words.empty() ? static_cast<uint16_t>(v.detail->words[0]) : 0;
}

uint32_t elementsize(const Val& v) {
    // dropdetail allocates a copy; the unique_ptr frees it once the element has been sized.
    std::unique_ptr<TypeDetail> d(dropdetail(v.type, v.detail));
    return sizeoftype(dropderivation(v.type), d.get());
}

// An array as a pointer to its first element.
void decay(Val& v) {
    if (derivation(v.type, 0) != DERIV_ARRAY) return;
    if (v.detail) {
        std::unique_ptr<TypeDetail> element(dropdetail(v.type, v.detail));
        // The array's word is removed and a pointer word of 0 takes its place.
        v.setdetail(pointerdetail(dropderivation(v.type), element.get(), 0));
    }
    // The bits 0xC0000000 are set to 0x40000000 so that the outermost derivation reads as a
    // pointer. The value becomes the array's address.
    v.type = (v.type & ~0xC0000000u) | 0x40000000u;
    v.i = v.address;
}

void deref(Val& v) {
    if (!ispointerlike(v.type)) {
        seterror(MSG_ILLEGALTYPE);
        return;
    }
    // A pointer's value, cut to 16 bits, becomes the address to read. An array already holds its
    // first element's address.
    if (derivation(v.type, 0) == DERIV_POINTER) v.address = static_cast<uint16_t>(v.i);
    dropone(v);
    v.storage = ST_MEMORY;
    // The result is a fresh memory object, so the count and symbol of the operand no longer apply.
    v.count = 0;
    v.symbol.clear();
    fetch(v);
}

// ---------------------------------------------------------------------------
// Casts

// The type with the type name's pointers added outside.
void starred(const TypeName& tn, Val& v) {
    uint32_t type = tn.type;
    std::shared_ptr<TypeDetail> detail = tn.detail;
    for (int k = 0; k < tn.stars; ++k) {
        // Each star inserts a 0 pointer word at the front of a new copy, so the type name's own
        // detail is left unchanged.
        detail.reset(pointerdetail(type, detail.get(), 0));
        type = addderivation(type, DERIV_POINTER);
    }
    v.type = type;
    v.own = detail;
    v.detail = detail.get();
}

Val cast(const TypeName& tn, Val v) {
    uint8_t base = basecode(tn.type);
    bool aggregate = underived(tn.type) && (base == BT_STRUCT || base == BT_UNION || isenumbase(base));
    uint8_t operandbase = basecode(v.type);
    bool operandaggregate = underived(v.type) && (operandbase == BT_STRUCT || operandbase == BT_UNION ||
                                                  isenumbase(operandbase));
    v.storage = ST_VALUE;
    v.count = 0;
    v.symbol.clear();
    if (tn.stars > 0 || derivation(tn.type, 0) == DERIV_POINTER) {
        // A cast of a floating value to a pointer to a structure, union or enumeration is refused.
        if (aggregate && isfloating(v.type)) {
            seterror(MSG_SYNTAX);
            return v;
        }
        // An array becomes its address, and that address is the pointer's new value.
        if (derivation(v.type, 0) == DERIV_ARRAY) decay(v);
        int32_t value = asint(v);
        starred(tn, v);
        v.i = value;
        return v;
    }
    // A non-pointer cast accepts only scalars. A structure, union or enumeration on either side,
    // or a derived target type, is a syntax error.
    if (aggregate || operandaggregate || !underived(tn.type)) {
        seterror(MSG_SYNTAX);
        return v;
    }
    if (derivation(v.type, 0) == DERIV_ARRAY) decay(v);
    // Both forms are taken before starred rewrites v.type, because asint and asdouble read the
    // operand's type.
    double real = asdouble(v);
    int32_t value = asint(v);
    starred(tn, v);
    switch (base) {
    case BT_CHAR: case BT_SCHAR: case BT_UCHAR: case BT_SHORT: case BT_INT: case BT_USHORT: case BT_UINT:
        // Integer types are fitted to their base type's shape, and the long types keep all 32 bits
        // by default.
        v.i = static_cast<int32_t>(fitshape(intshape(base), static_cast<uint32_t>(value)));
        break;
    case BT_FLOAT: {
        // A finite value beyond float's largest magnitude stays a double, since converting it to
        // float would be undefined. Infinities and NaN convert.
        bool fits = !std::isfinite(real) || std::fabs(real) <= 3.4028234663852886e+38;
        v.d = fits ? static_cast<float>(real) : real;
        break;
    }
    case BT_DOUBLE: case BT_LDOUBLE: v.d = real; break;
    default: v.i = value; break;
    }
    return v;
}

// ---------------------------------------------------------------------------
// Operators

Val unaryop(Tok op, Val v) {
    v.count = 0;
    v.symbol.clear();
    switch (op) {
    case TK_HASH:
        v.storage = ST_VALUE;
        return v;
    case TK_STAR:
        deref(v);
        return v;
    case TK_AMP: {
        // Storage kinds without a target address, such as values, registers and enumeration
        // members, refuse '&'.
        static const uint8_t refused[] = {ST_VALUE,     CL_REGISTER,     CL_REGARG, CL_ARGREG,   CL_ENUMMEMBER,
                                          ST_REGISTER,  CL_STATICARGREG, CL_ARG20,  ST_CYCLES,   CL_STACKEDREGS};
        for (uint8_t s : refused)
            if (v.storage == s) {
                seterror(MSG_NOTADDRESSABLE);
                v.storage = ST_VALUE;
                return v;
            }
        v.setdetail(pointerdetail(v.type, v.detail, 0));
        // &x gets the object's address as its value and a pointer derivation with a 0 word in
        // front.
        v.type = addderivation(v.type, DERIV_POINTER);
        v.i = v.address;
        v.storage = ST_VALUE;
        return v;
    }
    default: break;
    }
    v.storage = ST_VALUE;
    uint32_t type = arithtype(v.type);
    if (op == TK_NOT || op == TK_TILDE) {
        if (!isintegral(type)) {
            seterror(MSG_ILLEGALTYPE);
            return v;
        }
        // Example: ~ on an unsigned int 0x00FF gives 0xFFFFFF00, which is cut to 0xFF00. ! gives
        // int 1 or 0.
        uint32_t t = promote(type);
        uint32_t value = inwidth(static_cast<uint32_t>(v.i), t);
        if (op == TK_NOT) return intval(value == 0);
        return intval(static_cast<int32_t>(inwidth(~value, t)), t);
    }
    // Plus and minus.
    if (!underived(type) || basecode(type) > BT_LDOUBLE) {
        seterror(MSG_ILLEGALTYPE);
        return v;
    }
    if (isfloating(type)) {
        if (op == TK_MINUS) v.d = -v.d;
        return v;
    }
    uint32_t t = promote(type);
    uint32_t value = static_cast<uint32_t>(v.i);
    // Negation wraps as unsigned. For an unsigned int 1 it gives 0xFFFFFFFF, which is cut to
    // 65535.
    if (op == TK_MINUS) value = 0u - value;
    Val r = intval(static_cast<int32_t>(inwidth(value, t)), t);
    // The result keeps the operand's known flag.
    r.known = v.known;
    return r;
}

namespace {

bool isrelation(Tok op) { return op == TK_LT || op == TK_LE || op == TK_GT || op == TK_GE || op == TK_EQ || op == TK_NE; }

template <class T>
int32_t compare(Tok op, T a, T b) {
    switch (op) {
    case TK_LT: return a < b;
    case TK_LE: return a <= b;
    case TK_GT: return a > b;
    case TK_GE: return a >= b;
    case TK_EQ: return a == b;
    default: return a != b;
    }
}

Val pointerop(Tok op, Val l, Val r) {
    bool lp = ispointerlike(l.type), rp = ispointerlike(r.type);
    if (op == TK_ASSIGN) {
        // Any integer-typed 0 counts as a null pointer constant.
        bool zero = isintegral(arithtype(r.type)) && r.i == 0;
        // An array can't be assigned, and a non-pointer left side is the wrong type.
        if (!lp || derivation(l.type, 0) == DERIV_ARRAY) {
            seterror(lp ? MSG_NOTUPDATABLE : MSG_ILLEGALTYPE);
            return l;
        }
        decay(r);
        // The right side must have exactly the left's type code after decay, or be 0.
        if (!(rp && r.type == l.type) && !zero) {
            seterror(MSG_ILLEGALTYPE);
            return l;
        }
        return assign(l, r);
    }
    decay(l);
    decay(r);
    // A pointer combines only with another pointer or with an integer.
    if ((lp && !rp && !isintegral(arithtype(r.type))) || (rp && !lp && !isintegral(arithtype(l.type)))) {
        seterror(MSG_ILLEGALTYPE);
        return l;
    }
    // The pointer operand supplies the result's type and detail.
    Val result = lp ? l : r;
    result.storage = ST_VALUE;
    result.count = 0;
    result.symbol.clear();
    result.known = l.known && r.known;
    switch (op) {
    case TK_PLUS:
        if (lp && rp) break;
        // The integer is scaled by the element size. Example: with element size 2, 0x100 + 3 gives
        // 0x106.
        result.i = static_cast<int32_t>(static_cast<uint32_t>(lp ? l.i : r.i) +
                                        static_cast<uint32_t>(lp ? r.i : l.i) * elementsize(result));
        return result;
    case TK_MINUS:
        if (!lp) break;
        if (!rp) {
            result.i = static_cast<int32_t>(static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i) * elementsize(l));
            return result;
        }
        if (l.type == r.type) {
            auto size = static_cast<int32_t>(elementsize(l));
            if (size <= 0) break;
            // The difference of two like pointers is counted in elements: (0x106 - 0x100) / 2 = 3.
            // A zero-size element is refused instead of divided by.
            return intval(static_cast<int32_t>(static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i)) / size);
        }
        break;
    default:
        if (isrelation(op)) {
            // Two pointers must have the same type to be compared. A pointer and an integer
            // compare their raw values.
            if (lp && rp && l.type != r.type) break;
            return intval(compare(op, l.i, r.i));
        }
        seterror(MSG_ILLEGALOP);
        return l;
    }
    seterror(MSG_ILLEGALTYPE);
    return l;
}

}  // namespace

Val binop(Tok op, Val l, Val r) {
    if (ispointerlike(l.type) || ispointerlike(r.type)) return pointerop(op, l, r);
    uint32_t lt = arithtype(l.type), rt = arithtype(r.type);
    bool numeric = underived(lt) && underived(rt) && basecode(lt) <= BT_LDOUBLE && basecode(rt) <= BT_LDOUBLE;
    if (!numeric) {
        seterror(MSG_ILLEGALTYPE);
        return l;
    }
    if (op == TK_ASSIGN) return assign(l, r);
    bool known = l.known && r.known;
    auto truth = [](const Val& v, uint32_t t) { return isfloating(t) ? v.d != 0 : v.i != 0; };
    // These give int 1 or 0, and each side's truth test follows its own type.
    if (op == TK_ANDAND) return intval(truth(l, lt) && truth(r, rt));
    if (op == TK_OROR) return intval(truth(l, lt) || truth(r, rt));

    if (isfloating(lt) || isfloating(rt)) {
        double a = asdouble(l), b = asdouble(r);
        if (isrelation(op)) return intval(compare(op, a, b));
        Val v;
        v.type = BT_DOUBLE;
        v.known = known;
        switch (op) {
        case TK_STAR: v.d = a * b; return v;
        case TK_PLUS: v.d = a + b; return v;
        case TK_MINUS: v.d = a - b; return v;
        case TK_SLASH:
            // Division by a known zero is reported and gives a. An unknown zero gives 0 without an
            // error.
            if (b == 0 && r.known) {
                seterror(MSG_ZERODIVIDE);
                v.d = a;
                return v;
            }
            v.d = b == 0 ? 0 : a / b;
            return v;
        default:
            seterror(MSG_ILLEGALOP);
            return l;
        }
    }

    // Both operands converted to their common type; an unsigned int
    // computes modulo 65536.
    uint32_t type = commontype(lt, rt);
    bool isunsigned = type == BT_ULONG || type == BT_UINT;
    // Operands are cut to the common type, so -1 as an unsigned int reads as 0xFFFF.
    uint32_t a = inwidth(static_cast<uint32_t>(l.i), type), b = inwidth(static_cast<uint32_t>(r.i), type);
    if (isrelation(op))
        return isunsigned ? intval(compare(op, a, b)) : intval(compare(op, l.i, r.i));
    uint32_t result = 0;
    switch (op) {
    case TK_STAR: result = a * b; break;
    case TK_PLUS: result = a + b; break;
    case TK_MINUS: result = a - b; break;
    case TK_AMP: result = a & b; break;
    case TK_XOR: result = a ^ b; break;
    case TK_BAR: result = a | b; break;
    case TK_SLASH:
    case TK_PERCENT:
        if (b == 0) {
            if (r.known) seterror(MSG_ZERODIVIDE);
            result = a;
            break;
        }
        if (isunsigned) result = op == TK_SLASH ? a / b : a % b;
        else if (l.i == INT32_MIN && r.i == -1) result = op == TK_SLASH ? a : 0;
        else result = static_cast<uint32_t>(op == TK_SLASH ? l.i / r.i : l.i % r.i);
        break;
    case TK_SHL:
    case TK_SHR: {
        // The left operand's promoted type is the result's. Counts of its
        // width or more give 0, or the sign for a signed right shift.
        type = promote(lt);
        uint32_t value = inwidth(static_cast<uint32_t>(l.i), type), count = static_cast<uint32_t>(r.i);
        // Example: an unsigned int 0x8000 << 1 gives 0x10000, which the final cut turns into 0. A
        // count of 16 gives 0 directly.
        uint32_t width = type == BT_UINT ? 16 : 32;
        bool arithmetic = op == TK_SHR && (type == BT_INT || type == BT_LONG) && l.i < 0;
        if (count >= width) result = arithmetic ? 0xFFFFFFFFu : 0;
        else if (op == TK_SHL) result = value << count;
        else if (arithmetic) result = ~(~value >> count);
        else result = value >> count;
        break;
    }
    default:
        seterror(MSG_ILLEGALOP);
        return l;
    }
    // Every integer result is cut to its type, so the unsigned int results wrap modulo 65536.
    Val v = intval(static_cast<int32_t>(inwidth(result, type)), type);
    v.known = known;
    return v;
}

}  // namespace vy::expr

namespace vy {

// A result as a value of the arithmetic.
static expr::Val resultval(const ResultRecord* r) {
    expr::Val v;
    v.type = r->type;
    if (isfloating(r->type)) v.d = r->value.real;
    else v.i = r->value.integer;
    return v;
}

// A floating result is cut toward zero and saturates at the 32-bit limits.
int32_t intvalue(const ResultRecord* r) { return expr::asint(resultval(r)); }
double realvalue(const ResultRecord* r) { return expr::asdouble(resultval(r)); }

}  // namespace vy
