/*
 * Layout and click rules for the source windows, worked out on the cached text (colour pairs and
 * zero-width codes) without any window. Everything counts in columns: the line number, then the
 * gutter's columns, then the text with tabs expanded to SOURCETABWIDTH. measuresource, expandtabs,
 * bycolumn and byteatcolumn all skip colour pairs and zerocolumn bytes, so a column means the same
 * in each. classifyselection turns a selection in those columns into a click kind, using
 * prefixedline and the word helpers. The last functions compute command text and top lines for
 * scrolling.
 */
#include "debugger/views/source_view.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vy {

// Width and extent go together: 6 and 5, FIGUREWIDTH + 2 and + 1, then 1 and 0. The extent is
// always one column less than the width.
int32_t gutterwidth(const Gutter& g) {
    if (g.address) return 6;
    if (g.coverage == COVER_TIMING || g.coverage == COVER_EXECUTIONS) return FIGUREWIDTH + 2;
    return 1;
}

int32_t gutterextent(const Gutter& g) {
    if (g.address) return 5;
    if (g.coverage == COVER_TIMING || g.coverage == COVER_EXECUTIONS) return FIGUREWIDTH + 1;
    return 0;
}

int32_t numberwidth(int32_t line) {
    int32_t digits = 1;
    // Negating through int64_t keeps INT32_MIN from overflowing. Examples: 0 gives 1, 99 gives 2,
    // 100 gives 3, and -5 gives 2 because the sign takes a column.
    for (int64_t n = line < 0 ? -int64_t{line} : line; n >= 10; n /= 10) ++digits;
    return digits + (line < 0 ? 1 : 0);
}

// Bytes that take no column: carriage return, the event marks and the
// link and value-field codes.
static bool zerocolumn(unsigned char c) { return c == 0x0D || c == 0x0E || c == 0x0F || (c >= 0x13 && c <= 0x1A); }

SourceSize measuresource(std::string_view text, bool sourcekind, const Gutter& g) {
    SourceSize size;
    int32_t column = 0, line = 1, feeds = 0;
    bool pending = false;
    auto endline = [&] {
        // A source kind adds the line's number digits and one column after them.
        int32_t width = column + (sourcekind ? numberwidth(line) + 1 : 0);
        size.textwidth = std::max(size.textwidth, width);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            endline();
            column = 0;
            ++line;
            ++feeds;
            pending = false;
            continue;
        }
        pending = true;
        // A colour pair skips its palette byte, so the entry never counts as a column.
        if (c == 0x01) ++i;   // a colour pair
        else if (c == '\t') column = (column / SOURCETABWIDTH + 1) * SOURCETABWIDTH;
        else if (!zerocolumn(c)) ++column;
    }
    if (pending) endline();
    size.lines = std::max<int32_t>(feeds + (pending ? 1 : 0), 1);
    size.longest = size.textwidth + gutterextent(g);
    return size;
}

std::string coveragefigure(uint32_t value) {
    char digits[16];
    // Under 100000 the value is five zero-padded digits. Up to 9999999 it is thousands in four
    // digits, so 1234567 gives "1234K". Anything larger is millions, up to "4294M" for the largest
    // 32-bit value.
    if (value < 100000) std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(value));
    else if (value < 10000000) std::snprintf(digits, sizeof digits, "%04uK", static_cast<unsigned>(value / 1000));
    else std::snprintf(digits, sizeof digits, "%04uM", static_cast<unsigned>(value / 1000000));
    return digits;
}

SourceSpan pcstatement(std::string_view line, uint32_t column, uint32_t endcolumn) {
    SourceSpan span;
    // The end column is included, hence + 1. It is clamped first so that adding one cannot
    // overflow: column 3 and end column 7 give [3, 8).
    if (endcolumn != 0 && endcolumn >= column) {
        span.from = static_cast<int32_t>(column);
        span.to = static_cast<int32_t>(std::min<uint32_t>(endcolumn, INT32_MAX - 1) + 1);
        return span;
    }
    // An end column before the column, or no column at all, leaves the default span, which is the
    // whole line.
    if (endcolumn != 0 || column == 0) return span;
    // The source characters of the line: the codes the painter skips are
    // none (a colour pair and 0x15 take their next byte with them).
    int32_t at = 0, from = -1;
    uint32_t semicolons = 0;
    // at counts source characters, so a tab is one. For "a=1; b=2;" with column 1, the first ';'
    // is at 3, so from is 4. The next ';' at 8 gives [4, 9). Fewer ';' than the column gives the
    // whole line, and no closing ';' runs the span to the end.
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x01 || c == 0x15) {
            ++i;
            continue;
        }
        if (zerocolumn(c)) continue;
        if (c == ';') {
            if (from >= 0) return {from, at + 1};
            if (++semicolons == column) from = at + 1;
        }
        ++at;
    }
    if (from >= 0) return {from, INT32_MAX};
    return span;
}

// Tabs go to the next multiple of SOURCETABWIDTH: "ab\tc" becomes "ab  c". Zero-column codes are
// copied but do not move the column, so later tabs line up with what is drawn.
std::string expandtabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    int32_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x01) {
            out += line.substr(i, 2);
            ++i;
        } else if (c == '\t') {
            int32_t next = (column / SOURCETABWIDTH + 1) * SOURCETABWIDTH;
            out.append(static_cast<std::size_t>(next - column), ' ');
            column = next;
        } else {
            out += static_cast<char>(c);
            if (!zerocolumn(c)) ++column;
        }
    }
    return out;
}

std::string prefixedline(int32_t number, std::string_view line, const Gutter& g) {
    // The gutter is blanks here, standing in the columns where the icons, figures or addresses are
    // drawn.
    return std::to_string(number) + std::string(static_cast<std::size_t>(gutterwidth(g)), ' ') + expandtabs(line);
}

// The pointer's pixel position plus the scrolled-off columns, in whole columns. For x = 25,
// firstcolumn = 2 and charwidth = 8: (25 + 16) / 8 = 5. A negative position gives -1, and a
// non-positive width gives 0.
int32_t pointercolumn(int32_t x, int32_t firstcolumn, int32_t charwidth) {
    if (charwidth <= 0) return 0;
    int64_t at = int64_t{x} + int64_t{firstcolumn} * charwidth;
    return at < 0 ? -1 : static_cast<int32_t>(at / charwidth);
}

// The characters of a prefixed line by column.
static std::string bycolumn(std::string_view line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x01) ++i;
        else if (!zerocolumn(c)) plain += static_cast<char>(c);
    }
    return plain;
}

// The index in the line itself (codes included) of the byte drawn in that column.
std::size_t byteatcolumn(std::string_view line, int32_t column) {
    if (column < 0) return std::string_view::npos;
    int32_t at = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x01) {
            ++i;
            continue;
        }
        if (zerocolumn(c)) continue;
        if (at == column) return i;
        ++at;
    }
    return std::string_view::npos;
}

// '.', '[' and ']' join the name bytes, so "s.a[2]" is taken as one word.
static bool iswordbyte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.' || c == '[' || c == ']';
}

std::string sourcewordat(std::string_view line, int32_t column) {
    std::string plain = bycolumn(line);
    // A column belongs to a word when it holds a word character or the
    // "->" between two word characters.
    auto inword = [&](std::size_t i) {
        if (iswordbyte(plain[i])) return true;
        std::size_t dash = plain[i] == '-' ? i : plain[i] == '>' && i > 0 ? i - 1 : std::string::npos;
        return dash != std::string::npos && dash > 0 && dash + 2 < plain.size() && plain[dash] == '-' &&
               plain[dash + 1] == '>' && iswordbyte(plain[dash - 1]) && iswordbyte(plain[dash + 2]);
    };
    // A column before or past the text gives no word.
    if (column < 0 || static_cast<std::size_t>(column) >= plain.size()) return {};
    std::size_t from = static_cast<std::size_t>(column), to = from + 1;
    if (!inword(from)) return {};
    while (from > 0 && inword(from - 1)) --from;
    while (to < plain.size() && inword(to)) ++to;
    return plain.substr(from, to - from);
}

std::string columnsbetween(std::string_view line, int32_t from, int32_t to) {
    std::string plain = bycolumn(line);
    // Both columns are clamped to the text, and a range with from at or beyond to gives an empty
    // string.
    std::size_t a = static_cast<std::size_t>(std::clamp<int64_t>(from, 0, static_cast<int64_t>(plain.size())));
    std::size_t b = static_cast<std::size_t>(std::clamp<int64_t>(to, 0, static_cast<int64_t>(plain.size())));
    return a < b ? plain.substr(a, b - a) : std::string();
}

// The steps are: the first line must exist; a double-click in the gutter; then the line-number
// columns; then a multi-line drag; and only then a word or text range. first and last are the
// number widths of the first and last lines, which can differ across a drag.
SourceClick classifyselection(const SourceSelection& s, const Gutter& g,
                              const std::function<bool(int32_t, std::string&)>& linetext) {
    SourceClick click;
    std::string text;
    if (s.firstline < 1 || !linetext(s.firstline, text)) return click;
    click.line = s.firstline;
    int32_t first = numberwidth(s.firstline), last = numberwidth(s.lastline);

    if (s.doubleclick) {
        int32_t c = s.startcolumn;
        bool ingutter = false;
        // Address gutter: its four hex digits, which give NOTHING with the line set. Timing and
        // Executions: the figure's columns, which give COVERAGE. Iconic: only the icon's column
        // right after the number.
        if (g.address) ingutter = c >= first + 1 && c <= first + 4;
        else if (g.coverage == COVER_TIMING || g.coverage == COVER_EXECUTIONS)
            ingutter = c >= first + 1 && c <= first + FIGUREWIDTH;
        else if (g.coverage == COVER_ICONIC) ingutter = c == first;
        if (ingutter) {
            if (!g.address) click.kind = SourceClick::COVERAGE;
            return click;
        }
    }

    // A drag's end column is one past the last column it covers, so one is taken off. A
    // double-click has a single column.
    int32_t endcolumn = s.doubleclick ? s.startcolumn : s.endcolumn - 1;
    if (s.startcolumn < first && endcolumn < last) {
        click.kind = SourceClick::LINENUMBER;
        return click;
    }
    // A drag over several lines that is not all on the numbers cannot name one piece of text.
    if (s.firstline != s.lastline) {
        click.kind = SourceClick::ILLEGAL;
        return click;
    }
    std::string line = prefixedline(s.firstline, text, g);
    click.word = s.doubleclick ? sourcewordat(line, s.startcolumn) : columnsbetween(line, s.startcolumn, s.endcolumn);
    // The number and the gutter are no text.
    if (s.startcolumn < first + gutterwidth(g)) click.word.clear();
    if (!click.word.empty()) click.kind = SourceClick::WORD;
    return click;
}

std::string wordexpression(std::string_view word, std::string_view file, const WordScope& scope) {
    // A function's own name is never prefixed. The word "i" in function "main" gives "main():i",
    // and a static "count" of "f.c" gives "f.c:count".
    if (!scope.function.empty() && !scope.isfunction && scope.functionvariable)
        return scope.function + "():" + std::string(word);
    if (scope.filestatic) return std::string(file) + ":" + std::string(word);
    return std::string(word);
}

std::string linebreakcommand(std::string_view file, int32_t first, int32_t last, uint32_t keys, bool doubleclick,
                             bool wheld) {
    // Only Shift and Control matter. No key gives break or watch. Control alone on a double-click
    // gives go. Any other combination gives no command.
    uint32_t held = keys & (KEY_SHIFT | KEY_CONTROL);
    std::string place = std::string(file) + ":";
    if (held == 0) {
        std::string text = (wheld ? "watch " : "break ") + place + std::to_string(std::min(first, last));
        if (!doubleclick) text += ":" + std::to_string(std::max(first, last));
        return text;
    }
    if (held == KEY_CONTROL && doubleclick) return "go " + place + std::to_string(last);
    return {};
}

int32_t gotoline(int32_t top, int32_t linecount, int32_t visible) {
    // Keeps a full page below the top when the file allows. With 100 lines and 30 visible, top 90
    // becomes 70. A file shorter than a page gives 0.
    if (linecount - top < visible) top = linecount - visible;
    return std::max(top, 0);
}

int32_t centerline(int32_t line, int32_t linecount, int32_t pagelines) {
    if (linecount < pagelines) return 0;
    return std::max(line - pagelines / 2, 0);
}

int32_t pclinetop(int32_t line, int32_t top, int32_t visible, int32_t linecount) {
    if (line >= top + 3 && line <= top + visible - 3) return -1;
    return gotoline(line > 3 ? line - 3 : 0, linecount, visible);
}

}  // namespace vy
