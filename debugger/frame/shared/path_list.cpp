/*
 * Splits a path text into its non-empty entries and joins entries back with one separator each.
 * "a||b" splits into a and b and rejoins as "a|b".
 */
#include "debugger/frame/shared/path_list.h"

namespace vy {

std::vector<std::string> splitpathlist(std::string_view path, std::string_view separators) {
    std::vector<std::string> entries;
    while (!path.empty()) {
        size_t bar = path.find_first_of(separators);
        std::string_view piece = path.substr(0, bar);
        if (!piece.empty()) entries.emplace_back(piece);
        if (bar == std::string_view::npos) break;
        // A trailing separator leaves an empty view, which ends the loop.
        path.remove_prefix(bar + 1);
    }
    return entries;
}

std::string joinpathlist(const std::vector<std::string>& entries, char separator) {
    std::string path;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) path += separator;
        path += entries[i];
    }
    return path;
}

}  // namespace vy
