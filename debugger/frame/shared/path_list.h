// A search path as one text: directories joined by '|' (the debugger's
// source path) or ';' (the environment's lists). The path editor lists its
// entries and joins them back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vy {

// The entries of a path text split at any of `separators`; empty pieces
// are left out.
std::vector<std::string> splitpathlist(std::string_view path, std::string_view separators = "|");
// The entries joined by one separator each, none at the end.
std::string joinpathlist(const std::vector<std::string>& entries, char separator = '|');

}  // namespace vy
