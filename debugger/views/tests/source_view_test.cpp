// A source window without a window: its measuring, the line as drawn, the
// word under the pointer, what a click means and the command it runs, and
// its scrolling rules.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "debugger/views/source_view.h"

namespace vy {
namespace {

const Gutter none{}, iconic{COVER_ICONIC, false}, timing{COVER_TIMING, false}, address{COVER_ADDRESS, true};

TEST(SourceView, MeasuringCountsNumbersTabsAndCodes) {
    struct Case {
        std::string text;
        bool source;
        int32_t textwidth, lines;
    };
    for (const Case& c : {
             Case{"", true, 0, 1},
             Case{"abc\n", true, 5, 1},          // "1" and a blank before the text
             Case{"abc\n", false, 3, 1},
             Case{"a\tb\n", true, 7, 1},
             Case{"\x01\x05int\x01\x01 i;\r\n", true, 8, 1},
             Case{"x\ny", true, 3, 2},           // a last line without a line feed
             Case{std::string(9, '\n') + "abcdefgh\n", true, 11, 10},
             Case{"\x0f\x15Sab\x1a\n", false, 3, 1},
         }) {
        SourceSize s = measuresource(c.text, c.source, none);
        EXPECT_EQ(s.textwidth, c.textwidth) << testing::PrintToString(c.text);
        EXPECT_EQ(s.longest, c.textwidth) << testing::PrintToString(c.text);
        EXPECT_EQ(s.lines, c.lines) << testing::PrintToString(c.text);
    }
}

TEST(SourceView, TheGutterWidensTheExtent) {
    const std::string text = "int i;\n";
    int32_t width = measuresource(text, true, none).textwidth;
    EXPECT_EQ(measuresource(text, true, iconic).longest, width);
    EXPECT_EQ(measuresource(text, true, timing).longest, width + 6);
    EXPECT_EQ(measuresource(text, true, address).longest, width + 5);
    // Timing back to Iconic shrinks the extent by the figure width + 1.
    EXPECT_EQ(gutterextent(timing) - gutterextent(iconic), FIGUREWIDTH + 1);
    EXPECT_EQ(gutterwidth(none), 1);
    EXPECT_EQ(gutterwidth(iconic), 1);
    EXPECT_EQ(gutterwidth({COVER_EXECUTIONS, false}), 7);
    EXPECT_EQ(gutterwidth(address), 6);
}

// The figures of the Timing and Executions gutters: five digits with
// leading zeros, and a value too wide for them in thousands or millions,
// marked so, never cut to its last five digits.
TEST(SourceView, CoverageFiguresFillTheirWidthAndNeverCutAValue) {
    struct Case {
        uint32_t value;
        const char* shown;
    };
    for (const Case& c : {Case{0, "00000"}, Case{42, "00042"}, Case{99999, "99999"}, Case{100000, "0100K"},
                          Case{123456, "0123K"}, Case{9999999, "9999K"}, Case{10000000, "0010M"},
                          Case{4294967295u, "4294M"}}) {
        EXPECT_EQ(coveragefigure(c.value), c.shown) << c.value;
        EXPECT_EQ(coveragefigure(c.value).size(), static_cast<std::size_t>(FIGUREWIDTH));
    }
}

// The compiler's columns count the line's own characters from 0, a tab as
// one; colour pairs take none. Without end columns the column is the
// statement's index, counted in ';'.
TEST(SourceView, ThePCStatementIsFoundInTheLinesOwnCharacters) {
    struct Case {
        std::string line;
        uint32_t column, endcolumn;
        int32_t from, to;
    };
    constexpr int32_t END = INT32_MAX;
    for (const Case& c : {
             Case{"\t\tg += i;", 2, 8, 2, 9},
             Case{"\t\x01\x05for\x01\x01 (i = 0;", 1, 11, 1, 12},   // codes take no column
             Case{"    g = 1; g = 2;", 4, 9, 4, 10},
             Case{"    g = 1; g = 2;", 11, 16, 11, 17},
             Case{"g = 1;", 0, 5, 0, 6},                // a statement in column 0
             Case{"\tif (a &&", 1, 1024, 1, 1025},     // a statement over several lines
             Case{"a = 1; b = 2; c = 3;", 1, 0, 6, 13},  // statement index 1: after the first ';'
             Case{"a = 1; b = 2; c = 3;", 2, 0, 13, 20},
             Case{"a = 1;\x01\x02; b", 1, 0, 6, 7},   // the code before the second ';' is none
             Case{"a = 1; b = 2", 1, 0, 6, END},        // no ';' after it: to the end
             Case{"a = 1; b = 2;", 3, 0, 0, END},       // fewer ';': the whole line
             Case{"a = 1", 1, 0, 0, END},
             Case{"a = 1;", 0, 0, 0, END},
         }) {
        SourceSpan s = pcstatement(c.line, c.column, c.endcolumn);
        EXPECT_EQ(s.from, c.from) << testing::PrintToString(c.line) << " " << c.column << "." << c.endcolumn;
        EXPECT_EQ(s.to, c.to) << testing::PrintToString(c.line) << " " << c.column << "." << c.endcolumn;
    }
}

TEST(SourceView, PrefixedLinesPutEveryCharacterInItsColumn) {
    EXPECT_EQ(prefixedline(12, "\tx = 1;", none), "12 " + std::string(4, ' ') + "x = 1;");
    EXPECT_EQ(prefixedline(1000, "ab\tc", address), "1000      ab  c");
    EXPECT_EQ(prefixedline(7, "\x01\x05int\x01\x01\ti", timing), "7       \x01\x05int\x01\x01 i");
    const std::string line = prefixedline(3, "\x01\x05int\x01\x01 count;", none);
    EXPECT_EQ(byteatcolumn(line, 2), line.find("\x01\x05") + 2);   // the 'i' of int
    EXPECT_EQ(byteatcolumn(line, 999), std::string::npos);
    EXPECT_EQ(pointercolumn(17, 0, 8), 2);
    EXPECT_EQ(pointercolumn(17, 3, 8), 5);
    EXPECT_EQ(pointercolumn(0, 0, 0), 0);
}

TEST(SourceView, TheWordUnderAColumn) {
    const std::string line = prefixedline(5, "\tp->next.v[i] = \x01\x06" "abs\x01\x01(-x) - 1;", none);
    //                      columns: "5 " then 4 blanks: the text starts at column 6
    struct Case {
        int32_t column;
        std::string word;
    };
    for (const Case& c : {Case{6, "p->next.v[i]"}, Case{7, "p->next.v[i]"}, Case{8, "p->next.v[i]"},
                          Case{17, "p->next.v[i]"}, Case{18, ""}, Case{21, "abs"}, Case{26, "x"}, Case{24, ""},
                          Case{0, "5"}, Case{2, ""}, Case{500, ""}, Case{-1, ""}})
        EXPECT_EQ(sourcewordat(line, c.column), c.word) << c.column;
    EXPECT_EQ(sourcewordat("1 a->", 3), "");
    EXPECT_EQ(columnsbetween(line, 6, 9), "p->");
    EXPECT_EQ(columnsbetween(line, 40, 90), "");
}

// A click on a little file: lines 1 to 20 of "int count;".
SourceClick click(SourceSelection s, const Gutter& g = none) {
    return classifyselection(s, g, [](int32_t n, std::string& text) {
        if (n > 20) return false;
        text = n == 12 ? "\tcount = \x01\x06" "abs\x01\x01(n);" : "int count;";
        return true;
    });
}

TEST(SourceView, WhatAClickMeans) {
    // Line 12 as drawn: "12" blank, then four blanks for the tab.
    SourceClick c = click({12, 12, 0, 0, true});
    EXPECT_EQ(c.kind, SourceClick::LINENUMBER);
    EXPECT_EQ(c.line, 12);
    EXPECT_EQ(click({12, 15, 0, 2, false}).kind, SourceClick::LINENUMBER);
    EXPECT_EQ(click({12, 15, 1, 3, false}).kind, SourceClick::ILLEGAL);     // runs past the numbers
    EXPECT_EQ(click({12, 15, 5, 9, false}).kind, SourceClick::ILLEGAL);
    c = click({12, 12, 8, 8, true});
    EXPECT_EQ(c.kind, SourceClick::WORD);
    EXPECT_EQ(c.word, "count");
    c = click({12, 12, 7, 12, false});
    EXPECT_EQ(c.kind, SourceClick::WORD);
    EXPECT_EQ(c.word, "count");
    EXPECT_EQ(click({12, 12, 15, 15, true}).word, "abs");
    EXPECT_EQ(click({12, 12, 2, 2, true}).kind, SourceClick::NOTHING);      // the gutter's blank
    EXPECT_EQ(click({12, 12, 13, 13, true}).kind, SourceClick::NOTHING);    // a blank
    EXPECT_EQ(click({12, 12, 80, 80, true}).kind, SourceClick::NOTHING);    // beyond the end
    EXPECT_EQ(click({21, 21, 0, 0, true}).kind, SourceClick::NOTHING);      // beyond the text
    // The gutter's figures: the coverage pop-up, nothing for addresses.
    EXPECT_EQ(click({12, 12, 3, 3, true}, timing).kind, SourceClick::COVERAGE);
    EXPECT_EQ(click({12, 12, 7, 7, true}, timing).kind, SourceClick::COVERAGE);
    EXPECT_EQ(click({12, 12, 2, 2, true}, iconic).kind, SourceClick::COVERAGE);
    EXPECT_EQ(click({12, 12, 4, 4, true}, address).kind, SourceClick::NOTHING);
    EXPECT_EQ(click({12, 12, 12, 12, true}, address).word, "count");
}

TEST(SourceView, TheExpressionOfAWord) {
    EXPECT_EQ(wordexpression("i", "main.c", {"main", false, true, false}), "main():i");
    EXPECT_EQ(wordexpression("n", "file.c", {"main", false, false, true}), "file.c:n");
    EXPECT_EQ(wordexpression("n", "file.c", {"", false, false, true}), "file.c:n");
    EXPECT_EQ(wordexpression("f", "file.c", {"main", true, true, false}), "f");
    EXPECT_EQ(wordexpression("p->x", "file.c", {}), "p->x");
}

TEST(SourceView, TheCommandOfAClickOnTheNumbers) {
    struct Case {
        int32_t first, last;
        uint32_t keys;
        bool doubleclick, w;
        const char* command;
    };
    for (const Case& c : {
             Case{12, 12, 0, true, false, "break main.c:12"},
             Case{12, 12, 0, true, true, "watch main.c:12"},
             Case{12, 15, 0, false, false, "break main.c:12:15"},
             Case{15, 12, 0, false, true, "watch main.c:12:15"},
             Case{12, 12, KEY_CONTROL, true, false, "go main.c:12"},
             Case{12, 15, KEY_CONTROL, false, false, ""},
             Case{12, 12, KEY_CONTROL | KEY_SHIFT, true, false, ""},
         })
        EXPECT_EQ(linebreakcommand("main.c", c.first, c.last, c.keys, c.doubleclick, c.w), c.command);
}

TEST(SourceView, ScrollingRules) {
    // A page of 20 lines on a text of 100, line 1 at the top.
    for (int32_t line : {3, 10, 17}) EXPECT_EQ(pclinetop(line, 0, 20, 100), -1) << line;
    EXPECT_EQ(pclinetop(2, 0, 20, 100), 0);
    EXPECT_EQ(pclinetop(18, 0, 20, 100), 15);
    EXPECT_EQ(pclinetop(98, 0, 20, 100), 80);   // the last page
    EXPECT_EQ(pclinetop(40, 50, 20, 100), 37);
    EXPECT_EQ(gotoline(7, 100, 20), 7);
    EXPECT_EQ(gotoline(90, 100, 20), 80);
    EXPECT_EQ(gotoline(5, 10, 20), 0);
    EXPECT_EQ(centerline(50, 100, 21), 40);
    EXPECT_EQ(centerline(5, 100, 21), 0);
    EXPECT_EQ(centerline(50, 10, 21), 0);
}

}  // namespace
}  // namespace vy
