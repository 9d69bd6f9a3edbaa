// The call stack as the stack command prints it and the stack window shows
// it, and the stack window's switch.
#include <string>
#include <vector>

#include "debugger/engine/call_stack.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/services.h"
#include "debugger/target/tools/sim_run.h"
#include "support/list_node.h"

namespace vy {

using namespace debugcode;

// The values are kept first and then formatted by the three-argument overload, so the text matches
// what a kept snapshot would print.
std::string stackentrytext(FrameNode* frame) {
    std::vector<simrun::KeptValue> values;
    keepargs(frame, values);
    return stackentrytext(frame->func, values.data(), values.size());
}

void keepargs(FrameNode* frame, std::vector<simrun::KeptValue>& values) {
    const FuncRec* fn = frame->func;
    // Walks the function's locals from locals up to localsend in table order and keeps those whose
    // class is an argument class. A null locals pointer gives no values, and so "name()".
    for (const LocalRec* l = fn->locals; l && l < fn->localsend; ++l)
        if (isargclass(l->cls)) values.push_back(simrun::keepvalue(l, frame));
}

std::string stackentrytext(const FuncRec* fn, const simrun::KeptValue* values, std::size_t count) {
    // For example, "walk" with kept values 3 and 65 gives "walk(3,65)": commas with no spaces.
    std::string text = std::string(fn->name) + "(";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ",";
        text += simrun::keptvaluetext(values[i]);
    }
    return text + ")";
}

void prstack() {
    FrameNode* selected = curframe;
    for (FrameNode* f = topframe; f; f = f->next) {
        if (!f->func || f->func->name[0] == '.') continue;
        // The current frame is pointed at each frame while its line is built, and the selected one
        // is restored after the loop.
        curframe = f;
        std::string line = stackentrytext(f);
        dbputs({line, "\n"});
    }
    curframe = selected;
}

const char* dostack(const char* text, int arg) {
    prstack();
    return stmtend(text);
}

// The stack as the stack window shows it, for a source-trace snapshot: a
// list of its lines, newest first.
void* copystack() {
    // Unlike prstack, this keeps functions whose names begin with '.'. The caller owns the list
    // and frees it with freestackcopy.
    auto* lines = new std::vector<std::string>;
    FrameNode* selected = curframe;
    for (FrameNode* f = topframe; f; f = f->next) {
        if (!f->func) continue;
        curframe = f;
        lines->push_back(stackentrytext(f));
    }
    curframe = selected;
    return lines;
}

// Takes only what copystack returned, since it deletes it as a vector of strings.
void freestackcopy(void* copy) { delete static_cast<std::vector<std::string>*>(copy); }
void freeframecopy(void* copy) { freechain(copy, nullptr); }

const char* dowstack(const char* text, int arg) {
    // Works as a switch: a hidden window is created with 1 and then rebuilt, while a shown one is
    // passed 0.
    bool open = !StackWindowShown();
    CreateStackWindow(open ? 1 : 0);
    if (open) RebuildStackWindow(0);
    return stmtend(text);
}

}  // namespace vy
