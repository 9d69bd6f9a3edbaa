#include "ide/project/text_lines.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "support/file_read.h"
#include "support/line_read.h"

namespace vesk {

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::string_view line; vy::next_line(text, pos, line);) lines.emplace_back(line);
    return lines;
}

namespace {

// The size of a regular file; none for anything else.
std::optional<std::uint64_t> regular_size(const std::string& path) {
    struct stat s;
    if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(s.st_size);
}

}  // namespace

bool regular_file(const std::string& path) { return regular_size(path).has_value(); }

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::optional<std::uint64_t> size = regular_size(path);
    if (!size || *size > vy::input_size_limit) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    vy::FileRead result = vy::read_whole(f, text);
    std::fclose(f);
    if (result != vy::FileRead::ok) return false;
    lines = split_lines(text);
    return true;
}

bool binary_file(const std::string& path) {
    std::optional<std::uint64_t> size = regular_size(path);
    if (!size || *size > vy::input_size_limit) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[4096];
    std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return std::memchr(head, 0, got) != nullptr;
}

}  // namespace vesk
