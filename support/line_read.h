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

// How a line ends: `open` when it goes on in the next block of the input.
// `input_end` ends a last line that has no line end.
enum class LineEnd : std::uint8_t { open, lf, crlf, cr, input_end };

// The bytes of a line end as they stood in the input ("" for none).
std::string_view line_end_text(LineEnd end);

// The rules a scan follows: every reader of what a user writes takes
// `text_lines`; `stream_lines` is the same for a stream whose byte-order
// mark was dealt with already (or that has none: a console); the report
// and spool files that the system writes and reads back itself take
// `report_lines`: LF, CR LF and LF CR, CR LF CR each end one line (a text's
// "\n\r", written with CR LF for each LF) and a CR alone is a byte of its line.
struct LineRules {
    bool skip_bom;      // a byte-order mark at the start is no part of the first line
    bool lone_cr;       // a CR alone ends a line
    bool cr_after_lf;   // a CR right after an LF belongs to that line end
};
inline constexpr LineRules text_lines{true, true, false};
inline constexpr LineRules stream_lines{false, true, false};
inline constexpr LineRules report_lines{false, false, true};

// The one scanner of line ends. The input comes in blocks (a file read a
// block at a time, a whole text as one block, or a byte at a time); the
// scanner gives the pieces of lines in each block: the bytes up to a line
// end, or to the block's end when the line goes on in the next one. A CR
// at a block's end is decided by the next block's first byte; a byte-order
// mark is looked for in the first block (which holds its three bytes, but
// for an input shorter than that). Readers put the pieces together, and
// cut or split lines as their own rules say.
class LineScanner {
public:
    explicit LineScanner(LineRules rules = text_lines) : rules_(rules) {}

    // The next block of the input (the last one was used up: `next` said
    // false); `last` when no more input follows it.
    void feed(std::string_view block, bool last = false);
    // The input has ended (as feeding an empty last block).
    void finish() { feed({}, true); }
    // The next piece of a line and how it ends; false when the block is
    // used up (and, after the last block, at the end of the input).
    bool next(std::string_view& piece, LineEnd& end);
    // The bytes of the block after the last piece given.
    std::size_t left() const { return block_.size() - at_; }
    // The input began with a byte-order mark (that was skipped).
    bool bom() const { return bom_; }

private:
    LineRules rules_;
    std::string_view block_;
    std::size_t at_ = 0;
    bool last_ = false;
    bool started_ = false;    // a block with bytes was seen
    bool bom_ = false;
    bool open_ = false;       // the last piece did not end its line
    bool pending_cr_ = false; // the last block ended with a CR
    bool after_lf_ = false;   // a CR that follows now belongs to the last line end
};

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
