// The fonts the open views are drawn in, taken anew after the font dialog
// changed them.
#pragma once

namespace vy {

// Every open view takes the font of its kind and the text colour that goes
// with it (VWM_SETFONT): the current-source window the source font; the
// other source windows, the variables pane, the list, variables and
// analysis windows the browser font; the monitors, disassembly, memory,
// register and stack windows their own. Each measures it again (line
// height, visible lines and columns, scroll ranges) and repaints, so that
// no view keeps a font that the change replaced.
void ViewsTakeFonts();

}  // namespace vy
