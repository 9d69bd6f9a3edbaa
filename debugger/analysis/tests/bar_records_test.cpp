// The bar records inside the performance texts and the geometry the
// windows draw them with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "debugger/analysis/bar_records.h"
#include "debugger/analysis/report_file.h"
#include "debugger/views/list_text.h"

namespace vy {
namespace {

// A record is byte 0x16, the letter, then each value in four bytes with the most significant
// first; H carries a second value, the exit, so it takes 10 bytes.
TEST(BarRecords, AreBigEndianAndReadBackWhole) {
    EXPECT_EQ(barrecord('C', 0x0102030A), std::string("\x16" "C\x01\x02\x03\x0A", 6));
    EXPECT_EQ(barrecord('H', 5, 0x80000000), std::string("\x16" "H\0\0\0\x05\x80\0\0\0", 10));
    BarRecord h = readbar(barrecord('H', 7, 12), 0);
    EXPECT_EQ(h.letter, 'H');
    EXPECT_EQ(h.value, 7u);
    EXPECT_EQ(h.exit, 12u);
    EXPECT_EQ(h.length, 10u);
    EXPECT_EQ(readbar(barrecord('Y', 3).substr(0, 4), 0).length, 0u) << "a record cut short";
}

// A value of 10 puts a line feed inside the record: it neither ends the
// line nor is copied by VWM_GETLINE, and takes no column.
TEST(BarRecords, ALineReadsWithoutItsBarsAndTheirBytesEndNoLine) {
    // The C value 10 and the Y bytes 0x0A are line feeds inside records; the line must still count
    // as one line.
    std::string line = "    " + colour(3) + "\x15" "Ef\x1A" + colour(1) + "() " + barrecord('C', 10) + "   " +
                       barrecord('Y', 0x0A0A0A0A) + " \n";
    std::string text = "\n" + line + "next\n";
    char buffer[64];
    uint32_t n = copytextline(text, 2, buffer, sizeof buffer);
    std::string copied(buffer, n);
    EXPECT_EQ(copied, "    " + colour(3) + "\x15" "Ef\x1A" + colour(1) + "()     ");
    EXPECT_EQ(copied.find('\x16'), std::string::npos);
    EXPECT_EQ(copytextline(text, 3, buffer, sizeof buffer), 4u);
    EXPECT_EQ(measuretext(text).lines, 3);
    // 12 columns: four blanks, f, the brackets and five blanks; colour and link codes and both
    // bars add none.
    EXPECT_EQ(measuretext(text).longest, 12) << "the bars take no column";
    // With 7 bytes of room only 6 are copied, stopping before a code that would be split.
    EXPECT_EQ(copytextline(text, 2, buffer, 7), 6u) << "a colour pair is not cut in two";
    EXPECT_EQ(copytextline(text, 0, buffer, sizeof buffer), 0u);
}

TEST(BarRecords, TheBarIsAQuarterOfTheScreenInWholeCharacters) {
    // A quarter of 1280 is 320, which is 40 whole characters of 8 pixels.
    EXPECT_EQ(barwidthfor(1280, 8), 320);
    EXPECT_EQ(barwidthfor(1366, 7), 336);   // 341 cut to 48 characters
    EXPECT_EQ(barwidthfor(1280, 0), 0);
}

TEST(BarRecords, TheGraphicsTakeColumnsOfTheirOwn) {
    PerfMetrics m;
    m.charwidth = 8;
    m.barwidth = 320;
    m.chartwidth = 643;
    // With bars, the graphics take two bars of 320 / 8 = 40 columns, plus the 12 name columns and
    // 5; without bars, the 643-pixel chart rounds up to 81 columns of 8.
    EXPECT_EQ(graphcolumns(true, 12, m), 2 * 40 + 12 + 5);
    EXPECT_EQ(graphcolumns(false, 12, m), 12 + 81 + 1);
}

TEST(BarRecords, ABarIsItsShareOfTheTotalAndNoneForATotalOfZero) {
    struct Case {
        uint32_t value, total;
        int32_t width, length;
    } cases[] = {
        {25, 27, 320, 296},                     // 8000 / 27
        {1, 27, 320, 11},
        {0, 27, 320, 0},
        {27, 27, 320, 320},
        {0x80000000u, 0xFFFFFFFFu, 320, 160},   // the product needs 64 bits
        {5, 0, 320, 0},
    };
    // Each length is value * width / total, cut down: 25 * 320 = 8000, / 27 = 296; 1 * 320 / 27 =
    // 11; 0x80000000 * 320 needs 64 bits and gives 160 of 0xFFFFFFFF.
    for (const Case& c : cases)
        EXPECT_EQ(barlength(c.value, c.width, c.total), c.length) << c.value << " of " << c.total;
}

TEST(BarRecords, ChartBarsLieOnTheSpanAndAreAtLeastOnePixel) {
    struct Case {
        const char* meaning;
        uint32_t enter, exit, start, end;
        int32_t x, length;
    } cases[] = {
        {"the first interval", 100, 200, 100, 1100, 0, 64},
        {"the last reaches the right end", 1000, 1100, 100, 1100, 576, 64},
        {"a short one is one pixel", 500, 501, 100, 1100, 256, 1},
        {"a span of 0 draws at the start", 7, 7, 7, 7, 0, 1},
        {"stamps past 2^31", 0x80000000u, 0xC0000000u, 0, 0xFFFFFFFFu, 320, 160},
    };
    for (const Case& c : cases) {
        // The 640 pixels cover start to end: over 100 to 1100, 100 cycles make 64 pixels, enter
        // 500 falls at 400 * 640 / 1000 = 256, and 1000 at 576.
        ChartBar bar = chartbar(c.enter, c.exit, c.start, c.end, 640);
        EXPECT_EQ(bar.x, c.x) << c.meaning;
        EXPECT_EQ(bar.length, c.length) << c.meaning;
    }
}

TEST(BarRecords, ADoubleClickFindsTheLinkUnderItsLetters) {
    std::string line = "    " + colour(3) + "\x15" "Emain\x1A" + colour(1) + "() ";
    // Four blanks put main in columns 4 to 7; pixel 31 is still column 3, and pixel 64 is the
    // bracket in column 8.
    EXPECT_EQ(linkatpixel(line, 0, 3 * 8 + 7, 8), "") << "the blank before the name";
    for (int column = 4; column < 8; ++column) EXPECT_EQ(linkatpixel(line, 0, column * 8 + 1, 8), "Emain") << column;
    EXPECT_EQ(linkatpixel(line, 0, 8 * 8, 8), "") << "the bracket after it";
    EXPECT_EQ(linkatpixel(line, 4, 0, 8), "Emain") << "scrolled four columns";
}

TEST(ReportFile, StoresEachLineFeedAsCrLf) {
    EXPECT_EQ(reportbytes("\n\r a\n"), "\r\n\r a\r\n");
    auto dir = std::filesystem::temp_directory_path() / "vyr-analysis-no-such-dir";
    std::filesystem::remove_all(dir);
    // A write into a folder that does not exist fails and leaves the folder uncreated.
    EXPECT_FALSE(writereport((dir / "x.prf").string(), "text\n"));
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace vy
