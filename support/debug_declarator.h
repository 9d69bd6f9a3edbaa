// The C declarator of a type word: the derivations written around a name,
// from the outermost, as the debugger's and the environment's declaration
// texts show them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vy::debugcode {

// What a pointer derivation puts before the declarator, given its word.
using PointerText = std::function<std::string(std::uint32_t word)>;

// The name with the type's derivations around it: a pointer the text
// `pointer` gives for its word in front, a function "(" in front and ")()"
// behind, an array "[count]" behind. `words` holds a word per derivation
// from the outermost (the pointer word, the element count; a missing one
// reads 0).
std::string declarator(const std::string& name, std::uint32_t type, const std::vector<std::uint32_t>& words,
                       const PointerText& pointer);

}  // namespace vy::debugcode
