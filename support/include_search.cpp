/*
 * Finds included files: the search tries the name as written, then joins it with each include
 * folder in order. A caller's predicate decides which candidate is taken. The folder list comes
 * from splitting one text at ';' and '|'.
 */
#include "support/include_search.h"

namespace vy {

namespace {

bool is_name_separator(char c) { return c == '/' || c == '\\'; }

#ifdef _WIN32
constexpr char host_separator = '\\';
#else
constexpr char host_separator = '/';
#endif

}  // namespace

bool is_absolute_name(std::string_view name) {
    if (name.empty()) return false;
    if (is_name_separator(name[0])) return true;
    // Any name whose second character is ':' counts as having a drive, so "c:" alone is absolute
    // too.
    return name.size() >= 2 && name[1] == ':';
}

std::string include_path_name(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // "inc" and "a.h" give "inc/a.h" on a non-Windows host; "" and "a.h" give "a.h".
    if (!path.empty() && !is_name_separator(path.back())) path += host_separator;
    path += name;
    return path;
}

std::optional<std::string> search_include(std::string_view name, const std::vector<std::string>& folders,
                                          const std::function<bool(const std::string&)>& take) {
    std::string candidate(name);
    if (take(candidate)) return candidate;
    // An absolute name gets exactly one try, as written; folders are never prefixed to it.
    if (is_absolute_name(name)) return std::nullopt;
    for (const std::string& folder : folders) {
        candidate = include_path_name(folder, name);
        if (take(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> include_folders(std::string_view list) {
    std::vector<std::string> folders;
    if (list.empty()) return folders;
    std::size_t from = 0;
    for (;;) {
        std::size_t end = list.find_first_of(";|", from);
        folders.emplace_back(list.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        // A trailing separator adds no empty last folder: "a;b;" gives {"a","b"}, while "a;;b"
        // gives {"a","","b"}.
        if (end == std::string_view::npos || end + 1 == list.size()) break;
        from = end + 1;
    }
    return folders;
}

}  // namespace vy
