// The graphics of the performance and chronology windows: the bar records
// inside their texts and the geometry the windows draw them with. Pixels
// and columns only; the window asks for them and paints.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vy {

// A bar record: 0x16, the letter, the value big-endian ('C' calls, 'Y'
// cycles), or for 'H' the enter and exit stamps.
std::string barrecord(char letter, uint32_t value);
std::string barrecord(char letter, uint32_t enter, uint32_t exit);

// A bar record read at `at` of a text (which holds 0x16 there).
struct BarRecord {
    char letter = 0;
    uint32_t value = 0;           // 'C', 'Y'; 'H': the enter stamp
    uint32_t exit = 0;            // 'H'
    std::size_t length = 0;       // bytes of the record, 0 when cut short
};
BarRecord readbar(std::string_view text, std::size_t at);

// Line n (from 1) as VWM_GETLINE copies it: its text and colour pairs up
// to CR, LF or the end, the bar records left out; at most `capacity`
// bytes, no code cut in two. Returns the count copied.
uint32_t copytextline(std::string_view text, int32_t n, char* buffer, uint32_t capacity);

// The window's measures of the font and the screen.
struct PerfMetrics {
    int32_t charwidth = 1;        // the font's average character width
    int32_t lineheight = 1;
    int32_t barwidth = 0;         // the bar: a quarter of the screen, whole characters
    int32_t chartwidth = 0;       // the chronology chart: half the screen
};
// A quarter of the screen width cut down to whole characters.
int32_t barwidthfor(int32_t screenwidth, int32_t charwidth);

// The columns the graphics take: two bars, or the chart.
int32_t graphcolumns(bool twobars, int32_t namewidth, const PerfMetrics& m);

// The length in pixels of a 'C' or 'Y' bar: value x bar width / total,
// formed in 64 bits; 0 when the total is 0.
int32_t barlength(uint32_t value, int32_t barwidth, uint32_t total);

// An 'H' bar on the chart: its left end from the chart's left end and its
// length, at least 1 pixel. A span of 0 draws each bar 1 pixel wide at the
// chart's start.
struct ChartBar {
    int32_t x = 0;
    int32_t length = 1;
};
ChartBar chartbar(uint32_t enter, uint32_t exit, uint32_t start, uint32_t end, int32_t chartwidth);

// The link under pixel x of a line whose first shown column is
// `firstcolumn`: letter and name (to the next blank or 0x1A), "" when x
// lies on none.
std::string linkatpixel(std::string_view line, int32_t firstcolumn, int32_t x, int32_t charwidth);

}  // namespace vy
