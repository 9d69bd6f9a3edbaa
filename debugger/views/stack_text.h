// What the stack window shows: a list of entries, one per call frame, the
// newest at its head, kept current by the frames the target model pushes
// and pops while the window is shown, or rebuilt from the frames; with the
// scroll offsets and ranges that go with it, the rows the window draws from
// its bottom up, and the texts it saves and prints. The window
// (stack_window.cpp) draws the rows and routes messages.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vy {

struct FrameNode;

struct StackEntry {
    std::string function;   // the function's name
    std::string file;       // its source file's name
    uint32_t line = 0;      // the frame's line when the entry was made
    std::string text;       // stackentrytext: "walk(3,65)"
    // Entries of functions named with a leading '.' are never drawn, saved
    // or printed.
    bool shown() const { return text.empty() || text[0] != '.'; }
};

struct StackList {
    std::deque<StackEntry> entries;   // newest first
    int32_t count = 0;                // entries of functions other than "." (the vertical range)
    int32_t longest = 0;              // the longest shown text (the horizontal range)
    int32_t voffset = 0;              // newest entries scrolled out at the bottom, 0 to count
    int32_t hoffset = 0;              // characters scrolled out at the left, 0 to longest
    FrameNode* startframe = nullptr;  // a partial view's first frame (none: all frames)
};

// The newest frame's entry put at the head, that frame made current.
void stackpush(StackList& list);
// The head entry taken away; the longest text counted again when it was
// the longest.
void stackpop(StackList& list);
// The list made anew, an entry per frame from the oldest to the newest,
// each frame made current while its text is built: with fromcurrent the
// frames from the current one outwards (remembered as the start frame, and
// current again afterwards), else all frames (the newest then current).
void stackrebuild(StackList& list, int fromcurrent);
// The list made of a recorded stack (a source-trace entry's lines, newest
// first): each entry has its text and the function named before its '('.
void stackfromlines(StackList& list, const std::vector<std::string>& lines);
// Emptied, as the window is when it closes (offsets and counts 0).
void stackclear(StackList& list);

// The entry drawn on a row counted from the bottom of the window (0 the
// bottom row): the index in the list, or -1 above the last one.
int32_t stackentryatrow(const StackList& list, int32_t row);
// The frame of an entry: the frames from the view's first one (the newest,
// or the start frame of a partial view) taken in the list's order; null
// when there is none.
FrameNode* stackframeof(const StackList& list, int32_t index);

// The saved file: "\n\t\tStack Layout\n\n", then newest first a tab, each
// shown entry's text and "\n".
std::string savedstacktext(const StackList& list);
// The printed lines: each shown entry's text and "\n", newest first.
std::vector<std::string> stackprintlines(const StackList& list);

}  // namespace vy
