// The host's own calls behind saving files: putting a finished temporary in
// a file's place in one step, the names in a folder, and whether a process
// is still running.
#pragma once

#include <string>
#include <vector>

namespace vy {

// Replaces `to` with `from`, in one step: empty when done, else why not (the
// file is then as it was).
std::string replace_file(const char* from, const char* to);

// The names in `folder` ("" for the current one) that begin with `prefix`.
std::vector<std::string> names_beginning(const std::string& folder, const std::string& prefix);

// This process's number, and whether the process of a number is running
// (a number that cannot be checked counts as running).
unsigned long this_process();
bool process_running(unsigned long id);

}  // namespace vy
