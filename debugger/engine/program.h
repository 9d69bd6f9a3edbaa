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

// Loads a program as `load` does at its heart (dbload): the program and
// the sources held for the one before are let go, and the new program's
// file is held while it stays loaded (a load that failed or was cancelled
// holds nothing).
void engineload(const char* name, const char* start);

// Reports that the command may not run while the program runs (it would
// load, reset or zero the program under the run): true when refused.
bool refusedrunning(const char* command);

}  // namespace vy
