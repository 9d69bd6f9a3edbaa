// What the tests that run the built programs through the shell share.
#pragma once

#include <cstddef>
#include <string>

#include "support/tests/test_system.h"   // binpath

namespace vytest {

// The text with its CRLF line ends made LF.
inline std::string lf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace vytest
