// Putting a finished temporary in a file's place in one step, replacing what
// was there (the host's own call for it).
#pragma once

namespace vy {

// False when the file could not be replaced; it is then as it was.
bool replace_file(const char* from, const char* to);

}  // namespace vy
