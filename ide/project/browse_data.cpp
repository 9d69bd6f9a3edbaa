// Building and freeing the browse data of a project file.
#include <optional>

#include "ide/project/browse.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"

namespace vesk {

int BuildBrowseData(ProjectFile& file) {
    if (file.Kind != KIND_C) return 1;
    frame().leftstatus(" Building Data Base for: " + file.FileName);
    // 10 stays when the source's time cannot be read.
    int result = 10;
    if (std::optional<std::int64_t> source_time = file_time(file.FileName)) {
        // The object's debug tree is tried first; any nonzero result falls back to the browse
        // file, whose result is returned.
        result = ReadObjectDebug(file, *source_time);
        if (result != 0) result = LoadBrowseInfo(file, *source_time);
    }
    // The status line is cleared on every path after the start.
    frame().leftstatus("");
    return result;
}

void FreeBrowseData(ProjectFile& file) {
    file.Functions.clear();
    file.Variables.clear();
}

}  // namespace vesk
