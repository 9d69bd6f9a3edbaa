// The words of the debug information that the compiler writes and the
// debugger and the environment read: the type word with its base types and
// derivations, the storage classes, and the bit-field position word. Both
// ends name them from here, so that a word means the same on both sides.
#pragma once

#include <cstdint>

namespace vy::debugcode {

// The type word: the base type in the low byte, and up to eleven two-bit
// derivation fields from the top (bits 31-30 the outermost), the first
// empty field ending them. Bits 9-8 are 0.
enum BaseCode : std::uint8_t {
    BT_NONE = 0x00,        // a base type the tables do not know
    BT_BOOL = 0x01,        // one bit
    BT_SCHAR = 0x08,       // the compiler's char, which is signed
    BT_CHAR = 0x09,
    BT_UCHAR = 0x0A,
    BT_CHARFIELD = 0x0B,   // a bit-field of a char unit
    BT_SHORT = 0x10,
    BT_USHORT = 0x11,
    BT_SHORTFIELD = 0x12,
    BT_INT = 0x18,
    BT_INTFIELD = 0x19,    // a bit-field of a short or int unit
    BT_UINT = 0x1A,
    BT_LONG = 0x20,
    BT_ULONG = 0x21,
    BT_LONGFIELD = 0x22,
    BT_FLOAT = 0x28,
    BT_DOUBLE = 0x29,
    BT_LDOUBLE = 0x2A,
    BT_FLOAT4 = 0x2B,      // the fourth floating code, not written
    BT_POINTER = 0x40,
    BT_ARRAY = 0x41,
    BT_STRUCT = 0x48,
    BT_UNION = 0x49,
    BT_ENUM = 0x4A,        // an enumeration of int size whose unit is not told
    BT_CHARENUM = 0x4B,    // enumerations over char, short, int and long
    BT_SHORTENUM = 0x4C,
    BT_INTENUM = 0x4D,
    BT_LONGENUM = 0x4E,
    BT_VOID = 0x50,
    BT_LABEL = 0x58,
};

enum Derivation : std::uint8_t { DERIV_NONE = 0, DERIV_POINTER = 1, DERIV_FUNCTION = 2, DERIV_ARRAY = 3 };
constexpr int MAX_DERIVATIONS = 11;
constexpr std::uint32_t BASE_MASK = 0xFF;

constexpr std::uint8_t basecode(std::uint32_t type) { return static_cast<std::uint8_t>(type & BASE_MASK); }
// The k-th derivation, from the outermost (k = 0).
constexpr std::uint8_t derivation(std::uint32_t type, int k) {
    return static_cast<std::uint8_t>(type >> (30 - 2 * k) & 3);
}
// The word with derivation d put in field k.
constexpr std::uint32_t withderivation(std::uint32_t type, int k, Derivation d) {
    return type | static_cast<std::uint32_t>(d) << (30 - 2 * k);
}
constexpr bool underived(std::uint32_t type) { return derivation(type, 0) == DERIV_NONE; }

constexpr bool isbitfield(std::uint8_t base) {
    return base == BT_CHARFIELD || base == BT_SHORTFIELD || base == BT_INTFIELD || base == BT_LONGFIELD;
}
constexpr bool isenumbase(std::uint8_t base) { return base >= BT_ENUM && base <= BT_LONGENUM; }
// A structure, union or enumeration: its detail ends in a member list.
constexpr bool hasmemberlist(std::uint8_t base) { return base >= BT_STRUCT && base <= BT_LONGENUM; }
constexpr bool isfloatbase(std::uint8_t base) { return base >= BT_FLOAT && base <= BT_LDOUBLE; }

// The name of a base type in declaration texts, or null for a code that
// has none.
constexpr const char* basetypename(std::uint8_t base) {
    switch (base) {
    case BT_BOOL: return "_Bool";
    case BT_SCHAR: return "signed char";
    case BT_CHAR: return "char";
    case BT_UCHAR: return "unsigned char";
    case BT_CHARFIELD: return "char bit-field";
    case BT_SHORT: return "short";
    case BT_USHORT: return "unsigned short";
    case BT_INT: return "int";
    case BT_INTFIELD: return "bit-field";
    case BT_UINT: return "unsigned int";
    case BT_LONG: return "long";
    case BT_ULONG: return "unsigned long";
    case BT_FLOAT: return "float";
    case BT_DOUBLE: return "double";
    case BT_LDOUBLE: return "long double";
    case BT_POINTER: return "pointer to";
    case BT_ARRAY: return "array";
    case BT_STRUCT: return "struct";
    case BT_UNION: return "union";
    case BT_ENUM: return "enum";
    case BT_CHARENUM: return "(char) enum ";
    case BT_SHORTENUM: return "(short) enum ";
    case BT_INTENUM: return "(int) enum";
    case BT_LONGENUM: return "(long) enum";
    case BT_VOID: return "void";
    case BT_LABEL: return "label ";
    default: return nullptr;
    }
}

// A pointer word's addressing class (of its space attributes), which gives
// the pointer's width: tiny 1 byte, near (or none) 2, far 4.
constexpr std::uint32_t POINTER_CLASS_MASK = 0x3000;
constexpr std::uint32_t POINTER_TINY = 0x1000, POINTER_NEAR = 0x2000, POINTER_FAR = 0x3000;

// Storage classes: the class byte behind a symbol's name.
enum StorageClass : std::uint8_t {
    CL_NONE = 0,
    CL_STATIC = 1,
    CL_ARG = 2,             // an argument on the stack
    CL_AUTO = 3,
    CL_REGISTER = 4,        // a register variable
    CL_REGARG = 5,          // a register parameter: its register, then its frame place
    CL_EXTERN = 6,          // a file-level variable or an extern
    CL_ARGREG = 7,          // the first argument, passed in a register
    CL_ABSOLUTE = 8,        // at a fixed address
    CL_ENUMMEMBER = 12,     // its value is the record's value
    CL_MACHINEREG = 13,     // a CPU register (the evaluator's)
    CL_STATICARG = 14,      // arguments and autos of a nostack function
    CL_STATICARGREG = 15,
    CL_STATICAUTO = 16,
    CL_TYPEDEF = 17,
    CL_LABEL = 18,          // a statement label; the debugger keeps them apart
    CL_GLOBAL = 19,
    CL_ARG20 = 20,          // an argument held in a register throughout
    // A local or static that the function declares but never uses, given
    // no storage: its value is the class it was declared with (3, 4, 16
    // or 1), its type word and type data as for any variable. A reader
    // that knows no such class shows the name and nothing at an address.
    CL_NOSTORAGE = 21,
    CL_TIMINGREG = 24,      // the cycle counter (the evaluator's)
};

// Arguments: the classes the frame's argument list shows.
constexpr bool isargclass(std::uint8_t cls) {
    return cls == CL_ARG || cls == CL_REGARG || cls == CL_ARGREG || cls == CL_STATICARG ||
           cls == CL_STATICARGREG || cls == CL_ARG20;
}

// Whether a variable of a class is held in a register: a register variable
// and class 20 always; an argument that came in a register until its frame
// is set up (the entry sequence then stores it in the frame); a register
// parameter once its frame is set up (before, it lies where class 5's frame
// offset says).
constexpr bool heldinregister(std::uint8_t cls, bool framesetup) {
    switch (cls) {
    case CL_REGISTER:
    case CL_ARG20: return true;
    case CL_REGARG: return framesetup;
    case CL_ARGREG:
    case CL_STATICARGREG: return !framesetup;
    default: return false;
    }
}

// A float parameter that its caller passes as a double (floats widened):
// its entry's type data, which a float has none of otherwise, holds one
// word, the line whose code narrows the double in place to the float
// (the function's opening brace), or FLOAT_NEVER_NARROWED when the
// function never does (it never reads the parameter), so that the
// parameter is the caller's double throughout. Tables without the word
// leave the reader to find the conversion in the code.
constexpr std::uint32_t FLOAT_NEVER_NARROWED = 0;

// A bit-field's position word: the bit offset in bits 12-8, the width in
// the low byte, and bit 15 set when the compiler reads the field signed (a
// field declared with `signed`, also through a typedef). A reader that
// knows no such mark takes the offset and width as before and shows the
// field unsigned.
constexpr std::uint32_t FIELD_WIDTH_MASK = 0xFF;
constexpr unsigned FIELD_OFFSET_SHIFT = 8;
constexpr std::uint32_t FIELD_OFFSET_MASK = 31;
constexpr std::uint32_t FIELD_SIGNED = 0x8000;

constexpr std::uint32_t field_word(unsigned offset, unsigned width, bool is_signed) {
    return (static_cast<std::uint32_t>(offset) << FIELD_OFFSET_SHIFT) | width | (is_signed ? FIELD_SIGNED : 0);
}
constexpr unsigned field_width(std::uint32_t word) { return word & FIELD_WIDTH_MASK; }
constexpr unsigned field_offset(std::uint32_t word) { return word >> FIELD_OFFSET_SHIFT & FIELD_OFFSET_MASK; }
constexpr bool field_signed(std::uint32_t word) { return (word & FIELD_SIGNED) != 0; }

// The width and sign of an integer value of an underived base type: the
// bits it has (a bit-field its width, a one-bit type 1), the bytes of its
// storage unit, and whether it reads signed. `word` is the bit-field word
// of a bit-field type; of an enumeration over char, short or long,
// FIELD_SIGNED when it has a negative enumerator (the compiler then gives it
// a signed unit, else an unsigned one of the same size; one over int, made
// with -ne, is int). A base type that is no integer (floating, structure,
// void, unknown) has 0 bits.
struct IntShape {
    unsigned bits;
    unsigned bytes;
    bool is_signed;
};
constexpr IntShape intshape(std::uint8_t base, std::uint32_t word = 0) {
    switch (base) {
    case BT_BOOL: return {1, 1, false};
    case BT_SCHAR: case BT_CHAR: return {8, 1, true};
    case BT_UCHAR: return {8, 1, false};
    case BT_SHORT: case BT_INT: return {16, 2, true};
    case BT_USHORT: case BT_UINT: return {16, 2, false};
    case BT_LONG: return {32, 4, true};
    case BT_ULONG: return {32, 4, false};
    case BT_ENUM: case BT_INTENUM: return {16, 2, true};   // over int (-ne): signed whatever its values
    case BT_CHARENUM: return {8, 1, field_signed(word)};
    case BT_SHORTENUM: return {16, 2, field_signed(word)};
    case BT_LONGENUM: return {32, 4, field_signed(word)};
    case BT_CHARFIELD: case BT_SHORTFIELD: case BT_INTFIELD: case BT_LONGFIELD: {
        unsigned unit = base == BT_CHARFIELD ? 1 : base == BT_LONGFIELD ? 4 : 2;
        unsigned width = field_width(word);
        return {width < 8 * unit ? width : 8 * unit, unit, field_signed(word)};
    }
    default: return {0, 0, false};
    }
}
// A value cut to the shape's bits: sign-extended when it reads signed,
// else masked.
constexpr std::uint32_t fitshape(IntShape shape, std::uint32_t value) {
    if (shape.bits == 0 || shape.bits >= 32) return value;
    std::uint32_t mask = (std::uint32_t{1} << shape.bits) - 1;
    value &= mask;
    if (shape.is_signed && (value >> (shape.bits - 1) & 1)) value |= ~mask;
    return value;
}

}  // namespace vy::debugcode
