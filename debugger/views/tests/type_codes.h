// The type codes of the debug tables that the views' test programs are
// made of, written out as the compiler writes them.
#pragma once

#include <cstdint>

namespace vy {

inline constexpr uint32_t ARRAY = 0xC0000000, POINTER = 0x40000000;
inline constexpr uint32_t INT = 24, SCHAR = 8, STRUCT = 72;

}  // namespace vy
