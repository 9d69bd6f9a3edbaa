/*
 * Walks list-view text while stepping over inline codes whole, so the payload bytes of a code
 * never count as text, columns or line ends. codelength alone sizes a code, and every reader here
 * asks it first at each position before treating the byte as text. On that walk are built
 * measurement, lookup of a line by number, copying and overwriting a line, the per-column cells a
 * window draws, the link or word under a column, and a copy with all codes stripped.
 */
#include "debugger/views/list_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vy {

std::size_t codelength(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    switch (text[at]) {
    case LT_COLOUR:
    case LT_LINK: n = 2; break;
    // Graphics record: the code, a letter, then 4-byte values. 'H' carries two values, giving 1 +
    // 1 + 8 = 10 bytes; any other letter carries one, giving 6.
    case LT_GRAPH: n = at + 1 < text.size() && text[at + 1] == 'H' ? 10 : 6; break;
    case LT_CR:
    case LT_EVENTOFF:
    case LT_EVENTON:
    case LT_STRUCT:
    case LT_ARRAY:
    case 0x17:
    case 0x18:
    case 0x19:
    case LT_END: n = 1; break;
    default: return 0;
    }
    // Clamped so a code cut off by the end of the text never reaches past it: a lone LT_COLOUR as
    // the last byte gives 1.
    return std::min(n, text.size() - at);
}

// The tab stop strictly after the column: with width 4, column 5 gives 8 and column 4 also gives
// 8. tabwidth must be above zero.
static int32_t nexttab(int32_t column, int tabwidth) { return (column / tabwidth + 1) * tabwidth; }

// Example "ab\tc\n": a and b take columns up to 2, the tab jumps to 4 and c reaches 5; the line
// feed records longest 5 and one line. CR is a code here, so it takes no column.
TextSize measuretext(std::string_view text) {
    TextSize size;
    int32_t column = 0, feeds = 0;
    bool pending = false;   // the last line holds something
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = codelength(text, i)) {
            i += n;
            continue;
        }
        char c = text[i++];
        if (c == LT_LF) {
            size.longest = std::max(size.longest, column);
            column = 0;
            ++feeds;
            pending = false;
            continue;
        }
        column = c == LT_TAB ? nexttab(column, LISTTABWIDTH) : column + 1;
        pending = true;
    }
    // An empty text measures longest 0 and, through the max with 1 below, one line.
    size.longest = std::max(size.longest, column);
    // A last line without its line feed is a line too.
    size.lines = std::max<int32_t>(feeds + (pending ? 1 : 0), 1);
    return size;
}

// Example: wanted 10 gives 7, and wanted 3 gives 0.
int32_t toplinefor(int32_t wanted) { return wanted >= 4 ? wanted - 3 : 0; }

std::size_t linestart(std::string_view text, int32_t n) {
    if (n < 1) return std::string_view::npos;
    std::size_t at = 0;
    for (int32_t line = 1; line < n; ++line) {
        for (;;) {
            if (at >= text.size()) return std::string_view::npos;
            if (std::size_t k = codelength(text, at)) {
                at += k;
                continue;
            }
            if (text[at++] == LT_LF) break;
        }
        // A CR right after the LF belongs to the line end ("\n\r").
        if (at < text.size() && text[at] == LT_CR) ++at;
    }
    return at <= text.size() ? at : std::string_view::npos;
}

std::string_view linefrom(std::string_view text, std::size_t start, std::size_t& next) {
    next = std::string_view::npos;
    if (start >= text.size()) return {};
    std::size_t at = start, end = std::string_view::npos;
    while (at < text.size()) {
        // The shown line ends at the first CR or LF, but the walk goes on to the LF to find the
        // next line. For "ab\rcd\nx" the line is "ab" and next is 6. A last line without an LF
        // leaves next at npos.
        if (end == std::string_view::npos && (text[at] == LT_CR || text[at] == LT_LF)) end = at;
        if (text[at] == LT_LF) {
            next = at + 1 < text.size() && text[at + 1] == LT_CR ? at + 2 : at + 1;
            break;
        }
        std::size_t k = codelength(text, at);
        at += k ? k : 1;
    }
    if (end == std::string_view::npos) end = std::min(at, text.size());
    return text.substr(start, end - start);
}

std::string_view textline(std::string_view text, int32_t n) {
    std::size_t start = linestart(text, n), next;
    if (start == std::string_view::npos) return {};
    return linefrom(text, start, next);
}

uint32_t copyline(std::string_view text, int32_t n, char* buffer, uint32_t capacity) {
    std::string_view line = textline(text, n);
    // A code is copied whole or not at all.
    std::size_t count = 0;
    // Example with capacity 3 and a line of "a", a colour pair, then "b": a brings the count to 1,
    // the pair to 3, and b would make 4, so the copy stops at 3 bytes.
    while (count < line.size()) {
        std::size_t k = std::max<std::size_t>(codelength(line, count), 1);
        if (count + k > capacity) break;
        count += k;
    }
    if (count) std::memcpy(buffer, line.data(), count);
    return static_cast<uint32_t>(count);
}

bool putline(char* text, std::size_t size, int32_t n, std::string_view bytes) {
    std::string_view all(text, size);
    std::size_t start = linestart(all, n);
    if (start == std::string_view::npos) return false;
    // Because bytes is no longer than the line measured up to its CR or LF, the write never
    // reaches the line end or the next line.
    if (textline(all, n).size() < bytes.size()) return false;
    std::memcpy(text + start, bytes.data(), bytes.size());
    return true;
}

std::vector<Cell> linecells(std::string_view line, int32_t firstcolumn, int tabwidth) {
    std::vector<Cell> cells;
    int8_t colour = -1;
    int32_t column = 0;
    auto put = [&](char c) {
        // Columns left of firstcolumn are counted but not kept, so a tab that straddles it emits
        // only its visible blanks. From column 2, "a\tb" with width 4 gives two blanks, then b.
        if (column >= firstcolumn) cells.push_back({c, colour});
        ++column;
    };
    for (std::size_t i = 0; i < line.size();) {
        if (std::size_t k = codelength(line, i)) {
            // Only a complete colour pair changes the colour. A pair cut off at the end (k of 1)
            // is ignored, and other codes take no column.
            if (line[i] == LT_COLOUR && k == 2) colour = static_cast<int8_t>(paletteindex(static_cast<uint8_t>(line[i + 1])));
            i += k;
            continue;
        }
        char c = line[i++];
        if (c == LT_LF) break;
        if (c == LT_TAB) {
            int32_t end = nexttab(column, tabwidth);
            while (column < end) put(' ');
        } else {
            put(c);
        }
    }
    return cells;
}

std::string linkat(std::string_view line, int32_t column, int tabwidth) {
    bool open = false;
    std::size_t payload = 0;
    int32_t at = 0;
    for (std::size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == LT_LINK) {
            // A link opens only when its letter byte exists; payload marks that letter.
            open = i + 1 < line.size();
            payload = i + 1;   // the letter, then the payload
            i += 2;
            continue;
        }
        if (c == LT_END) open = false;
        if (std::size_t k = codelength(line, i)) {
            i += k;
            continue;
        }
        int32_t end = c == LT_TAB ? nexttab(at, tabwidth) : at + 1;
        if (c == ' ') open = false;
        ++i;
        // Stops on the character that spans the column; a blank or LT_END seen before it closes
        // the link. Example: listlink('F', "main") at column 0 gives "Fmain".
        if (column < end) break;   // the byte under the column
        at = end;
    }
    if (!open) return {};
    std::string link(1, line[payload]);
    for (std::size_t i = payload + 1; i < line.size() && line[i] != LT_END && line[i] != ' ';) {
        if (std::size_t k = codelength(line, i)) {
            i += k;
            continue;
        }
        link += line[i++];
    }
    return link;
}

static bool wordchar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

std::string wordat(std::string_view line, int32_t column, int tabwidth) {
    // The text characters with the columns they start in.
    std::string chars;
    std::vector<int32_t> starts;
    int32_t at = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (std::size_t k = codelength(line, i)) {
            i += k;
            continue;
        }
        char c = line[i++];
        chars += c;
        starts.push_back(at);
        at = c == LT_TAB ? nexttab(at, tabwidth) : at + 1;
    }
    std::size_t hit = chars.size();
    for (std::size_t k = 0; k < chars.size(); ++k) {
        int32_t end = k + 1 < chars.size() ? starts[k + 1] : at;
        // Keeps the character whose span holds the column. A tab spans up to its stop and, not
        // being a word character, yields "".
        if (column >= starts[k] && column < end) hit = k;
    }
    if (hit == chars.size() || !wordchar(chars[hit])) return {};
    std::size_t first = hit, last = hit;
    while (first > 0 && wordchar(chars[first - 1])) --first;
    while (last + 1 < chars.size() && wordchar(chars[last + 1])) ++last;
    // Example: in "x = a_1", column 5 lands on '_', which widens to "a_1". Codes inside a word
    // were stripped, so a colour change in the middle of a word still gives one word.
    return chars.substr(first, last - first + 1);
}

// CR is a one-byte code, so it is dropped as well, while LF and tab bytes are kept.
std::string plaintext(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t k = codelength(text, i)) {
            i += k;
            continue;
        }
        plain += text[i++];
    }
    return plain;
}

}  // namespace vy
