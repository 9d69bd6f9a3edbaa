// Text files read as lines: LF, CR LF and a CR alone end a line, a last line
// without an end is a whole line, and a byte-order mark at the start is no
// part of the first. No line is split into several; a line longer than any
// that a user's file of the environment holds (LINE_BOUND) is kept only up
// to the bound, so that a file of one endless line fills no memory, and its
// reader says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The bytes of a line that are kept; a longer line is "too long". Far more
// than any value or option a user writes, and a bound on what one line
// takes of memory.
constexpr std::size_t LINE_BOUND = std::size_t{1} << 20;

// True for a regular file. The environment opens no other kind: a device
// can be read for ever, and opening a pipe waits for its writer.
bool regular_file(const std::string& path);

// One line of a scan: its first LINE_BOUND bytes, its end as in the file
// ("\r\n", "\n", "\r", or "" for a last line without one), and whether it
// was longer.
struct ScannedLine {
    std::string_view text;
    std::string_view end;
    bool too_long = false;
};

// What a scan found besides its lines.
struct LineScan {
    bool bom = false;                     // the file began with a byte-order mark
    std::vector<std::int32_t> too_long;   // the numbers (from 1) of the lines cut
};

// Reads a file block by block and hands each line to `each`; false when it
// is no regular file, cannot be opened or read, or is larger than any
// input the environment reads (`reason` says why). An allocation that
// fails is the caller's std::bad_alloc.
bool scan_lines(const std::string& path, LineScan& scan, const std::function<void(const ScannedLine&)>& each,
                std::string* reason = nullptr);

// The lines of a file without their ends (a line too long cut at the
// bound); false as for scan_lines. `too_long`, when given, gets the numbers
// of the lines cut.
bool read_lines(const std::string& path, std::vector<std::string>& lines,
                std::vector<std::int32_t>* too_long = nullptr);

// "FILE:N: line too long" for the first line cut, with how many more there
// were; empty when there were none.
std::string too_long_message(const std::string& file, const std::vector<std::int32_t>& lines);
// For the readers of profile files, which read through the profile
// functions: the error box that says the file's first line too long, after
// a scan that keeps nothing; nothing for a file without one.
void say_too_long_lines(const std::string& path);

// The lines of a text (a byte-order mark at its start passed over).
std::vector<std::string> split_lines(const std::string& text);

// True for a file that is no text: an object, a library or a program (a
// NUL byte among its first 4 KB). Such a file is never opened for editing:
// a save would write its bytes back as lines and spoil it.
bool binary_file(const std::string& path);

}  // namespace vesk
