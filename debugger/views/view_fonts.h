// The fonts the open views are drawn in, taken anew after the font dialog
// changed them, and text drawn on a character grid in any of them.
#pragma once
#include <windows.h>

#include <string_view>

namespace vy {

// Draws a run of text whose every character advances one cell of the
// view's grid, whatever the font's own advances (ExtTextOut with an
// advance per character), so that a view's columns line up in any font:
// each character at x + its index times the cell width.
void GridTextOut(HDC dc, int x, int y, UINT options, const RECT* box, std::string_view text, int cellwidth);

// Every open view takes the font of its kind and the text colour that goes
// with it (VWM_SETFONT): the current-source window the source font; the
// other source windows, the variables pane, the list, variables and
// analysis windows the browser font; the monitors, disassembly, memory,
// register and stack windows their own. Each measures it again (line
// height, visible lines and columns, scroll ranges) and repaints, so that
// no view keeps a font that the change replaced.
void ViewsTakeFonts();

}  // namespace vy
