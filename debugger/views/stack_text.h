// What the stack window shows: a list of entries, one per call frame, the
// newest at its head, kept current by the frames the target model pushes
// and pops while the window is shown, or rebuilt from the frames; with the
// scroll offsets and ranges that go with it, the rows the window draws from
// its bottom up, and the texts it saves and prints. The window
// (stack_window.cpp) draws the rows and routes messages.
//
// A push is on the run's path, once per call: it keeps the values of the
// call's parameters as they are then, and the entry's text is made of them
// when it is first needed (stackformat), which shows them as they were at
// the push whatever the call has done to them since.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/target/tools/sim_run.h"

namespace vy {

struct FrameNode;
struct FuncRec;

struct StackEntry {
    const FuncRec* func = nullptr;   // the frame's function; null for a recorded line
    uint32_t line = 0;               // the frame's line when the entry was made
    uint32_t firstvalue = 0;         // its parameters' values in the list's pool
    uint32_t values = 0;
    std::string text;                // "walk(3,65)"; "" until made
    // The function's name: "." for the frames that are not counted.
    std::string name() const;
    // Entries of functions named with a leading '.' are never drawn, saved
    // or printed.
    bool shown() const;
};

struct StackList {
    // Oldest first, the newest at the back: a call and its return add and
    // take the last entry and the last values, without an allocation.
    std::vector<StackEntry> entries;
    std::vector<simrun::KeptValue> pool;   // every entry's parameters' values, in the entries' order
    int32_t unmade = 0;               // the newest entries whose texts are still to be made
    bool remeasure = false;           // the longest text popped: measure the rest again
    int32_t count = 0;                // entries of functions other than "." (the vertical range)
    int32_t longest = 0;              // the longest shown text (the horizontal range)
    int32_t voffset = 0;              // newest entries scrolled out at the bottom, 0 to count
    int32_t hoffset = 0;              // characters scrolled out at the left, 0 to longest
    FrameNode* startframe = nullptr;  // a partial view's first frame (none: all frames)
};

// The newest frame's entry put after the others, its parameters' values
// kept, that frame made current.
void stackpush(StackList& list);
// The newest entry taken away.
void stackpop(StackList& list);
// The texts of the entries not yet made, and the longest text measured
// again when a pop took it away: what the list shows made whole.
void stackformat(StackList& list);
// The list made anew, an entry per frame from the oldest to the newest,
// each frame made current while its values are read: with fromcurrent the
// frames from the current one outwards (remembered as the start frame, and
// current again afterwards), else all frames (the newest then current).
void stackrebuild(StackList& list, int fromcurrent);
// The list made of a recorded stack (a source-trace entry's lines, newest
// first): each entry has its text.
void stackfromlines(StackList& list, const std::vector<std::string>& lines);
// Emptied, as the window is when it closes (offsets and counts 0).
void stackclear(StackList& list);

// The entry at an index counted from the newest (0), as the rows count.
const StackEntry& stackentry(const StackList& list, int32_t index);
// The entry drawn on a row counted from the bottom of the window (0 the
// bottom row): its index from the newest, or -1 above the last one.
int32_t stackentryatrow(const StackList& list, int32_t row);
// The frame of an entry: the frames from the view's first one (the newest,
// or the start frame of a partial view) taken in the list's order; null
// when there is none.
FrameNode* stackframeof(const StackList& list, int32_t index);

// The saved file: "\n\t\tStack Layout\n\n", then newest first a tab, each
// shown entry's text and "\n". Both take a made list (stackformat).
std::string savedstacktext(const StackList& list);
// The printed lines: each shown entry's text and "\n", newest first.
std::vector<std::string> stackprintlines(const StackList& list);

}  // namespace vy
