// The text search of the source windows: one state per searched window and
// the search over the window's lines, forward from the column after the
// current match or backward from the column before it. Portable: the
// Windows dialog edits the state and the window hands over its lines.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace vy {

// The direction buttons' ids.
constexpr int SEARCH_UP = 102;
constexpr int SEARCH_DOWN = 103;

struct SearchState {
    bool textchanged = true;      // the dialog's edit changed since the text was taken
    int direction = SEARCH_DOWN;
    uint32_t line = 1;            // the current match's line, from 1
    int32_t column = -1;          // its column; -1: no match
    uint32_t endcolumn = 0;       // column + length of the text
    bool hastext = false;
    std::string text;
};

// Back to no match: the next forward search starts at line 1.
void cancelsearch(SearchState& state);

// The searched window's lines: their number, and one line by its number
// (from 1) as plain text, whole.
struct SearchLines {
    std::function<uint32_t()> count;
    std::function<std::string(uint32_t)> line;
};

// Searches in the state's text, case-sensitive and within one line. On a
// match the state takes its line and columns and the result is true;
// without one the state is unchanged.
bool searchtext(SearchState& state, bool forward, const SearchLines& lines);

}  // namespace vy
