// The call stack as text: a frame's line as the stack command prints it and
// the stack window shows it, and the stack command's printout.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "debugger/target/tools/sim_run.h"

namespace vy {

struct FrameNode;
struct FuncRec;

// The function's name and the values of its parameters, read in that
// frame: "walk(3,65,0x7ff0)", "main()".
std::string stackentrytext(FrameNode* frame);
// stackentrytext in two: the values of a frame's parameters as they are
// now, appended to `values`; and the text of a function with values so
// kept, as stackentrytext would have written it when they were kept.
void keepargs(FrameNode* frame, std::vector<simrun::KeptValue>& values);
std::string stackentrytext(const FuncRec* fn, const simrun::KeptValue* values, std::size_t count);
// Prints a line per frame, newest first, leaving out functions whose names
// begin with '.'; the current frame is the same afterwards.
void prstack();

}  // namespace vy
