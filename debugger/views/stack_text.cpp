/*
 * Keeps the stack window's entry list in step with the target's frames. A push or pop adds or
 * removes the last entry and the tail of the value pool that belongs to it, and leaves the texts
 * to stackformat. That function makes only the newest unmade texts, and measures every entry again
 * only after the longest text was popped. A rebuild or a recorded stack replaces the whole list.
 * The row and frame lookups turn a row counted from the bottom into an index from the newest, and
 * that index into a frame. Push and rebuild both set the shared curframe.
 */
#include "debugger/views/stack_text.h"

#include <algorithm>
#include <cstring>

#include "debugger/engine/call_stack.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"

namespace vy {

// A recorded line has no function, so its name is the text before the first '('. With no '(' the
// whole text is the name.
std::string StackEntry::name() const {
    if (func) return func->name ? func->name : "";
    return text.substr(0, text.find('('));
}

// A function with no name is shown; a recorded line is shown when it is empty or does not start
// with '.'.
bool StackEntry::shown() const { return func ? !func->name || func->name[0] != '.' : text.empty() || text[0] != '.'; }

// A frame whose function is named "." is not counted.
static bool counted(const StackEntry& e) {
    // Only the exact name "." is left out of the count, so a name like ".x" is counted in the
    // vertical range but never drawn.
    if (e.func) return !e.func->name || std::strcmp(e.func->name, ".") != 0;
    return e.name() != ".";
}
// Hidden entries measure 0, so they never widen the horizontal range.
static int32_t length(const StackEntry& e) { return e.shown() ? static_cast<int32_t>(e.text.size()) : 0; }

// The entry of a frame, its values read with the frame current.
static void push(StackList& list, FrameNode* frame) {
    StackEntry e;
    e.func = frame->func;
    e.line = frame->line;
    // The entry owns the pool's growth across keepargs: values from firstvalue to the new size.
    e.firstvalue = static_cast<uint32_t>(list.pool.size());
    // Set before the values are kept. Callers put curframe back afterwards.
    curframe = frame;
    keepargs(frame, list.pool);
    e.values = static_cast<uint32_t>(list.pool.size()) - e.firstvalue;
    if (counted(e)) ++list.count;
    list.entries.push_back(std::move(e));
    // No text is made here. stackformat makes the texts for the last `unmade` entries.
    ++list.unmade;
}

void stackpush(StackList& list) {
    // No frame, or one without a function, adds nothing, just as stackrebuild passes over
    // function-less frames.
    if (!topframe || !topframe->func) return;
    push(list, topframe);
    curframe = topframe;
}

void stackpop(StackList& list) {
    if (list.entries.empty()) return;
    StackEntry& newest = list.entries.back();
    if (counted(newest)) --list.count;
    // Example: count 3 with voffset 3, then a counted entry is popped: count 2, and voffset is
    // pulled back to 2.
    list.voffset = std::min(list.voffset, list.count);
    // An entry whose text was never made cannot be the longest. A made text as long as `longest`
    // forces a full measure in stackformat.
    if (list.unmade > 0) --list.unmade;
    else if (length(newest) == list.longest) list.remeasure = true;
    // Recorded lines own no values. A function entry is the last in the pool, so shrinking to its
    // firstvalue drops exactly its values.
    if (newest.func) list.pool.resize(newest.firstvalue);
    list.entries.pop_back();
}

void stackformat(StackList& list) {
    // Example: 5 entries with 2 unmade makes the texts at indices 3 and 4.
    std::size_t n = list.entries.size(), unmade = std::min(static_cast<std::size_t>(list.unmade), n);
    for (std::size_t i = n - unmade; i < n; ++i) {
        StackEntry& e = list.entries[i];
        e.text = stackentrytext(e.func, list.pool.data() + e.firstvalue, e.values);
        list.longest = std::max(list.longest, length(e));
    }
    list.unmade = 0;
    // The full measure comes after the new texts are made, so they count too.
    if (!list.remeasure) return;
    list.remeasure = false;
    list.longest = 0;
    for (const StackEntry& e : list.entries) list.longest = std::max(list.longest, length(e));
    list.hoffset = std::min(list.hoffset, list.longest);
}

void stackclear(StackList& list) { list = StackList{}; }

void stackrebuild(StackList& list, int fromcurrent) {
    FrameNode* selected = curframe;
    // With fromcurrent but no current frame, the view falls back to all frames.
    FrameNode* first = fromcurrent && curframe ? curframe : topframe;
    stackclear(list);
    list.startframe = fromcurrent ? first : nullptr;
    // Oldest first, so that the newest ends at the back.
    std::vector<FrameNode*> frames;
    for (FrameNode* f = first; f; f = f->next)
        if (f->func) frames.push_back(f);
    // Reversed so the oldest is pushed first. Each push makes its frame current.
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) push(list, *f);
    curframe = fromcurrent ? selected : topframe;
}

void stackfromlines(StackList& list, const std::vector<std::string>& lines) {
    stackclear(list);
    // The lines come newest first, so reversing leaves the newest at the back. unmade stays 0
    // because every text is given.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        StackEntry e;
        e.text = *line;
        if (counted(e)) ++list.count;
        list.longest = std::max(list.longest, length(e));
        list.entries.push_back(std::move(e));
    }
}

const StackEntry& stackentry(const StackList& list, int32_t index) {
    // Index 0 is the back of entries, the newest.
    return list.entries[list.entries.size() - 1 - static_cast<std::size_t>(index)];
}

int32_t stackentryatrow(const StackList& list, int32_t row) {
    if (row < 0) return -1;
    int32_t shownrow = 0, n = static_cast<int32_t>(list.entries.size());
    // Unshown entries take no row. Example: voffset 1 with index 2 hidden gives index 1 on row 0
    // and index 3 on row 1.
    for (int32_t index = list.voffset; index < n; ++index) {
        if (!stackentry(list, index).shown()) continue;
        if (shownrow++ == row) return index;
    }
    return -1;
}

FrameNode* stackframeof(const StackList& list, int32_t index) {
    // The start frame of a partial view is looked for among the frames: it
    // may have been popped since.
    FrameNode* first = topframe;
    // If the start frame is still in the chain, the view begins there; otherwise it begins at
    // topframe.
    for (FrameNode* f = topframe; f && list.startframe; f = f->next)
        if (f == list.startframe) first = f;
    FrameNode* f = first;
    for (; f && !f->func; f = f->next) {}
    // Each step skips function-less frames, the same ones push never listed.
    for (int32_t i = 0; f && i < index; ++i)
        for (f = f->next; f && !f->func; f = f->next) {}
    return f;
}

std::string savedstacktext(const StackList& list) {
    std::string text = "\n\t\tStack Layout\n\n";
    for (const std::string& line : stackprintlines(list)) text += "\t" + line;
    return text;
}

std::vector<std::string> stackprintlines(const StackList& list) {
    std::vector<std::string> lines;
    // Walking the entries backwards gives newest first.
    for (auto e = list.entries.rbegin(); e != list.entries.rend(); ++e)
        if (e->shown()) lines.push_back(e->text + "\n");
    return lines;
}

}  // namespace vy
