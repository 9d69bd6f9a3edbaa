// Syntax colouring: each painter's tokenizer as a colour index per
// character of a line, with the block-comment state carried in and out, and
// the runs a painter writes once tabs are expanded and the selection is
// inverted. The window writes each run at its column in its colour from the
// colour table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class DocModel;

// Colour indexes of the colour table that the painters use.
enum Colour : std::uint8_t {
    COLOUR_NORMAL = 1,
    COLOUR_KEYWORD = 5,
    COLOUR_LIBRARY = 6,
    COLOUR_COMMENT = 7,
    COLOUR_KERNEL_SERVICE = 8,
    COLOUR_KERNEL_OBJECT = 9,
    COLOUR_MNEMONIC = 11,
    COLOUR_DIRECTIVE = 12,
    COLOUR_PREPROCESSOR = 14,
};

// The colour of each character of a line of a document of the kind; the
// state is 1 inside a C block comment, carried in and out (only the C
// painter changes it; the plain painter clears it). With colouring off
// every character is normal. `endcolour` receives the colour in effect at
// the end of the line.
std::vector<std::uint8_t> colour_line(std::uint8_t kind, std::string_view text, bool colouring, std::int32_t& state,
                                      std::uint8_t* endcolour = nullptr);

// The block-comment state after a C line, as the C painter leaves it.
std::int32_t c_comment_state(std::string_view text, std::int32_t state);

// One piece of a painted row: its display column, its text with tabs
// expanded to blanks, its colour, and whether it is inverted (selected).
struct PaintRun {
    std::int32_t column;
    std::string text;
    std::uint8_t colour;
    bool inverted;
};

// The runs of a row: the colours given per character, tabs expanded, the
// selection inverted, and one blank after the text.
std::vector<PaintRun> paint_runs(std::string_view text, const std::vector<std::uint8_t>& colours,
                                 std::int32_t tabwidth, std::int32_t invertfrom, std::int32_t invertto);

// The columns of a line that are inverted by the document's selection
// ([from, to), from >= to when none).
void selection_columns(const DocModel& doc, std::int32_t line, std::int32_t& from, std::int32_t& to);

// The state carried into a line: the stored end state of the line above.
std::int32_t state_before(const DocModel& doc, std::int32_t line);

// Paints a line of the document: its runs, with the state carried in and
// out, storing the line's end state and end colour as the painters do.
std::vector<PaintRun> PaintLine(DocModel& doc, std::int32_t line, std::int32_t& paintState);

}  // namespace vesk
