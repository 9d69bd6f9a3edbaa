/*
 * Gives each open view the font and text colour that match its work window's class, and draws text
 * on a fixed character grid. ViewsTakeFonts takes the windows that clientwindows yields for a
 * predicate accepting only classes found by viewfontof. For each one it sends VWM_SETFONT with a
 * font handle and a text colour, both looked up in the shared fonts table by the entry's indices.
 * GridTextOut gives every character the same advance, so columns line up in any font.
 */
#include "debugger/views/view_fonts.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/views/view_messages.h"

namespace vy {

// The font and the text colour a view's work window takes, by its class.
struct ViewFont {
    const char* workclass;
    int font, colour;
};
// Entries are matched by exact class name, and the first match wins; a class not listed gets no
// font. Font and colour are separate indices into fonts, so VYRWIN and VYRVARS take the browser
// font with the source colour.
static const ViewFont viewfonts[] = {
    {"VYRWIN", FONT_BROWSER, FONT_SOURCE},   // the current-source window: the source font
    {"VYRVARS", FONT_BROWSER, FONT_SOURCE},
    {"LISTWIN", FONT_BROWSER, FONT_BROWSER},
    {"STRUCTWIN", FONT_BROWSER, FONT_BROWSER},
    {"PERFWIN", FONT_BROWSER, FONT_BROWSER},
    {"XREFWIN", FONT_BROWSER, FONT_BROWSER},
    {"COVERWIN", FONT_BROWSER, FONT_BROWSER},
    {"VUSEWIN", FONT_BROWSER, FONT_BROWSER},
    {"MONWIN", FONT_MONITOR, FONT_MONITOR},
    {"ASMWIN", FONT_ASSEMBLER, FONT_ASSEMBLER},
    {"MEMWIN", FONT_MEMORY, FONT_MEMORY},
    {"REGWIN", FONT_REGISTER, FONT_REGISTER},
    {"STACKWIN", FONT_STACK, FONT_STACK},
};

static const ViewFont* viewfontof(HWND window) {
    // A class name longer than 15 characters comes back cut to 15 characters, which matches no
    // entry.
    char name[16] = "";
    if (!GetClassNameA(window, name, sizeof name)) return nullptr;
    for (const ViewFont& v : viewfonts)
        if (std::strcmp(name, v.workclass) == 0) return &v;
    return nullptr;
}

void GridTextOut(HDC dc, int x, int y, UINT options, const RECT* box, std::string_view text, int cellwidth) {
    // The buffer is kept between calls and only ever grows, so a short run after a long one reuses
    // the larger array.
    static std::vector<INT> advances;
    if (advances.size() < text.size()) advances.resize(text.size());
    // Only the first text.size() advances are set, one per character. A 5-character run at
    // cellwidth 8 puts its characters at x, x+8, x+16, x+24 and x+32.
    std::fill(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(text.size()), cellwidth);
    ExtTextOutA(dc, x, y, options, box, text.data(), static_cast<UINT>(text.size()), advances.data());
}

void ViewsTakeFonts() {
    for (HWND window : clientwindows([](HWND w) { return viewfontof(w) != nullptr; })) {
        // This is never null, since the filter kept only windows whose class has an entry.
        const ViewFont* v = viewfontof(window);
        // The current-source window takes FONT_SOURCE whatever its class entry says, but its
        // colour still comes from the entry.
        int font = window == hwndCurSource ? FONT_SOURCE : v->font;
        SendMessageA(window, VWM_SETFONT, reinterpret_cast<WPARAM>(fonts[font].font),
                     static_cast<LPARAM>(fonts[v->colour].textcolour));
    }
}

}  // namespace vy
