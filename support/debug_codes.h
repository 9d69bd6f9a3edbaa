// The words of the debug information that the compiler writes and the
// debugger and the environment read. Both ends name them from here, so that
// a word means the same on both sides.
#pragma once

#include <cstdint>

namespace vy::debugcode {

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

}  // namespace vy::debugcode
