/*
 * Pure line arithmetic on line numbers and pixels for windows that scroll by repainting.
 */
#include "debugger/analysis/report_lines.h"

#include <algorithm>

namespace vy {

int32_t centredfirst(int32_t line, int32_t fit, int32_t lines) {
    if (lines <= fit) return 0;
    return std::max(line - (fit + 1) / 2, 0);
}

int32_t pclinefirst(int32_t line, int32_t first, int32_t fit) {
    if (line >= first && line < first + fit) return first;
    return line < 4 ? 0 : line - 3;
}

std::string tabexpanded(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        // The do-while adds at least one blank: "ab\t" gives four characters, "abcd\t" gives
        // eight.
        do out += ' ';
        while (out.size() % 4 != 0);
    }
    return out;
}

int32_t measuredwidth(int32_t columns, int32_t lineno) {
    int32_t digits = 1;
    for (int64_t n = lineno; n >= 10; n /= 10) ++digits;
    // Line number 123 with 40 columns gives 40 + 3 + 1 = 44.
    return columns + digits + 1;
}

int32_t fittinglines(int32_t height, int32_t lineheight, int32_t headerrows) {
    if (lineheight <= 0) return 0;
    // A header taller than the area gives 0.
    return std::max((height - headerrows * lineheight) / lineheight, 0);
}

}  // namespace vy
