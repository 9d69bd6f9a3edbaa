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
    std::int32_t count = 0;
    while (count < n) {
        int c = nextbyte(stream);
        if (c == EOF) break;
        if (c == '\r') {
            const int after = nextbyte(stream);
            if (after != '\n' && after != EOF) std::ungetc(after, stream);
            c = '\n';
        }
        buffer[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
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
    if (pos == 0) pos = bom_length(text);
    if (pos >= text.size()) return false;
    const char* start = text.data() + pos;
    const char* end = text.data() + text.size();
    const char* stop = find_line_end(start, end);
    line = std::string_view(start, static_cast<std::size_t>(stop - start));
    if (stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
    pos = static_cast<std::size_t>(stop - text.data()) + (stop < end ? 1 : 0);
    return true;
}

void plain_line_ends(std::string& text) {
    std::size_t skip = bom_length(text);
    const char* cr = static_cast<const char*>(std::memchr(text.data() + skip, '\r', text.size() - skip));
    if (!cr) {  // LF lines already: nothing is copied
        if (skip) text.erase(0, skip);
        return;
    }
    std::size_t out = static_cast<std::size_t>(cr - text.data()) - skip;
    if (skip) std::memmove(text.data(), text.data() + skip, out);
    for (std::size_t in = out + skip; in < text.size(); ++in) {
        char c = text[in];
        if (c == '\r') {
            c = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
        }
        text[out++] = c;
    }
    text.resize(out);
}

}  // namespace vy
