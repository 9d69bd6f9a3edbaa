// Reading lines of the texts a user writes or edits: sources, link files,
// command files, S-records and hex, option, tool-definition and project
// files. Windows editors and others write three kinds of line end and often
// a byte-order mark, so every such reader takes the same rules:
//   - LF, CR LF and a CR alone each end one line;
//   - a last line without a line end is a line; a text that ends with a
//     line end has no empty line after it;
//   - a UTF-8 byte-order mark at the start of a file is no part of its
//     first line.
// Lines so count as an editor shows them, and so do the line numbers of
// every message about them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vy {

// The UTF-8 byte-order mark.
inline constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// 3 when `text` begins with a UTF-8 byte-order mark, else 0.
inline std::size_t bom_length(std::string_view text) { return text.starts_with(utf8_bom) ? utf8_bom.size() : 0; }

// Skips a UTF-8 byte-order mark at the stream's position (a file just
// opened). Anything else is left to be read: a seekable stream goes back to
// where it was, another gets back what it read through ungetc.
void skip_bom(std::FILE* stream);

// Reads bytes into `buffer` until n bytes, the end of the stream, or a line
// end, which is stored and counted as one newline, whether LF, CR LF or a CR
// alone (a CR as the n-th byte takes the LF after it along). Returns the
// count (0 at the end of the stream). A null stream ends the program with
// "getl error".
std::int32_t getl(std::FILE* stream, char* buffer, std::int32_t n);

// One whole line without its line end; false at the end of the stream, or
// past the bound of every input (a line that never ends).
bool getwholeline(std::FILE* stream, std::string& line);

// One line without its line end, of which at most `bound` bytes are kept:
// the rest of a longer line is read and dropped (`too_long`), so that a
// huge line fills no memory and the next line is read after it. A line
// that goes on past the bound of every input (support/file_read.h) is
// given up there (`endless`: a device that never ends, a file too large).
enum class LineRead { ended, line, too_long, endless };
LineRead getboundedline(std::FILE* stream, std::string& line, std::size_t bound);

// The bound of a line of commands that a person or a program writes: far
// beyond any line typed or generated (a statement nested 100,000 deep runs
// whole), and small enough to hold.
inline constexpr std::size_t line_length_limit = std::size_t{4} << 20;

// The first CR or LF in [from, to), or `to`. Reads eight bytes a step.
const char* find_line_end(const char* from, const char* to);

// The line of `text` at `pos` without its line end; `pos` moves past the
// line end. At position 0 a byte-order mark is passed over first. False when
// `pos` is at the end of the text.
bool next_line(std::string_view text, std::size_t& pos, std::string_view& line);

// Makes `text` LF lines in place: a byte-order mark at its start goes, and
// every CR LF and every CR alone becomes one LF. For a reader that keeps a
// whole text and finds its lines by their LFs.
void plain_line_ends(std::string& text);

}  // namespace vy
