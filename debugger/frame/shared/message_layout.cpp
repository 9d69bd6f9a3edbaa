/*
 * Measures the debugger's message box. It walks the text, skipping colour codes, and takes the
 * widest line and the number of breaks. From those and the metrics it derives the box size and the
 * button positions.
 */
#include "debugger/frame/shared/message_layout.h"

#include <algorithm>

namespace vy {

// A code byte and the byte after it count as 2, or 1 if the code is the last byte; 0 marks a drawn
// byte.
std::size_t messagecodelength(std::string_view text, std::size_t at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == 1 || (c >= 19 && c <= 22)) return std::min<std::size_t>(2, text.size() - at);
    return 0;
}

MessageLayout layoutmessage(std::string_view text, const MessageMetrics& m,
                            const std::function<int32_t(unsigned char)>& charwidth) {
    MessageLayout l;
    int32_t line = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = messagecodelength(text, i)) {
            i += n;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i++]);
        if (c == '\n') {
            // The widest line wins; the last line is measured again after the loop.
            l.textwidth = std::max(l.textwidth, line);
            line = 0;
            ++l.breaks;
        } else {
            line += charwidth(c);
        }
    }
    l.textwidth = std::max(l.textwidth, line);
    // With templatewidth 300, text 250 and border 3: max(300, 250 + 6 + 40) = 300.
    l.width = std::max(m.templatewidth, l.textwidth + 2 * m.frameborder + 40);
    if (m.icon) l.width += m.iconwidth + 20;
    l.buttonshift = l.breaks * m.fontheight;
    l.height = m.templateheight + l.buttonshift;
    if (m.twobuttons) {
        // With width 400 and buttons 80 wide: okx = 240 / 3 - 5 = 75, and morex = 240 / 6 + 200 -
        // 5 = 235.
        l.okx = (l.width - 2 * m.buttonwidth) / 3 - 5;
        l.morex = (l.width - 2 * m.buttonwidth) / 6 + l.width / 2 - 5;
    } else {
        l.okx = (l.width - m.buttonwidth) / 2 - 5;
    }
    return l;
}

int32_t messagetextleft(const MessageLayout& l, const MessageMetrics& m, int32_t clientwidth) {
    // Centres the text in the client width less a 40-pixel margin and the icon, then shifts it
    // past the icon.
    if (m.icon) return (clientwidth - 40 - m.iconwidth - l.textwidth) / 2 + m.iconwidth + 20;
    return (clientwidth - 40 - l.textwidth) / 2 + 20;
}

}  // namespace vy
