// A text made of one piece repeated: the long and deep inputs of the
// robustness tests.
#pragma once

#include <cstddef>
#include <string>

namespace vytest {

inline std::string repeat(const std::string& piece, int n) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

}  // namespace vytest
