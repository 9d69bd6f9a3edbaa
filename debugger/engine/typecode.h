// The TypeCode as the evaluator uses it (its base types and derivations are
// those of the debug information), with the words of a TypeDetail that
// complete it.
#pragma once
#include <cstdint>

#include "debugger/target/debug_tables.h"
#include "debugger/target/typed_values.h"

namespace vy {

inline uint8_t basetype(uint32_t type) { return basecode(type); }
// The outermost derivation.
inline uint8_t topderiv(uint32_t type) { return derivation(type, 0); }
// The type with its outermost derivation removed, or with one added outside.
inline uint32_t dropderiv(uint32_t type) { return basecode(type) | ((type << 2) & 0xFFFFFC00); }
inline uint32_t addderiv(uint32_t type, uint8_t d) {
    return basecode(type) | (static_cast<uint32_t>(d) << 30) | ((type >> 2) & 0x3FFFFC00);
}

inline bool isenum(uint8_t base) { return isenumbase(base); }
inline bool isfloating(uint32_t type) { return underived(type) && isfloatbase(basetype(type)); }
// An integer type (the base types up to the long bit-field), not derived.
inline bool isintegral(uint32_t type) { return underived(type) && basetype(type) <= BT_LONGFIELD; }
inline bool isaggregate(uint32_t type) {
    return topderiv(type) == DERIV_ARRAY ||
           (topderiv(type) == DERIV_NONE && (basetype(type) == BT_STRUCT || basetype(type) == BT_UNION));
}
bool isunsignedtype(uint32_t type);
// A pointer, or an array (which counts as a pointer to its first element).
inline bool ispointerlike(uint32_t type) { return topderiv(type) == DERIV_POINTER || topderiv(type) == DERIV_ARRAY; }

// The word of the k-th derivation in a detail, or 0 when there is none.
uint32_t derivword(uint32_t type, const TypeDetail* detail, int k);
// The width bits (0x3000) of a pointer type's outermost pointer, and the
// largest value such a pointer holds.
uint32_t pointerwidth(uint32_t type, const TypeDetail* detail);
uint32_t pointermax(uint32_t type, const TypeDetail* detail);

// A value cut to the width of its type (hexadecimal, octal, binary and
// unsigned output show it so): an integer to its storage unit (a bit-field
// to the unit it lies in, as C promotes it), a pointer to its width;
// others keep every bit.
uint32_t cuttowidth(uint32_t type, const TypeDetail* detail, uint32_t value);

// A new detail for the type without its outermost derivation, or with a
// pointer added outside (null in, an empty detail out).
TypeDetail* dropdetail(uint32_t type, const TypeDetail* detail);
TypeDetail* pointerdetail(uint32_t type, const TypeDetail* detail, uint32_t pointerword);

// The member of that name of a structure or union, or null.
const LocalRec* findmember(const TypeDetail* detail, const char* name);

// Size in target bytes, as the target model sizes a variable of that type.
uint32_t sizeoftype(uint32_t type, const TypeDetail* detail);

}  // namespace vy
