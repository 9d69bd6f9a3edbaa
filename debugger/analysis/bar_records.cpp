/*
 * Builds and reads the bar records carried inside the performance and chronology texts, and works
 * out the pixel and column geometry the windows draw them with. barrecord writes LT_GRAPH, a
 * letter and one or two big-endian 32-bit words; readbar reads them back, and copytextline leaves
 * them out when a line is copied. The remaining functions are plain arithmetic on PerfMetrics and
 * stamps, each returning 0 or a default bar when a width or span is zero.
 */
#include "debugger/analysis/bar_records.h"

#include <algorithm>
#include <cstring>

#include "debugger/views/list_text.h"
#include "support/byte_order.h"

namespace vy {

static void putbig(std::string& out, uint32_t v) {
    uint8_t b[4];
    vy::store_be32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

static uint32_t getbig(std::string_view text, std::size_t at) {
    return vy::load_be32(reinterpret_cast<const uint8_t*>(text.data() + at));
}

// 'C' and 'Y' records are 6 bytes: the marker, the letter and one 4-byte word.
std::string barrecord(char letter, uint32_t value) {
    std::string out{LT_GRAPH, letter};
    putbig(out, value);
    return out;
}

// An 'H' record is 10 bytes: the enter word, then the exit word.
std::string barrecord(char letter, uint32_t enter, uint32_t exit) {
    std::string out = barrecord(letter, enter);
    putbig(out, exit);
    return out;
}

BarRecord readbar(std::string_view text, std::size_t at) {
    BarRecord bar;
    // At least the marker and the letter must be present; otherwise length stays 0, which callers
    // read as "cut short".
    if (at + 1 >= text.size() || text[at] != LT_GRAPH) return bar;
    bar.letter = text[at + 1];
    // Only 'H' carries two words. Example: at 0 in an 8-byte text holding an 'H' record, 0 + 10 >
    // 8, so the record is reported cut short.
    std::size_t length = bar.letter == 'H' ? 10 : 6;
    if (at + length > text.size()) return bar;
    bar.value = getbig(text, at + 2);
    if (bar.letter == 'H') bar.exit = getbig(text, at + 6);
    bar.length = length;
    return bar;
}

uint32_t copytextline(std::string_view text, int32_t n, char* buffer, uint32_t capacity) {
    std::string_view line = textline(text, n);
    uint32_t count = 0;
    for (std::size_t i = 0; i < line.size();) {
        // The max with 1 keeps the walk moving if codelength gives 0; a code starting with
        // LT_GRAPH is stepped over whole, and the loop stops before a code that would not fit, so
        // none is split.
        std::size_t k = std::max<std::size_t>(codelength(line, i), 1);
        if (line[i] != LT_GRAPH) {
            if (count + k > capacity) break;
            std::memcpy(buffer + count, line.data() + i, k);
            count += static_cast<uint32_t>(k);
        }
        i += k;
    }
    return count;
}

int32_t barwidthfor(int32_t screenwidth, int32_t charwidth) {
    if (charwidth <= 0) return 0;
    // Example: screen 1920, character width 7: 1920 / 4 = 480, 480 / 7 = 68, 68 * 7 = 476 pixels.
    return screenwidth / 4 / charwidth * charwidth;
}

int32_t graphcolumns(bool twobars, int32_t namewidth, const PerfMetrics& m) {
    int32_t cw = std::max(m.charwidth, 1);
    // Two bars take twice the bar's whole columns plus the name and 5 more; the chart's pixel
    // width is rounded up to columns. Example: chart 960, width 7 gives (960 + 6) / 7 = 138, so
    // namewidth + 139.
    if (twobars) return 2 * (m.barwidth / cw) + namewidth + 5;
    return namewidth + (m.chartwidth + cw - 1) / cw + 1;
}

int32_t barlength(uint32_t value, int32_t barwidth, uint32_t total) {
    if (total == 0 || barwidth <= 0) return 0;
    // The 64-bit product keeps large counts from overflowing: value 50, bar 400, total 200 gives
    // 100 pixels.
    return static_cast<int32_t>(static_cast<uint64_t>(value) * static_cast<uint64_t>(barwidth) / total);
}

ChartBar chartbar(uint32_t enter, uint32_t exit, uint32_t start, uint32_t end, int32_t chartwidth) {
    ChartBar bar;
    // Unsigned subtraction gives the forward distance even when the counter wrapped between start
    // and end.
    uint32_t span = end - start;
    if (span == 0 || chartwidth <= 0) return bar;
    uint64_t w = static_cast<uint64_t>(chartwidth);
    // Stamps past the chart's end (a counter that wrapped) stay on the chart.
    bar.x = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(enter - start) * w / span, w));
    // Example: chart 500, start 1000, end 2000, enter 1500, exit 1510: x = 500 * 500 / 1000 = 250,
    // length = 10 * 500 / 1000 = 5; a zero-length interval still gets 1 pixel.
    bar.length = std::max<int32_t>(static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(exit - enter) * w / span, w)), 1);
    return bar;
}

std::string linkatpixel(std::string_view line, int32_t firstcolumn, int32_t x, int32_t charwidth) {
    if (x < 0 || charwidth <= 0) return "";
    // The pixel is turned into a column of the shown text and offset by the first shown column.
    return linkat(line, firstcolumn + x / charwidth);
}

}  // namespace vy
