// Program, frame and view commands.
#pragma once
#include <string>

namespace vy {

// Set once `quit` has closed the frame: no further line of a command file
// runs.
extern bool QuitRequested;

// The start point that the next load passes to the loader (a symbol, an
// address or "reset"); empty: the program's own.
extern std::string LoadStart;

// Reports that the command may not run while the program runs (it would
// load, reset or zero the program under the run): true when refused.
bool refusedrunning(const char* command);

}  // namespace vy
