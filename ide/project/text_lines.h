// Text files read as whole lines: LF, CR LF and a CR alone end a line, a
// last line without an end is a whole line, a byte-order mark at the start
// is no part of the first, and no line is cut or split, however long.
#pragma once

#include <string>
#include <vector>

namespace vesk {

// True for a regular file. The environment opens no other kind: a device
// can be read for ever, and opening a pipe waits for its writer.
bool regular_file(const std::string& path);

// The lines of a file without their ends; false when it is no regular file,
// cannot be opened or read, or is larger than any input the environment
// reads.
bool read_lines(const std::string& path, std::vector<std::string>& lines);

// The lines of a text (a byte-order mark at its start passed over).
std::vector<std::string> split_lines(const std::string& text);

// True for a file that is no text: an object, a library or a program (a
// NUL byte among its first 4 KB). Such a file is never opened for editing:
// a save would write its bytes back as lines and spoil it.
bool binary_file(const std::string& path);

}  // namespace vesk
