#include "debugger/frame/text_search.h"

namespace vy {

void cancelsearch(SearchState& state) {
    state.line = 1;
    state.column = -1;
}

static bool found(SearchState& state, uint32_t line, size_t column) {
    state.line = line;
    state.column = static_cast<int32_t>(column);
    state.endcolumn = static_cast<uint32_t>(column + state.text.size());
    return true;
}

// The last occurrence that starts at or before `from`.
static size_t lastat(const std::string& line, const std::string& text, size_t from) {
    if (text.size() > line.size()) return std::string::npos;
    return line.rfind(text, from);
}

bool searchtext(SearchState& state, bool forward, const SearchLines& lines) {
    if (!state.hastext || state.text.empty()) return false;
    uint32_t count = lines.count();
    if (forward) {
        // With no match (column -1) this starts at column 0; after a match at column 4 it starts
        // at column 5.
        size_t from = static_cast<size_t>(state.column + 1);
        for (uint32_t n = state.line; n <= count; ++n, from = 0) {
            size_t at = lines.line(n).find(state.text, from);
            if (at != std::string::npos) return found(state, n, at);
        }
        return false;
    }
    uint32_t n = state.line;
    if (state.column >= 1 && n <= count) {
        size_t at = lastat(lines.line(n), state.text, static_cast<size_t>(state.column - 1));
        if (at != std::string::npos) return found(state, n, at);
    }
    // A line past the end starts the backward search at the last line.
    for (n = n > count ? count : n - 1; n >= 1; --n) {
        std::string line = lines.line(n);
        // An empty line would make size() - 1 wrap around.
        if (line.empty()) continue;
        size_t at = lastat(line, state.text, line.size() - 1);
        if (at != std::string::npos) return found(state, n, at);
    }
    return false;
}

}  // namespace vy
