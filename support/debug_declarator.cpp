/*
 * Builds a C declarator by wrapping a name in a type's derivations, taken in order from the
 * outermost. Each step wraps the text built so far, so the first derivation ends up nearest the
 * name.
 */
#include "support/debug_declarator.h"

#include "support/debug_codes.h"

namespace vy::debugcode {

std::string declarator(const std::string& name, std::uint32_t type, const std::vector<std::uint32_t>& words,
                       const PointerText& pointer) {
    std::string d = name;
    for (int k = 0; k < nderivations(type); ++k) {
        // A derivation past the end of `words` reads 0: an array then prints "[0]" and the pointer
        // text gets 0.
        std::uint32_t word = static_cast<std::size_t>(k) < words.size() ? words[static_cast<std::size_t>(k)] : 0;
        switch (derivation(type, k)) {
        case DERIV_POINTER: d = pointer(word) + d; break;
        case DERIV_FUNCTION: d = "(" + d + ")()"; break;
        case DERIV_ARRAY: d += "[" + std::to_string(word) + "]"; break;
        default: break;
        }
    }
    return d;
}

}  // namespace vy::debugcode
