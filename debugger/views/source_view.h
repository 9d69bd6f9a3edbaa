// What a source window shows and what its clicks mean, without a window:
// measuring the text with the line numbers and the gutter, the line as it
// is drawn (number, gutter, text), the word under the pointer, the
// expression text of a clicked word, the command a click on the line
// numbers runs, and the scrolling rules of the window's messages.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vy {

// Window kinds of the source class: bit 1 a source file, 256 the
// current-source window, 512 a frame browser; 4 and 8 borrow the class
// for the variables and events browsers.
enum : uint16_t {
    SW_BROWSER = 1, SW_CURRENT = 257, SW_FRAME = 513, SW_VARIABLES = 4, SW_EVENTS = 8,
};
constexpr bool issourcekind(uint16_t kind) { return (kind & 1) != 0; }

// The gutter after the line numbers: the coverage display (menu ids) and
// the address gutter.
enum : uint32_t {
    COVER_NONE = 0, COVER_ICONIC = 10010, COVER_TIMING = 10011, COVER_EXECUTIONS = 10012,
    COVER_ADDRESS = 10013,
};
constexpr int32_t FIGUREWIDTH = 5;
constexpr int SOURCETABWIDTH = 4;

struct Gutter {
    uint32_t coverage = COVER_NONE;
    bool address = false;
};
// The columns the gutter takes after the line number: 6 with the address
// gutter (a blank, four hex digits, a blank), the figure width + 2 for
// Timing and Executions, 1 otherwise (a blank or the coverage icon).
int32_t gutterwidth(const Gutter& g);
// What the gutter adds to the horizontal extent beyond the number's
// column: 5, the figure width + 1, or 0.
int32_t gutterextent(const Gutter& g);

struct SourceSize {
    int32_t textwidth = 0;   // widest line, with its number column for a source kind
    int32_t longest = 0;     // the horizontal extent: text width and gutter
    int32_t lines = 1;
};
SourceSize measuresource(std::string_view text, bool sourcekind, const Gutter& g);

// A Timing or Executions figure in the figure width: the value with
// leading zeros; a value too wide for it is shown in thousands ("0123K")
// or millions ("4294M"), never cut.
std::string coveragefigure(uint32_t value);

// The program counter's statement on its line, as a range of the line's
// source characters [from, to) (the compiler's columns: from 0, a tab one
// column, colour pairs and codes none). With an end column: from the
// column to the end column, included. Without one (debug data that has
// none), a nonzero column is a statement index: the statement after that
// many ';' up to the next ';', included. Otherwise the whole line.
struct SourceSpan {
    int32_t from = 0, to = INT32_MAX;
};
SourceSpan pcstatement(std::string_view line, uint32_t column, uint32_t endcolumn);

// Decimal digits of a line number.
int32_t numberwidth(int32_t line);

// A line with tabs expanded to blanks (colour pairs copied whole), and the
// same behind its line number and gutter blanks, so that every character
// sits in the column where it is drawn.
std::string expandtabs(std::string_view line);
std::string prefixedline(int32_t number, std::string_view line, const Gutter& g);

// The column under a pointer's x, and the byte of a prefixed line in that
// column (npos beyond its end); colour pairs take no column.
int32_t pointercolumn(int32_t x, int32_t firstcolumn, int32_t charwidth);
std::size_t byteatcolumn(std::string_view line, int32_t column);

// The word of a prefixed line under a column: letters, digits, '_', '$',
// '.', '[' and ']', with "->" joining two words; the colour pairs dropped.
// Empty when the column holds no word character.
std::string sourcewordat(std::string_view line, int32_t column);
// The text between two columns (the far one excluded), codes dropped.
std::string columnsbetween(std::string_view line, int32_t from, int32_t to);

// A selection or double-click on a source window, in columns of the
// prefixed lines, and what it means.
struct SourceSelection {
    int32_t firstline = 0, lastline = 0;   // from 1
    int32_t startcolumn = 0, endcolumn = 0;
    bool doubleclick = false;
};
struct SourceClick {
    enum Kind { NOTHING, COVERAGE, LINENUMBER, WORD, ILLEGAL } kind = NOTHING;
    int32_t line = 0;     // the first line (the coverage pop-up's, the event's)
    std::string word;     // WORD: the selected text
};
// `linetext(n)` gives line n's text (codes kept) and false past the end.
SourceClick classifyselection(const SourceSelection& s, const Gutter& g,
                              const std::function<bool(int32_t, std::string&)>& linetext);

// The expression a clicked word stands for: the function's name, "():"
// and the word for a variable of the function the line lies in; the file's
// name, ":" and the word for a static of the file; else the word.
struct WordScope {
    std::string function;   // the function the line lies in ("" for none)
    bool isfunction = false;          // the word names a function
    bool functionvariable = false;    // the word names a variable of that function
    bool filestatic = false;          // the word names a static variable of the file
};
std::string wordexpression(std::string_view word, std::string_view file, const WordScope& scope);

// Keys of a click (the mouse message's flags).
enum : uint32_t { KEY_SHIFT = 4, KEY_CONTROL = 8 };
// The command a click on the line numbers runs ("" for none): "break " (or
// "watch " with W held) file ":" the smaller line, and on a drag ":" the
// larger; Control on a double-click "go " file ":" the last line.
std::string linebreakcommand(std::string_view file, int32_t first, int32_t last, uint32_t keys, bool doubleclick,
                             bool wheld);

// Scrolling. Top lines are indexes from 0, lines numbers from 1.
// The top line that shows `top` with a page below it, or the last page.
int32_t gotoline(int32_t top, int32_t linecount, int32_t visible);
// The top line that centres a line, for a window of `pagelines` lines.
int32_t centerline(int32_t line, int32_t linecount, int32_t pagelines);
// The program counter's line: -1 when it already lies between the third
// line from the top and the third from the bottom, else the new top line.
int32_t pclinetop(int32_t line, int32_t top, int32_t visible, int32_t linecount);

}  // namespace vy
