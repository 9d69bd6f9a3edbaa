/*
 * Turns a source text into the cached form the source windows draw. Every byte of the text is
 * copied, and two-byte colour pairs (0x01, then a palette entry) are put around the words,
 * comments and preprocessor names that are recognised. buildcache picks the scanner by the kind
 * that srctype gives from the file name: cacheC for C, cacheAsm for assembler, and a plain copy
 * for anything else. Both scanners write through one CacheWriter and put the text colour back
 * after each coloured stretch, so a colour never runs past its word. srclinetext stands apart: it
 * finds one line by counting line feeds and builds its plain printed text.
 */
#include "debugger/views/source_cache.h"

#include <cctype>

#include "debugger/views/keyword_tables.h"

namespace vy {

// True when name ends with tail; a tail longer than the name gives false rather than a substring
// out of range.
static bool endswith(std::string_view name, std::string_view tail) {
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
}

// Upper or lower case only, never mixed. Examples: "a.asm" and "x.ASM" are ASM, "x.c" and "m.H"
// are C, "a.S" is ASM, "ab" and ".Asm" are OTHER. The ".asm" test needs a byte before the dot
// (size > 4), so ".asm" alone falls through to OTHER.
uint16_t srctype(std::string_view name) {
    if (name.size() > 4 && (endswith(name, ".asm") || endswith(name, ".ASM"))) return SRC_ASM;
    // A name under three bytes cannot hold a base and a two-byte suffix.
    if (name.size() < 3) return SRC_OTHER;
    for (std::string_view tail : {".H", ".h", ".C", ".c"})
        if (endswith(name, tail)) return SRC_C;
    if (endswith(name, ".S") || endswith(name, ".s")) return SRC_ASM;
    return SRC_OTHER;
}

namespace {

// Collects the cached text; every coloured stretch is written through colour or wrapped.
struct CacheWriter {
    std::string out;

    // A colour pair: the 0x01 marker, then the palette entry as one byte.
    void colour(uint8_t entry) {
        out += '\x01';
        out += static_cast<char>(entry);
    }
    // The word in the entry's colour, then back to PAL_TEXT, so the following bytes are plain
    // again.
    void wrapped(uint8_t entry, std::string_view word) {
        colour(entry);
        out += word;
        colour(PAL_TEXT);
    }
};

// Letters, digits, '_' and '$'. The cast to unsigned char keeps bytes above 0x7F out of
// std::isalnum's undefined negative range.
bool isnamebyte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// A line comment in the comment colour, up to and with its line feed (or
// the end of the text); where it ends.
std::size_t linecomment(std::string_view text, std::size_t from, CacheWriter& w) {
    std::size_t lf = text.find('\n', from);
    // The end is one past the line feed, so the feed is coloured with the comment and the caller
    // resumes at the start of the next line.
    std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    w.colour(PAL_COMMENT);
    w.out += text.substr(from, end - from);
    w.colour(PAL_TEXT);
    return end;
}

// A byte preceded by an odd number of backslashes is escaped.
bool escaped(std::string_view text, std::size_t at) {
    // Counts the run of backslashes right before at, stopping at the start of the text. For
    // example, "\\\"" (one backslash) is escaped, while "\\\\\"" (two) is not, because that pair
    // escapes itself.
    std::size_t n = 0;
    while (n < at && text[at - 1 - n] == '\\') ++n;
    return n % 2 == 1;
}

// Only blanks and tabs may come between a name and its '('; a line feed or any other byte gives
// false.
bool nextisparen(std::string_view text, std::size_t from) {
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    return from < text.size() && text[from] == '(';
}

// One left-to-right pass with a single state flag, instring. Comments, names and '#' words are
// recognised only outside a string, so their bytes inside a literal are copied one at a time by
// the final branch.
void cacheC(std::string_view text, const CacheHints& hints, CacheWriter& w) {
    bool instring = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (!instring && c == '/' && next == '*') {
            std::size_t close = text.find("*/", i + 2);
            std::size_t end = close == std::string_view::npos ? text.size() : close + 2;
            w.colour(PAL_COMMENT);
            // The colour pair is put again after each line feed inside the comment, except after
            // the last byte. Each drawn line starts in the window's text colour, so without this
            // the later lines of a multi-line comment would lose the comment colour.
            for (std::size_t j = i; j < end; ++j) {
                w.out += text[j];
                if (text[j] == '\n' && j + 1 < end) w.colour(PAL_COMMENT);
            }
            w.colour(PAL_TEXT);
            i = end;
            continue;
        }
        if (!instring && c == '/' && next == '/') {
            i = linecomment(text, i, w);
            continue;
        }
        // A '"' toggles the string unless an odd run of backslashes escapes it, or it is the
        // character constant '"' (an apostrophe on both sides).
        if (c == '"') {
            bool charconstant = i > 0 && text[i - 1] == '\'' && next == '\'';
            if (!escaped(text, i) && !charconstant) instring = !instring;
        } else if (c == '\n' && instring && !escaped(text, i)) {
            instring = false;   // a string literal ends with its line
        } else if (!instring && isnamebyte(c)) {
            std::size_t j = i;
            while (j < text.size() && isnamebyte(text[j])) ++j;
            std::string_view word = text.substr(i, j - i);
            if (ckeyword(word)) w.wrapped(PAL_KEYWORD, word);
            else if (nextisparen(text, j) && clibrary(word)) w.wrapped(PAL_LIBRARY, word);
            else if (hints.macro && hints.macro(word)) w.wrapped(PAL_MACRO, word);
            else if (hints.typedefname && hints.typedefname(word)) w.wrapped(PAL_TYPEDEF, word);
            else w.out += word;
            i = j;
            continue;
        } else if (!instring && c == '#') {
            std::size_t j = i + 1;
            while (j < text.size() && static_cast<unsigned char>(text[j]) > ' ' && text[j] != 0x7F) ++j;
            std::string_view word = text.substr(i, j - i);
            if (preprocessor(word)) w.wrapped(PAL_PREPROCESSOR, word);
            else w.out += word;
            i = j;
            continue;
        }
        // Every other byte (punctuation, blanks, line feeds, string contents) is copied unchanged.
        w.out += c;
        ++i;
    }
}

// An assembler word: the printing characters other than ',' and ':' (and
// ';', which starts the comment).
bool isasmwordbyte(char c) { return c >= '!' && c <= '~' && c != ',' && c != ':' && c != ';'; }

// No string state: a ';' anywhere starts a comment to the end of the line. A word is coloured as a
// mnemonic first, and as a directive (in the keyword colour) only when it is not one.
void cacheAsm(std::string_view text, CacheWriter& w) {
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ';') {
            i = linecomment(text, i, w);
            continue;
        }
        if (isasmwordbyte(c)) {
            std::size_t j = i;
            while (j < text.size() && isasmwordbyte(text[j])) ++j;
            std::string_view word = text.substr(i, j - i);
            if (mnemonic(word)) w.wrapped(PAL_MNEMONIC, word);
            else if (asmdirective(word)) w.wrapped(PAL_KEYWORD, word);
            else w.out += word;
            i = j;
            continue;
        }
        w.out += c;
        ++i;
    }
}

}  // namespace

// The reserve allows a quarter more for colour pairs, plus 16 bytes. A kind other than C or ASM
// gets the text copied unchanged.
std::string buildcache(std::string_view text, uint16_t kind, const CacheHints& hints) {
    CacheWriter w;
    w.out.reserve(text.size() + text.size() / 4 + 16);
    if (kind == SRC_C) cacheC(text, hints, w);
    else if (kind == SRC_ASM) cacheAsm(text, w);
    else w.out.assign(text);
    return std::move(w.out);
}

std::string srclinetext(std::string_view text, std::string_view name, uint32_t line, bool withname) {
    std::string start = std::string(name) + ":" + std::to_string(line);
    if (withname) start += " | ";
    // Find the line: lines are counted by line feeds.
    std::size_t at = 0;
    for (uint32_t n = 1; n < line; ++n) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) return start;
        at = lf + 1;
    }
    if (line == 0 || at >= text.size()) return start;
    std::string body;
    for (std::size_t j = at; j < text.size() && text[j] != '\n'; ++j) {
        char c = text[j];
        if (c == '\r') continue;
        // The blanks depend on the body's length alone, not on the prefix. A tab after "ab"
        // becomes 7 - 2 = 5 blanks.
        if (c == '\t') body.append(7 - body.size() % 8, ' ');
        else body += c;
    }
    return withname ? start + body : body;
}

}  // namespace vy
