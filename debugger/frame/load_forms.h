// What the load dialogs keep and show: the recent-files list of section
// `Files` (recent_files.h), a chosen path cut into `Directory` and `File`, the File menu's
// recent items, the segment list's lines and the progress gauge's bar.
// Portable: the Windows dialogs read and write the settings file and the
// controls with these texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/frame/shared/recent_files.h"

namespace vy {

// A path cut at its last '\', '/' or ':': the directory without that
// separator (a ':' stays with a drive) and the name. Without a separator
// the directory is empty.
struct PathParts {
    std::string directory;
    std::string file;
};
PathParts cutpath(std::string_view path);
// The open dialog's initial directory: a '\' added when the directory lacks
// a final separator; empty stays empty.
std::string initialdirectory(std::string_view directory);
// A name chosen in a file dialog gets the extension when its last part
// (after the last '\', '/' or ':') holds no '.' after its first character,
// so that a dot in a directory name is none.
std::string withextension(std::string_view name, std::string_view extension);

// A line of the segment reload list: "code at: 0x8000  (0x200 bytes)".
std::string segmentline(std::string_view name, uint16_t start, uint32_t size);

// The width of the gauge's bar: width x done / total, computed wide enough
// not to wrap and kept within the gauge; no bar for a total of 0.
int32_t gaugebar(int32_t width, uint32_t done, uint32_t total);

}  // namespace vy
