#include "support/line_read.h"

#include <cstdint>

#include "support/fatal.h"
#include "support/file_read.h"

#include <cstring>

namespace vy {

void skip_bom(std::FILE* stream) {
    if (!stream) return;
    int c = std::getc(stream);
    if (c != 0xEF) {  // the usual case: one byte back
        if (c != EOF) std::ungetc(c, stream);
        return;
    }
    long start = std::ftell(stream);  // one past the 0xEF, or -1 for a pipe
    int got[2] = {EOF, EOF};
    int n = 0;
    for (; n < 2; ++n) {
        got[n] = std::getc(stream);
        if (got[n] != static_cast<unsigned char>(utf8_bom[n + 1])) {
            if (got[n] != EOF) ++n;
            break;
        }
    }
    if (n == 2 && got[1] == 0xBF) return;
    if (start > 0 && std::fseek(stream, start - 1, SEEK_SET) == 0) return;
    std::clearerr(stream);
    while (n > 0) std::ungetc(got[--n], stream);
    std::ungetc(0xEF, stream);
}

namespace {

// A byte of a stream that no other thread reads: without the stream's lock,
// which costs more than the byte (a line that never ends is read to the
// bound of every input).
inline int nextbyte(std::FILE* stream) {
#ifdef _WIN32
    return std::getc(stream);
#else
    return getc_unlocked(stream);
#endif
}

}  // namespace

std::int32_t getl(std::FILE* stream, char* buffer, std::int32_t n) {
    if (!stream) fatalexit("getl error", nullptr);
    // The bytes go to the buffer up to a CR or an LF; what the line end is
    // the scanner says, with the byte after a CR when it needs that.
    std::int32_t count = 0;
    int c = EOF;
    while (count < n && (c = nextbyte(stream)) != EOF) {
        buffer[count++] = static_cast<char>(c);
        if (c == '\n' || c == '\r') break;
    }
    if (count == 0 || (c != '\n' && c != '\r')) return count;
    LineScanner scan(stream_lines);
    scan.feed(std::string_view(buffer + count - 1, 1));
    std::string_view piece;
    LineEnd end;
    scan.next(piece, end);
    if (end == LineEnd::open) {
        const int after = nextbyte(stream);
        const char byte = static_cast<char>(after);
        if (after == EOF)
            scan.finish();
        else
            scan.feed(std::string_view(&byte, 1));
        scan.next(piece, end);
        if (scan.left() > 0) std::ungetc(after, stream);  // the next line's first byte
    }
    buffer[count - 1] = '\n';
    return count;
}

bool getwholeline(std::FILE* stream, std::string& line) {
    LineRead read = getboundedline(stream, line, SIZE_MAX);
    return read == LineRead::line || read == LineRead::too_long;
}

LineRead getboundedline(std::FILE* stream, std::string& line, std::size_t bound) {
    line.clear();
    char piece[512];
    bool any = false, cut = false;
    std::uint64_t length = 0;
    for (;;) {
        std::int32_t n = getl(stream, piece, sizeof piece);
        if (n == 0) break;
        any = true;
        length += static_cast<std::uint64_t>(n);
        if (length > input_size_limit) return LineRead::endless;
        bool ends = piece[n - 1] == '\n';
        std::size_t size = static_cast<std::size_t>(ends ? n - 1 : n);
        if (!cut && size > bound - line.size()) {
            line.append(piece, bound - line.size());
            cut = true;
        } else if (!cut) {
            line.append(piece, size);
        }
        if (ends) break;
    }
    if (!any) return LineRead::ended;
    return cut ? LineRead::too_long : LineRead::line;
}

const char* find_line_end(const char* from, const char* to) {
    // Eight bytes at once: a byte of the word is a CR or an LF when the word
    // XOR that byte repeated has a zero byte. The test can also flag the byte
    // above a real zero byte, so the word found is searched byte by byte.
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    constexpr std::uint64_t lfs = ones * '\n', crs = ones * '\r';
    while (to - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t lf = word ^ lfs, cr = word ^ crs;
        if ((((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs) break;
        from += 8;
    }
    for (; from < to; ++from)
        if (*from == '\n' || *from == '\r') return from;
    return to;
}

bool next_line(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size()) return false;
    LineScanner scan(pos == 0 ? text_lines : stream_lines);
    scan.feed(text.substr(pos), true);
    LineEnd end;
    if (!scan.next(line, end)) return false;
    pos = text.size() - scan.left();
    return true;
}

void plain_line_ends(std::string& text) {
    const std::size_t skip = bom_length(text);
    if (!std::memchr(text.data() + skip, '\r', text.size() - skip)) {  // LF lines already: nothing is copied
        if (skip) text.erase(0, skip);
        return;
    }
    // Each piece moves down to where the text written so far ends: a line
    // end takes at least the one byte that replaces it.
    LineScanner scan(text_lines);
    scan.feed(text, true);
    std::size_t out = 0;
    std::string_view piece;
    LineEnd end;
    while (scan.next(piece, end)) {
        std::memmove(text.data() + out, piece.data(), piece.size());
        out += piece.size();
        if (end != LineEnd::open && end != LineEnd::input_end) text[out++] = '\n';
    }
    text.resize(out);
}

std::string_view line_end_text(LineEnd end) {
    switch (end) {
    case LineEnd::lf: return "\n";
    case LineEnd::crlf: return "\r\n";
    case LineEnd::cr: return "\r";
    default: return "";
    }
}

void LineScanner::feed(std::string_view block, bool last) {
    block_ = block;
    at_ = 0;
    last_ = last;
    if (!started_ && !block.empty()) {
        started_ = true;
        if (rules_.skip_bom && bom_length(block)) {
            bom_ = true;
            at_ = utf8_bom.size();
        }
    }
}

bool LineScanner::next(std::string_view& piece, LineEnd& end) {
    // What the end of the last block left open.
    if (at_ < block_.size() && pending_cr_) {
        pending_cr_ = false;
        if (block_[at_] == '\n') {
            ++at_;
            piece = {};
            end = LineEnd::crlf;
            open_ = false;
            after_lf_ = rules_.cr_after_lf;
            return true;
        }
        if (rules_.lone_cr) {
            piece = {};
            end = LineEnd::cr;
            open_ = false;
            return true;
        }
        piece = "\r";  // a byte of the line
        end = LineEnd::open;
        return true;
    }
    if (at_ < block_.size() && after_lf_) {
        after_lf_ = false;
        if (block_[at_] == '\r') ++at_;
    }
    if (at_ >= block_.size()) {
        if (!last_ || (!open_ && !pending_cr_)) return false;
        // The input ended inside a line.
        piece = pending_cr_ && !rules_.lone_cr ? "\r" : "";
        end = pending_cr_ && rules_.lone_cr ? LineEnd::cr : LineEnd::input_end;
        pending_cr_ = after_lf_ = open_ = false;
        return true;
    }
    const char* from = block_.data() + at_;
    const char* to = block_.data() + block_.size();
    const char* stop = find_line_end(from, to);
    if (!rules_.lone_cr)  // a CR is an end only before an LF (or a block's end, to be seen)
        while (stop + 1 < to && *stop == '\r' && stop[1] != '\n') stop = find_line_end(stop + 1, to);
    piece = std::string_view(from, static_cast<std::size_t>(stop - from));
    at_ = static_cast<std::size_t>(stop - block_.data());
    if (stop == to) {
        end = last_ ? LineEnd::input_end : LineEnd::open;
        open_ = !last_;
        return true;
    }
    if (*stop == '\n' || stop + 1 < to) {
        const bool crlf = *stop == '\r' && stop[1] == '\n';
        at_ += crlf ? 2 : 1;
        end = crlf ? LineEnd::crlf : *stop == '\n' ? LineEnd::lf : LineEnd::cr;
        open_ = false;
        after_lf_ = rules_.cr_after_lf && end != LineEnd::cr;
        return true;
    }
    // A CR that ends the block: the next block's first byte decides.
    at_ = block_.size();
    if (last_) {
        if (!rules_.lone_cr) piece = std::string_view(from, static_cast<std::size_t>(to - from));
        end = rules_.lone_cr ? LineEnd::cr : LineEnd::input_end;
        open_ = false;
        return true;
    }
    pending_cr_ = true;
    open_ = true;
    end = LineEnd::open;
    return true;
}

}  // namespace vy
