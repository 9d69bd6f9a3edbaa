// Where an included file is found: the one rule of the compiler, the
// assembler, the compile driver and the environment's dependency scans,
// so that what a scan says a source reads is what the tool reads.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vy {

// A name that names its file wherever the tool runs: from a root ("/x",
// "\x") or with a drive ("c:x").
bool is_absolute_name(std::string_view name);

// A name inside a folder of the include path: one separator between them
// (the host's, where the folder does not end in one); an empty folder is
// the current one, so the name stands as it is.
std::string include_path_name(std::string_view folder, std::string_view name);

// The name as it stands (from the current folder) first; then, unless it
// is absolute, the name inside each folder of the include path in turn.
// `take` is asked of each candidate in that order and ends the search when
// it answers true; that candidate is returned (none: nothing was taken).
std::optional<std::string> search_include(std::string_view name, const std::vector<std::string>& folders,
                                          const std::function<bool(const std::string&)>& take);

// The folders of an include path written as one text, split at ';' and
// '|' (an empty element between two separators stays, as the current
// folder).
std::vector<std::string> include_folders(std::string_view list);

}  // namespace vy
