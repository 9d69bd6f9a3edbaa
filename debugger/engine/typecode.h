// The TypeCode as the evaluator uses it (its base types and derivations are
// those of the debug information), with the words of a TypeDetail that
// complete it.
#pragma once
#include <cstdint>

#include "debugger/target/debug_tables.h"
#include "debugger/target/typed_values.h"

namespace vy {

inline bool isfloating(uint32_t type) {
    return debugcode::underived(type) && debugcode::isfloatbase(debugcode::basecode(type));
}
// An integer type (the base types up to the long bit-field), not derived.
inline bool isintegral(uint32_t type) {
    return debugcode::underived(type) && debugcode::basecode(type) <= debugcode::BT_LONGFIELD;
}
inline bool isaggregate(uint32_t type) {
    uint8_t base = debugcode::basecode(type);
    return debugcode::derivation(type, 0) == debugcode::DERIV_ARRAY ||
           (debugcode::underived(type) && (base == debugcode::BT_STRUCT || base == debugcode::BT_UNION));
}
bool isunsignedtype(uint32_t type);
// A pointer, or an array (which counts as a pointer to its first element).
inline bool ispointerlike(uint32_t type) {
    uint8_t outer = debugcode::derivation(type, 0);
    return outer == debugcode::DERIV_POINTER || outer == debugcode::DERIV_ARRAY;
}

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
