/*
 * Reads text files as lines for the environment. scan_lines does the work: it checks that the path
 * names a regular file no larger than vy::input_size_limit, reads it in 64 KB blocks through a
 * vy::LineScanner, and passes each finished line to a callback with its end text and a too-long
 * flag. Lines are cut at LINE_BOUND. read_lines collects the line texts. say_too_long_lines runs a
 * scan that keeps nothing and reports only the cut lines through too_long_message. binary_file and
 * regular_file share regular_size's stat check.
 */
#include "ide/project/text_lines.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "ide/project/frame_hooks.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/line_read.h"

namespace vesk {

// vy::next_line advances pos from 0 until it reports no further line. Each view is copied into its
// own string.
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
    // stat follows symbolic links, so a link to a regular file counts as one. Directories, devices
    // and pipes give none.
    if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(s.st_size);
}

}  // namespace

bool regular_file(const std::string& path) { return regular_size(path).has_value(); }

bool scan_lines(const std::string& path, LineScan& scan, const std::function<void(const ScannedLine&)>& each,
                std::string* reason) {
    // Stores the reason only when a place for it was given; the result is always false.
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    std::optional<std::uint64_t> size = regular_size(path);
    if (!size) return fail("not a regular file");
    // The stat size is checked before opening. The running total below checks again, because the
    // file can grow between stat and the reads.
    if (*size > vy::input_size_limit) return fail(vy::file_read_message(vy::FileRead::too_large));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(vy::error_reason(errno));
    // fclose runs on every return from here on, including the failures inside the loop.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    std::vector<char> block(std::size_t{1} << 16);
    vy::LineScanner scanner(vy::text_lines);
    std::string line;
    bool cut = false;  // the line passed the bound
    std::int32_t number = 1;
    std::uint64_t total = 0;
    std::string_view piece;
    vy::LineEnd end;
    // The final fread returns 0, which sets more to false. The feed with the end flag then lets
    // the scanner finish a last line that has no end.
    for (bool more = true; more;) {
        std::size_t got = std::fread(block.data(), 1, block.size(), f);
        total += got;
        // The running total catches a file that grew past the limit after the stat check.
        if (total > vy::input_size_limit) return fail(vy::file_read_message(vy::FileRead::too_large));
        more = got > 0;
        scanner.feed(std::string_view(block.data(), got), !more);
        scan.bom = scanner.bom();
        while (scanner.next(piece, end)) {
            // The line is cut at LINE_BOUND. With 1,048,570 bytes held and a 10-byte piece, only 6
            // bytes are appended, and later pieces of that line are dropped until its end.
            if (!cut && line.size() + piece.size() > LINE_BOUND) {
                line.append(piece.data(), LINE_BOUND - line.size());
                cut = true;
            } else if (!cut) {
                line.append(piece);
            }
            // An open end means the line goes on in the next block; its text so far stays in line.
            if (end == vy::LineEnd::open) continue;
            if (cut) scan.too_long.push_back(number);
            // The views point into line and into the end text, so they are valid only during the
            // callback, because line is cleared right after.
            each(ScannedLine{line, vy::line_end_text(end), cut});
            line.clear();
            cut = false;
            ++number;
        }
    }
    // A read error also ends the loop through a zero count, so it is told apart from the end of
    // the file only here.
    if (std::ferror(f)) return fail(vy::file_read_message(vy::FileRead::failed));
    return true;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines, std::vector<std::int32_t>* too_long) {
    // lines is emptied both before the scan and on failure, so a false result never leaves lines
    // from an earlier call or a partial read.
    lines.clear();
    LineScan scan;
    if (!scan_lines(path, scan, [&](const ScannedLine& l) { lines.emplace_back(l.text); })) {
        lines.clear();
        return false;
    }
    if (too_long) *too_long = std::move(scan.too_long);
    return true;
}

std::string too_long_message(const std::string& file, const std::vector<std::int32_t>& lines) {
    if (lines.empty()) return "";
    // For the lines {3, 7, 9} of FILE: "FILE:3: line too long (and 2 more)".
    std::string text = file + ":" + std::to_string(lines.front()) + ": line too long";
    if (lines.size() > 1) text += " (and " + std::to_string(lines.size() - 1) + " more)";
    return text;
}

void say_too_long_lines(const std::string& path) {
    LineScan scan;
    // A file that cannot be read is passed over in silence here, as is one with no cut lines.
    if (!scan_lines(path, scan, [](const ScannedLine&) {}) || scan.too_long.empty()) return;
    frame().error(too_long_message(path, scan.too_long));
}

bool binary_file(const std::string& path) {
    std::optional<std::uint64_t> size = regular_size(path);
    // A missing, non-regular, oversized or unopenable file gives false, so such a file is never
    // called binary.
    if (!size || *size > vy::input_size_limit) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[4096];
    std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // Only the bytes actually read are searched, so a file shorter than 4096 bytes is checked over
    // its whole length.
    return std::memchr(head, 0, got) != nullptr;
}

}  // namespace vesk
