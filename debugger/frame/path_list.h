// The source search path as one text: directories joined by '|'. The path
// editor lists its entries and joins them back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vy {

// The entries of a path text; empty pieces are left out.
std::vector<std::string> splitpathlist(std::string_view path);
// The entries joined by one '|' each, none at the end.
std::string joinpathlist(const std::vector<std::string>& entries);

}  // namespace vy
