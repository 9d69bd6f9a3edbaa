// The type model of the 68HC11 front end: int is 2 bytes, long 4, pointers
// 1, 2 or 4 by their space.
#include "ccparse/types.h"

#include "support/debug_codes.h"

#include "ccparse/decl.h"
#include "ccparse/diag.h"
#include "ccparse/lexer.h"
#include "ccparse/options.h"

#include <deque>
#include <string>
#include <vector>

namespace vy::cc {

namespace {

// Holds all state of the type model, shared by every function below and rebuilt by types_reset.
struct TypeState {
    // unsigned char, char, unsigned short, short, unsigned int, int,
    // unsigned long, long, float, double, long double, void
    TypeNode base[12];
    // A deque, so nodes handed out by newtype keep their addresses as it grows.
    std::deque<TypeNode> pool;
    // The number of pool nodes handed out since the last reset.
    std::size_t next = 0;
    // The user-defined name at index i owns bit 0x80 >> i, so at most eight fit.
    std::vector<std::string> space_names;  // in the order of their bits
    DefaultSpaces spaces;
};

TypeState state;

// Codes in the same order as base, which types_reset loads into it.
const std::uint8_t base_codes[12] = {T_UCHAR, T_CHAR,  T_USHORT, T_SHORT,  T_UINT,    T_INT,
                                     T_ULONG, T_LONG, T_FLOAT,  T_DOUBLE, T_LDOUBLE, T_VOID};

struct BuiltinSpace {
    const char* name;
    std::uint16_t bits;
};
// These are searched before the user-defined names, so a user name cannot take one of their
// spellings.
const BuiltinSpace builtin_spaces[] = {
    {"tiny", SPACE_TINY}, {"near", SPACE_NEAR}, {"far", SPACE_FAR}, {"nostack", SPACE_NOSTACK}, {"packed", SPACE_PACKED},
};

bool is_pointer_to_void(const TypeNode* t) {
    return t && t->code == T_POINTER && t->base && t->base->code == T_VOID;
}

const TypeNode* skip_enum(const TypeNode* t) {
    return t && t->code == T_ENUM && t->base ? t->base : t;
}

// A parameter type that argument widening leaves unchanged.
bool widening_keeps(const TypeNode* t) {
    if (opt.nw) return true;
    std::uint8_t code = effective_code(t);
    if (code == T_CHAR || code == T_UCHAR || code == T_CHAR_FIELD) return false;
    if (code == T_FLOAT && !opt.f) return false;
    return true;
}

// With stop_at_void the unnamed void end mark of a prototype list, and anything after it, is not
// counted. For example, a prototype list of one int and the mark counts 1, and 2 without stopping.
int param_count(const Symbol* p, bool stop_at_void) {
    int n = 0;
    for (; p; p = p->link) {
        if (stop_at_void && p->type && p->type->code == T_VOID && !p->name) break;
        ++n;
    }
    return n;
}

// Two prototypes must agree parameter by parameter and in length. With opt.sa, pointer parameters
// must also agree in their 0xC000 attribute bits, and a pointer to void then matches any pointer.
bool same_function(const TypeNode* a, const TypeNode* b) {
    if (a->prototype && b->prototype) {
        const Symbol* p = a->params;
        const Symbol* q = b->params;
        for (; p && q; p = p->link, q = q->link) {
            const TypeNode* x = p->type;
            const TypeNode* y = q->type;
            if (x && y && x->code == T_POINTER && y->code == T_POINTER) {
                if (opt.sa && (x->attr & 0xC000) != (y->attr & 0xC000)) return false;
                if (is_pointer_to_void(x) || is_pointer_to_void(y)) continue;
            }
            if (!sametype(x, y)) return false;
        }
        return !p && !q;
    }
    // When only one side is prototyped, each of its parameters before the end mark must survive
    // widening. An identifier list on the other side must also have as many names as the prototype
    // has parameters.
    if (a->prototype != b->prototype) {
        const TypeNode* proto = a->prototype ? a : b;
        const TypeNode* other = a->prototype ? b : a;
        for (const Symbol* p = proto->params; p; p = p->link) {
            if (p->type && p->type->code == T_VOID && !p->name) break;
            if (!widening_keeps(p->type)) return false;
        }
        if (other->param_names && param_count(other->params, false) != param_count(proto->params, true))
            return false;
    }
    // Two unprototyped function types always match here.
    return true;
}

}  // namespace

// Discards every allocated node, user space name and default mask, and rebuilds the base nodes.
// With opt.f the double and long double nodes carry the float code.
void types_reset() {
    state.pool.clear();
    state.next = 0;
    state.space_names.clear();
    state.spaces = DefaultSpaces{};
    for (int i = 0; i < 12; ++i) {
        state.base[i] = TypeNode{};
        state.base[i].code = base_codes[i];
    }
    if (opt.f) {
        state.base[9].code = T_FLOAT;
        state.base[10].code = T_FLOAT;
    }
}

TypeNode* type_uchar() { return &state.base[0]; }
TypeNode* type_signed_char() { return &state.base[1]; }
// Plain char is the unsigned node when opt.u is set, else the signed one.
TypeNode* type_char() { return opt.u ? &state.base[0] : &state.base[1]; }
TypeNode* type_ushort() { return &state.base[2]; }
TypeNode* type_short() { return &state.base[3]; }
TypeNode* type_uint() { return &state.base[4]; }
TypeNode* type_int() { return &state.base[5]; }
TypeNode* type_ulong() { return &state.base[6]; }
TypeNode* type_long() { return &state.base[7]; }
TypeNode* type_float() { return &state.base[8]; }
TypeNode* type_double() { return &state.base[9]; }
TypeNode* type_ldouble() { return &state.base[10]; }
TypeNode* type_void() { return &state.base[11]; }

// T_CHAR always maps to the signed node, unlike type_char. Codes outside the base list give int.
TypeNode* basic_type(std::uint8_t code) {
    switch (code) {
    case T_CHAR: return type_signed_char();
    case T_UCHAR: return type_uchar();
    case T_SHORT: return type_short();
    case T_USHORT: return type_ushort();
    case T_INT: return type_int();
    case T_UINT: return type_uint();
    case T_LONG: return type_long();
    case T_ULONG: return type_ulong();
    case T_FLOAT: return type_float();
    case T_DOUBLE: return type_double();
    case T_LDOUBLE: return type_ldouble();
    case T_VOID: return type_void();
    default: return type_int();
    }
}

// Returns a node cleared to defaults with only code and base set.
TypeNode* newtype(std::uint8_t code, TypeNode* base) {
    TypeNode* node;
    if (state.next < state.pool.size()) {
        node = &state.pool[state.next];
        *node = TypeNode{};
    } else {
        node = &state.pool.emplace_back();
    }
    ++state.next;
    node->code = code;
    node->base = base;
    return node;
}

// Pointer size by addressing class: tiny 1, far 4, near or none 2.
std::uint32_t pointer_size(std::uint16_t attr) {
    switch (attr & SPACE_CLASS) {
    case SPACE_TINY: return 1;
    case SPACE_FAR: return 4;
    default: return 2;
    }
}

// assigncompat refuses a pointer whose target ranks below its source, so a far pointer cannot be
// assigned to a tiny one.
int class_rank(std::uint16_t attr) {
    switch (attr & SPACE_CLASS) {
    case SPACE_TINY: return 1;
    case SPACE_FAR: return 3;
    default: return 2;
    }
}

// A null type gives 0; an enum without a base keeps T_ENUM.
std::uint8_t effective_code(const TypeNode* type) {
    const TypeNode* t = skip_enum(type);
    return t ? t->code : 0;
}

bool is_bitfield_code(std::uint8_t code) {
    return code == T_CHAR_FIELD || code == T_SHORT_FIELD || code == T_INT_FIELD || code == T_LONG_FIELD;
}

// The range T_CHAR to T_LONG_FIELD covers every char, short, int and long code, signed, unsigned
// or field, and nothing else in the code table.
bool is_integer_code(std::uint8_t code) { return code == T_INTERNAL1 || (code >= T_CHAR && code <= T_LONG_FIELD); }

// A low nibble of 1 marks the unsigned codes; T_INTERNAL1 (0x01) counts as unsigned too. Every
// field code counts as unsigned here; is_unsigned_type applies field_signed on top.
bool is_unsigned_code(std::uint8_t code) { return (code & 0x0F) == 1 || is_bitfield_code(code); }

bool field_signed(const TypeNode* type) {
    const TypeNode* t = skip_enum(type);
    return t && is_bitfield_code(t->code) && t->bit_signed;
}

std::uint8_t field_promoted_code(const TypeNode* field) {
    const TypeNode* t = skip_enum(field);
    // The unit declared (bit_unit) wins over the field's own code when it is set.
    std::uint8_t unit = t->bit_unit ? t->bit_unit : t->code;
    if (field_signed(t)) return unit == T_LONG_FIELD ? T_LONG : T_INT;
    switch (unit) {
    case T_CHAR_FIELD: return T_INT;
    // For example, a 15-bit unsigned field of a short unit gives int, while a 16-bit one gives
    // unsigned int.
    case T_SHORT_FIELD: return t->bit_width < 16 ? T_INT : T_UINT;  // all 16 bits: values no int holds
    case T_INT_FIELD: return T_UINT;
    // Long fields, and any other code, promote to unsigned long.
    default: return T_ULONG;
    }
}

bool is_unsigned_type(const TypeNode* type) {
    if (field_signed(type)) return false;
    return is_unsigned_code(effective_code(type));
}

// Masks the bits to the field's width, then subtracts 2^width when the field is signed and its top
// bit is set. For example, a signed 3-bit field with bits 101 (5) gives 5 - 8 = -3.
std::int64_t field_value(const TypeNode* field, std::uint32_t bits) {
    int width = field->bit_width;
    std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    bits &= mask;
    // A zero-width field's mask is 0, so it always reads 0.
    if (!field_signed(field) || width == 0 || !(bits >> (width - 1) & 1)) return bits;
    return static_cast<std::int64_t>(bits) - (std::int64_t{1} << width);
}

// Returns 0 for every unknown size; report chooses whether the reason is printed.
static std::uint32_t size_of(const TypeNode* type, bool report) {
    if (!type) return 0;
    switch (type->code) {
    case T_INTERNAL1:
    case T_CHAR:
    case T_UCHAR:
    case T_CHAR_FIELD: return 1;
    case T_SHORT:
    case T_USHORT:
    case T_SHORT_FIELD:
    case T_INT:
    case T_UINT:
    case T_INT_FIELD: return 2;
    case T_LONG:
    case T_ULONG:
    case T_LONG_FIELD:
    case T_FLOAT: return 4;
    case T_DOUBLE:
    // With opt.f, double and long double take the 4 bytes of float.
    case T_LDOUBLE: return opt.f ? 4 : 8;
    case T_STRUCT:
    case T_UNION:
        if (!type->complete) {
            if (report) puterr("struct/union size unknown");
            return 0;
        }
        return type->size;
    case T_ENUM:
        // An incomplete enum has a size only under opt.ne; otherwise it has its base's size, or 2
        // without a base.
        if (!type->complete && !opt.ne) {
            if (report) puterr("enum size unknown");
            return 0;
        }
        return type->base ? size_of(type->base, report) : 2;
    case T_POINTER: return pointer_size(type->attr);
    case T_ARRAY: {
        // A count of 0 marks an array of unknown size.
        if (type->count == 0) {
            if (report) puterr("array size unknown");
            return 0;
        }
        // The product is formed in 64 bits and clamped to 0xFFFFFFFF, so an oversized array stays
        // larger than LARGEST_OBJECT instead of wrapping. For example, 0x80000000 elements of 4
        // bytes give 0xFFFFFFFF.
        std::uint64_t size = static_cast<std::uint64_t>(type->count) * size_of(type->base, report);
        return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    }
    default:
        if (report) puterr("size unknown");
        return 0;
    }
}

std::uint32_t ctypesize(const TypeNode* type) { return size_of(type, true); }

void check_object_size(const TypeNode* type, const Name* name) {
    // Checks the type itself and every array node in its chain, including arrays beneath a
    // pointer. It reports at most once.
    for (const TypeNode* t = type; t; t = t->base) {
        if ((t == type || t->code == T_ARRAY) && size_of(t, false) > LARGEST_OBJECT) {
            if (name)
                puterr("object too large %.*s", 0, name->str());
            else
                puterr("object too large");
            return;
        }
    }
}
std::uint32_t type_size_quiet(const TypeNode* type) { return size_of(type, false); }

// A conflict means two different nonzero addressing classes. The bits are merged even after the
// report.
void mergespace(std::uint16_t* attr, std::uint16_t more) {
    if ((*attr & SPACE_CLASS) && (more & SPACE_CLASS) && (*attr & SPACE_CLASS) != (more & SPACE_CLASS))
        puterr("space attribute conflict");
    *attr |= more;
}

// Built-in names come first, then known user names, which return the same bit each time. A new
// name takes the next free bit from 0x80 downward; a ninth new name fails.
std::uint16_t space_bit(std::string_view name, bool* ok) {
    *ok = true;
    for (const BuiltinSpace& s : builtin_spaces)
        if (name == s.name) return s.bits;
    for (std::size_t i = 0; i < state.space_names.size(); ++i)
        if (state.space_names[i] == name) return static_cast<std::uint16_t>(0x80 >> i);
    if (state.space_names.size() >= 8) {
        puterr("too many space modifiers");
        *ok = false;
        return 0;
    }
    state.space_names.emplace_back(name);
    return static_cast<std::uint16_t>(0x80 >> (state.space_names.size() - 1));
}

void spacemod(std::uint16_t* attr) {
    const Token& t = nexttoken();
    if (t.kind != K_IDENT) {
        // The token is pushed back so the caller can read it again.
        ungettoken();
        puterr("bad space modifier");
        return;
    }
    bool ok;
    std::uint16_t bits = space_bit(t.name->str(), &ok);
    if (!ok) return;
    // Only built-in names carry class bits, so this refuses a second addressing class and adds
    // nothing.
    if ((bits & SPACE_CLASS) && (*attr & SPACE_CLASS)) {
        puterr("ambiguous space modifier");
        return;
    }
    *attr |= bits;
}

std::size_t space_name_count() { return state.space_names.size(); }
// i must be below space_name_count().
std::string_view space_name(std::size_t i) { return state.space_names[i]; }

DefaultSpaces& default_spaces() { return state.spaces; }

// The low byte, moved to the high byte, becomes every function mask, and the high byte becomes
// every data mask. For example, 0x1020 sets the function masks to 0x2000 and the data masks to
// 0x1000.
void setmodel(std::int32_t value) {
    if (value & 0xFF) {
        auto mask = static_cast<std::uint16_t>((value & 0xFF) << 8);
        for (auto& m : state.spaces.function) m = mask;
    }
    if (value >= 256) {
        auto mask = static_cast<std::uint16_t>(value & 0xFF00);
        for (auto& m : state.spaces.data) m = mask;
    }
}

// Picks the smallest type holding both bounds: signed types when low is negative, unsigned
// otherwise. For example, [-1, 200] gives short and [0, 300] gives unsigned short. Under opt.ne it
// is always int.
TypeNode* enum_base(std::int32_t low, std::int32_t high) {
    if (opt.ne) {
        if (low < -32768 || high > 32767) puterr("enum value out of int range");
        return type_int();
    }
    if (low < 0) {
        if (low >= -128 && high <= 127) return type_signed_char();
        if (low < -32768 || high > 32767) return type_long();
        return type_short();
    }
    std::uint32_t top = static_cast<std::uint32_t>(high);
    if (top < 256) return type_uchar();
    if (top > 65535) return type_ulong();
    return type_ushort();
}

// Walks both chains together, with enumerations replaced by their bases. Distinct struct or union
// nodes never match. Pointers compare only their addressing class, an array of unknown count
// matches any count, and bit-fields compare offset and width alone.
bool sametype(const TypeNode* a, const TypeNode* b) {
    for (;;) {
        a = skip_enum(a);
        b = skip_enum(b);
        if (!a || !b) return a == b;
        if (a == b) return true;
        if (a->code != b->code) return false;
        switch (a->code) {
        case T_STRUCT:
        case T_UNION:
            return false;  // different tags
        case T_POINTER:
            if ((a->attr & SPACE_CLASS) != (b->attr & SPACE_CLASS)) return false;
            break;
        case T_ARRAY:
            if (a->count && b->count && a->count != b->count) return false;
            break;
        case T_FUNCTION:
            if (!same_function(a, b)) return false;
            break;
        default:
            if (is_bitfield_code(a->code))
                return a->bit_offset == b->bit_offset && a->bit_width == b->bit_width;
            break;
        }
        a = a->base;
        b = b->base;
    }
}

// Walks both chains while their codes agree. It merges pointer attributes, fills an unknown array
// count and gives an old-style function the later prototype. It stops at a struct, union or enum
// node without entering its members or base.
void compose(TypeNode* earlier, const TypeNode* later) {
    for (; earlier && later; earlier = earlier->base, later = later->base) {
        if (earlier->code != later->code) return;
        if (earlier->code == T_POINTER) earlier->attr |= later->attr;
        if (earlier->code == T_ARRAY && earlier->count == 0) earlier->count = later->count;
        if (earlier->code == T_FUNCTION && !earlier->prototype && later->prototype) {
            earlier->prototype = true;
            earlier->params = later->params;
            earlier->param_names = later->param_names;
        }
        if (earlier->code == T_STRUCT || earlier->code == T_UNION || earlier->code == T_ENUM) return;
    }
}

// Each pointer, function or array node, from the outside in, is packed by withderivation at its
// position. When the limit is hit, the remaining derivations are skipped so the base type is still
// found.
std::uint32_t debugtype(const TypeNode* type) {
    std::uint32_t word = 0;
    int derivations = 0;
    const TypeNode* t = type;
    for (; t && (t->code == T_POINTER || t->code == T_FUNCTION || t->code == T_ARRAY); t = t->base) {
        if (derivations == debugcode::MAX_DERIVATIONS) {
            puterr("type too complex for debug");
            break;
        }
        debugcode::Derivation d = t->code == T_POINTER    ? debugcode::DERIV_POINTER
                                  : t->code == T_FUNCTION ? debugcode::DERIV_FUNCTION
                                                          : debugcode::DERIV_ARRAY;
        word = debugcode::withderivation(word, derivations, d);
        ++derivations;
    }
    while (t && (t->code == T_POINTER || t->code == T_FUNCTION || t->code == T_ARRAY)) t = t->base;
    std::uint8_t base = debugcode::BT_NONE;
    if (t) {
        switch (t->code) {
        case T_CHAR: base = debugcode::BT_SCHAR; break;
        case T_UCHAR: base = debugcode::BT_UCHAR; break;
        case T_CHAR_FIELD: base = debugcode::BT_CHARFIELD; break;
        case T_SHORT: base = debugcode::BT_SHORT; break;
        case T_USHORT: base = debugcode::BT_USHORT; break;
        case T_INT: base = debugcode::BT_INT; break;
        case T_SHORT_FIELD:
        case T_INT_FIELD: base = debugcode::BT_INTFIELD; break;
        case T_UINT: base = debugcode::BT_UINT; break;
        case T_LONG: base = debugcode::BT_LONG; break;
        case T_ULONG: base = debugcode::BT_ULONG; break;
        case T_LONG_FIELD: base = debugcode::BT_LONGFIELD; break;
        case T_FLOAT: base = debugcode::BT_FLOAT; break;
        case T_DOUBLE: base = debugcode::BT_DOUBLE; break;
        case T_LDOUBLE: base = debugcode::BT_LDOUBLE; break;
        case T_STRUCT: base = debugcode::BT_STRUCT; break;
        case T_UNION: base = debugcode::BT_UNION; break;
        case T_ENUM: {
            // By the class of the unit it was given (int when it has none).
            std::uint8_t under = t->base ? t->base->code : static_cast<std::uint8_t>(T_INT);
            // The class is taken from the high nibble of the base code, so an unsigned char base
            // (0x11) gives the char class, as a signed char base does.
            switch (under & 0xF0) {
            case T_CHAR: base = debugcode::BT_CHARENUM; break;
            case T_SHORT: base = debugcode::BT_SHORTENUM; break;
            case T_LONG: base = debugcode::BT_LONGENUM; break;
            default: base = debugcode::BT_INTENUM; break;
            }
            break;
        }
        case T_VOID: base = debugcode::BT_VOID; break;
        // Codes with no debug base, such as T_INTERNAL1 and T_SHORT_REAL, give BT_NONE.
        default: base = debugcode::BT_NONE; break;
        }
    }
    return word | base;
}

}  // namespace vy::cc
