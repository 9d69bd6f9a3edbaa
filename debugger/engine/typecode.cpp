/*
 * Reads and rewrites the words a TypeDetail holds beside a packed type code. Those words are laid
 * out as an optional bit-field word, then one word per pointer or array derivation, starting from
 * the outermost. wordindex and derivword find a derivation's word. dropdetail and pointerdetail
 * return new heap copies with the outermost word removed or a new pointer word inserted, and the
 * caller owns them. The pointer helpers read the outermost word's width bits, and cuttowidth uses
 * them to mask values.
 */
#include "debugger/engine/typecode.h"

#include <cstring>

namespace vy {

using namespace debugcode;

// Only an underived type counts, so a pointer to unsigned char is not unsigned.
bool isunsignedtype(uint32_t type) {
    if (!underived(type)) return false;
    uint8_t b = basecode(type);
    return b == BT_UCHAR || b == BT_USHORT || b == BT_UINT || b == BT_ULONG;
}

// Index in a detail's words of the k-th derivation's word: after the
// bit-field word, one word per pointer or array derivation before it.
static std::size_t wordindex(uint32_t type, int k) {
    // Example: with derivations pointer, function, pointer and no bit-field, k = 2 gives index 1,
    // because the function derivation has no word.
    std::size_t i = hasbitfield(basecode(type)) ? 1 : 0;
    for (int j = 0; j < k; ++j)
        if (derivation(type, j) != DERIV_FUNCTION) ++i;
    return i;
}

uint32_t derivword(uint32_t type, const TypeDetail* detail, int k) {
    // A function derivation has no word, and a detail too short to hold the word also reads 0.
    if (!detail || derivation(type, k) == DERIV_FUNCTION) return 0;
    std::size_t i = wordindex(type, k);
    return i < detail->words.size() ? detail->words[i] : 0;
}

uint32_t pointerwidth(uint32_t type, const TypeDetail* detail) { return derivword(type, detail, 0) & POINTER_CLASS_MASK; }

uint32_t pointermax(uint32_t type, const TypeDetail* detail) {
    switch (pointerwidth(type, detail)) {
    // A width of 0, as from a missing word, falls to the default of 16 bits.
    case POINTER_TINY: return 0xFF;
    case POINTER_FAR: return 0xFFFFFFFF;
    default: return 0xFFFF;
    }
}

uint32_t cuttowidth(uint32_t type, const TypeDetail* detail, uint32_t value) {
    if (derivation(type, 0) == DERIV_POINTER) return value & pointermax(type, detail);
    if (!underived(type)) return value;
    IntShape shape = intshape(basecode(type));
    // Example: an unsigned char (1 byte) keeps value & 0xFF, so 300 becomes 44. Shapes of 4 bytes
    // or of 0 bytes keep all bits, which also avoids a shift by 32.
    return shape.bytes && shape.bytes < 4 ? value & ((1u << 8 * shape.bytes) - 1) : value;
}

TypeDetail* dropdetail(uint32_t type, const TypeDetail* detail) {
    if (!detail) return nullptr;
    auto* d = new TypeDetail(*detail);
    // A function derivation has no word to erase, and an underived type has none either, so its
    // bit-field word at index 0 stays.
    if (derivation(type, 0) != DERIV_FUNCTION && !underived(type)) {
        std::size_t i = wordindex(type, 0);
        if (i < d->words.size()) d->words.erase(d->words.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return d;
}

TypeDetail* pointerdetail(uint32_t type, const TypeDetail* detail, uint32_t pointerword) {
    auto* d = detail ? new TypeDetail(*detail) : new TypeDetail;
    std::size_t i = hasbitfield(basecode(type)) ? 1 : 0;
    // The words of the derivations that the eleven fields still hold.
    std::size_t keep = i;
    // Words past those of the first ten derivations are dropped. The new word then goes in at
    // index i, ahead of the rest, because it belongs to the new outermost derivation.
    int n = nderivations(type) < 10 ? nderivations(type) : 10;
    for (int j = 0; j < n; ++j)
        if (derivation(type, j) != DERIV_FUNCTION) ++keep;
    // A detail shorter than the bit-field slot is padded with 0 so that the insert position
    // exists.
    if (d->words.size() < i) d->words.resize(i, 0);
    if (d->words.size() > keep) d->words.resize(keep);
    d->words.insert(d->words.begin() + static_cast<std::ptrdiff_t>(i), pointerword);
    return d;
}

const LocalRec* findmember(const TypeDetail* detail, const char* name) {
    const MemberList* list = detail ? detail->members : nullptr;
    // A null detail, a null member list or a member without a name matches nothing.
    for (uint32_t k = 0; list && k < list->count; ++k)
        if (list->members[k].name && std::strcmp(list->members[k].name, name) == 0) return &list->members[k];
    return nullptr;
}

uint32_t sizeoftype(uint32_t type, const TypeDetail* detail) {
    // typesize takes a record, so a zeroed record carries only the type and detail.
    LocalRec r{};
    r.type = type;
    r.detail = const_cast<TypeDetail*>(detail);
    return typesize(&r);
}

}  // namespace vy
