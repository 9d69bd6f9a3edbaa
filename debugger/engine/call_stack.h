// The call stack as text: a frame's line as the stack command prints it and
// the stack window shows it, and the stack command's printout.
#pragma once
#include <string>

namespace vy {

struct FrameNode;

// The function's name and the values of its parameters, read in that
// frame: "walk(3,65,0x7ff0)", "main()".
std::string stackentrytext(FrameNode* frame);
// Prints a line per frame, newest first, leaving out functions whose names
// begin with '.'; the current frame is the same afterwards.
void prstack();

}  // namespace vy
