// The line arithmetic of the usage and coverage windows (VUSEWIN and
// COVERWIN), which scroll by repainting: centring a line (message 1025),
// bringing the PC's line into view, the TAB-expanded line copies, each
// line's measured width, and the rows left under COVERWIN's fixed header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vy {

// The first shown line that centres `line` among `fit` lines of a text of
// `lines`: 0 when the text is shorter than a page.
int32_t centredfirst(int32_t line, int32_t fit, int32_t lines);

// The first shown line after `line` is brought into view: unchanged while
// it is shown, else three lines above it (0 for a line below 4).
int32_t pclinefirst(int32_t line, int32_t first, int32_t fit);

// A line with each TAB expanded to blanks up to the next multiple of 4.
std::string tabexpanded(std::string_view line);

// The width a line is measured at: its columns, the digits of its own
// line number and 1.
int32_t measuredwidth(int32_t columns, int32_t lineno);

// The text lines that fit in a client area of `height` pixels, less the
// header rows above them.
int32_t fittinglines(int32_t height, int32_t lineheight, int32_t headerrows);

}  // namespace vy
