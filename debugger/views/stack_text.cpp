#include "debugger/views/stack_text.h"

#include <algorithm>
#include <cstring>

#include "debugger/engine/call_stack.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"

namespace vy {

static bool counted(const StackEntry& e) { return e.function != "."; }
static int32_t length(const StackEntry& e) { return e.shown() ? static_cast<int32_t>(e.text.size()) : 0; }

// The entry of a frame, its text read with the frame current.
static StackEntry entryof(FrameNode* frame) {
    StackEntry e;
    if (!frame->func) return e;
    e.function = frame->func->name ? frame->func->name : "";
    e.file = frame->func->file && frame->func->file->name ? frame->func->file->name : "";
    e.line = frame->line;
    curframe = frame;
    e.text = stackentrytext(frame);
    return e;
}

static void add(StackList& list, StackEntry e) {
    if (counted(e)) ++list.count;
    list.longest = std::max(list.longest, length(e));
    list.entries.push_front(std::move(e));
}

void stackpush(StackList& list) {
    if (!topframe || !topframe->func) return;
    add(list, entryof(topframe));
    curframe = topframe;
}

void stackpop(StackList& list) {
    if (list.entries.empty()) return;
    StackEntry head = std::move(list.entries.front());
    list.entries.pop_front();
    if (counted(head)) --list.count;
    list.voffset = std::min(list.voffset, list.count);
    if (length(head) == list.longest) {
        list.longest = 0;
        for (const StackEntry& e : list.entries) list.longest = std::max(list.longest, length(e));
        list.hoffset = std::min(list.hoffset, list.longest);
    }
}

void stackclear(StackList& list) { list = StackList{}; }

void stackrebuild(StackList& list, int fromcurrent) {
    FrameNode* selected = curframe;
    FrameNode* first = fromcurrent && curframe ? curframe : topframe;
    list.entries.clear();
    list.count = list.longest = 0;
    list.voffset = list.hoffset = 0;
    list.startframe = fromcurrent ? first : nullptr;
    // Oldest first, so that the newest ends at the head.
    std::vector<FrameNode*> frames;
    for (FrameNode* f = first; f; f = f->next)
        if (f->func) frames.push_back(f);
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) add(list, entryof(*f));
    curframe = fromcurrent ? selected : topframe;
}

void stackfromlines(StackList& list, const std::vector<std::string>& lines) {
    list = StackList{};
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        StackEntry e;
        e.function = line->substr(0, line->find('('));
        e.text = *line;
        add(list, std::move(e));
    }
}

int32_t stackentryatrow(const StackList& list, int32_t row) {
    if (row < 0) return -1;
    int32_t index = 0, shownrow = 0;
    for (const StackEntry& e : list.entries) {
        if (index++ < list.voffset || !e.shown()) continue;
        if (shownrow++ == row) return index - 1;
    }
    return -1;
}

FrameNode* stackframeof(const StackList& list, int32_t index) {
    // The start frame of a partial view is looked for among the frames: it
    // may have been popped since.
    FrameNode* first = topframe;
    for (FrameNode* f = topframe; f && list.startframe; f = f->next)
        if (f == list.startframe) first = f;
    FrameNode* f = first;
    for (; f && !f->func; f = f->next) {}
    for (int32_t i = 0; f && i < index; ++i)
        for (f = f->next; f && !f->func; f = f->next) {}
    return f;
}

std::string savedstacktext(const StackList& list) {
    std::string text = "\n\t\tStack Layout\n\n";
    for (const StackEntry& e : list.entries)
        if (e.shown()) text += "\t" + e.text + "\n";
    return text;
}

std::vector<std::string> stackprintlines(const StackList& list) {
    std::vector<std::string> lines;
    for (const StackEntry& e : list.entries)
        if (e.shown()) lines.push_back(e.text + "\n");
    return lines;
}

}  // namespace vy
