/*
 * Cuts path names at '/' and '\' alike, finds includes along the shared include search, makes
 * missing directory levels and turns names into full paths. FullPath resolves a relative name
 * against the current project's Directory, and DocumentPath, SamePath and PathMatch all build on
 * it, so a change there changes how every name is spelled and compared. PathMatch makes its own
 * full path once and asks the host for its file identity at most once, keeping the answer in its
 * mutable fields.
 */
#include "ide/project/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ide/project/project.h"
#include "support/file_host.h"
#include "support/include_search.h"

namespace vesk {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool hassuffix(const std::string& name, const std::string& suffix) {
    // The name must be strictly longer, so ".c" has no suffix ".c"; the size test also keeps the
    // subtraction from wrapping.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<std::string> find_include(const std::string& name, const std::function<bool(const std::string&)>& take) {
    // With the host's separators, as the tools open their files.
    auto host = [](std::string path) {
        for (char& c : path)
            if (is_separator(c)) c = PATH_SEPARATOR;
        return path;
    };
    std::optional<std::string> found = vy::search_include(
        name, vy::include_folders(shared.IncludeSearch), [&](const std::string& candidate) { return take(host(candidate)); });
    if (found) *found = host(*found);
    return found;
}

std::size_t skipblanks(const std::string& text, std::size_t from) {
    while (from < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[from]);
        // Only bytes 33-126 stop the scan; space, tab, control bytes and bytes above 126 are all
        // skipped.
        if (c >= 33 && c <= 126) break;
        ++from;
    }
    return from;
}

void AppendExecPath(std::string& text, const ProjectRecord& project) {
    if (!vy::is_absolute_name(project.ExecName) && !project.Directory.empty()) {
        text += project.Directory;
        // "proj/" and "a.exe" give "proj/a.exe", with no second separator.
        if (!is_separator(project.Directory.back())) text += PATH_SEPARATOR;
    }
    text += project.ExecName;
}

int CreatePath(const std::string& path) {
    std::error_code ec;
    // `i` reaches path.size() so that the last level is made even without a trailing separator.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !is_separator(path[i])) continue;
        // A level ends here; none at the start and none right after a drive.
        if (i == 0 || path[i - 1] == ':' || is_separator(path[i - 1])) continue;
        std::string level = path.substr(0, i);
        if (std::filesystem::is_directory(level, ec)) continue;
        // A false from create_directory still counts as success when the level is a directory by
        // now.
        if (!std::filesystem::create_directory(level, ec) && !std::filesystem::is_directory(level, ec)) return 0;
    }
    return 1;
}

// The mask keeps isalnum's argument in the unsigned char range for negative chars.
bool IsIdentChar(int c) { return std::isalnum(c & 0xFF) || c == '_' || c == '$'; }

std::string base_name(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FullPath(const std::string& name) {
    std::string path = name;
    if (!vy::is_absolute_name(path)) {
        const ProjectRecord* project = current_project();
        std::string base = project && !project->Directory.empty() ? project->Directory : ".";
        path = base + PATH_SEPARATOR + path;
    }
    for (char& c : path)
        if (is_separator(c)) c = PATH_SEPARATOR;
    // A name with ':' skips std::filesystem::absolute; on an error the name stays as built.
    if (path.find(':') == std::string::npos) {
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        if (!ec) path = full.string();
    }
    // lexically_normal resolves "." and ".." on the text alone, without touching the file system.
    return std::filesystem::path(path).lexically_normal().string();
}

std::string AbsolutePath(const std::string& name) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(name, ec);
    return ec ? name : full.string();
}

std::string DocumentPath(const std::string& name) {
    std::string path = FullPath(name);
#ifdef _WIN32
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
    return path;
}

bool SamePath(const std::string& a, const std::string& b) { return PathMatch(a).matches(b); }

PathMatch::PathMatch(const std::string& name) : full(FullPath(name)) {}

bool PathMatch::matches(const std::string& other) const {
    std::string y = FullPath(other);
    if (full.size() == y.size() && std::equal(full.begin(), full.end(), y.begin(), [](char c, char d) {
            return std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(d));
        }))
        return true;
    // Another name of the same file: a second drive letter or a share over
    // its folder, a link. Only a file that is there has an identity.
    if (!asked) {
        asked = true;
        there = vy::file_identity(full, identity);
    }
    vy::FileIdentity second;
    return there && vy::file_identity(y, second) && second == identity;
}

std::string with_extension(const std::string& name, const std::string& extension) {
    std::size_t dot = name.rfind('.');
    std::size_t dir = name.find_last_of("/\\:");
    // A dot counts only after the last separator or ':': "dir.v/file" becomes "dir.v/file.o".
    bool has_extension = dot != std::string::npos && (dir == std::string::npos || dot > dir);
    return (has_extension ? name.substr(0, dot) : name) + extension;
}

std::string join_path(const std::string& directory, const std::string& name) {
    return vy::include_path_name(directory, name);
}

}  // namespace vesk
