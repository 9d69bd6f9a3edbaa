// The debugger's own message box measured: its text with colour pairs and
// line breaks sets the box's size and where its buttons go. The dialog
// draws what this gives; the widths come from its font.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace vy {

struct MessageMetrics {
    int32_t templatewidth = 0, templateheight = 0;   // the dialog template's size in pixels
    int32_t frameborder = 0;                         // the system's dialog frame width
    int32_t fontheight = 0;
    int32_t iconwidth = 0;
    int32_t buttonwidth = 0;
    bool icon = false;
    bool twobuttons = false;
};

struct MessageLayout {
    int32_t textwidth = 0;   // the widest line, codes skipped
    int32_t breaks = 0;      // line breaks in the text
    int32_t width = 0, height = 0;
    int32_t okx = 0, morex = 0;
    int32_t buttonshift = 0; // how far the buttons move down
};

// `charwidth` gives a character's width in the box's font.
MessageLayout layoutmessage(std::string_view text, const MessageMetrics& m,
                            const std::function<int32_t(unsigned char)>& charwidth);

// The left edge of the text in a client area of the given width.
int32_t messagetextleft(const MessageLayout& l, const MessageMetrics& m, int32_t clientwidth);

// The bytes of the text that are drawn: byte 1 and its colour index, and
// bytes 19 to 22 with the byte after them, are codes.
std::size_t messagecodelength(std::string_view text, std::size_t at);

}  // namespace vy
