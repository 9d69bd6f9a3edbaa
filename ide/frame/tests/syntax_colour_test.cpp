/*
 * Tests syntax colouring and painting. colour_line gives one colour number per character for a
 * document kind and updates a state carried into the next line; the state is 1 after an open block
 * comment and 0 outside. state_before and PaintLine use end states stored per line of a DocModel.
 * paint_runs cuts a line into runs of one colour, with tabs expanded and the selection marked
 * inverted.
 */
#include "ide/frame/syntax_colour.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ide/frame/text_model.h"
#include "editor_fixture.h"

namespace vesk {
namespace {

using test::document;

// The colours of a line as one hexadecimal digit per character.
std::string colours_of(std::uint8_t kind, const std::string& text, std::int32_t state = 0, bool colouring = true) {
    std::string out;
    // The low four bits pick one hex digit: 1 is normal, 5 keyword, 6 library, 7 comment, 8 kernel
    // service, 9 kernel object, b mnemonic, c assembler directive and e preprocessor.
    for (std::uint8_t c : colour_line(kind, text, colouring, state)) out += "0123456789abcdef"[c & 15];
    return out;
}

TEST(Colouring, CWordsAndTokens) {
    struct Case {
        const char* name;
        std::string text, colours;
    };
    const Case cases[] = {
        {"a library call", "printf (x)", "6666661111"},
        {"no call without (", "printf;", "1111111"},
        {"keywords", "if (x) return;", "55111115555551"},
        {"a kernel service before (", "KS_delay(t)", "88888888111"},
        {"a kernel object", "TASK t", "999911"},
        {"a // in a string starts nothing", "s = \"a // b\"; int", "11111111111111555"},
        {"the quote of '\"' starts no string", "c = '\"'; int", "111111111555"},
        {"an escaped quote stays in the string", "\"a\\\"int\" int", "111111111555"},
        {"#include at a column", "  #include <a.h>", "11eeeeeeee111111"},
        {"# include is a lone #", "# include", "111111111"},
        {"an unknown # word", "#pragmas", "11111111"},
        {"a line comment", "x; // int", "111777777"},
        {"a block comment in a line", "a /* int */ b", "1177777777711"},
        {"digits start a plain word", "10 int", "111555"},
    };
    // Every case starts outside a comment, with colouring on.
    for (const Case& c : cases) EXPECT_EQ(colours_of(DOC_C, c.text), c.colours) << c.name;
}

TEST(Colouring, BlockCommentStateCarriesFromLineToLine) {
    std::int32_t state = 0;
    // The state is passed by reference and updated in place to the state at the end of the line.
    colour_line(DOC_C, "int a; /* open", true, state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(colours_of(DOC_C, "int still", 1), "777777777");
    std::int32_t in = 1;
    colour_line(DOC_C, "end */ int b;", true, in);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(colours_of(DOC_C, "end */ int b;", 1), "7777771555111");
}

TEST(Colouring, LinesAboveTheWindowCarryTheirState) {
    DocModel doc = document({"/* open", "a", "b", "c */ int"});
    EXPECT_EQ(state_before(doc, 2), 1) << "states are known without painting the lines above";
    std::int32_t state = state_before(doc, 2);
    std::vector<PaintRun> runs = PaintLine(doc, 2, state);
    EXPECT_EQ(runs.front().colour, COLOUR_COMMENT);
    EXPECT_EQ(doc.record(3).endState, 0);
}

TEST(Colouring, AssemblerListingAndLinkLines) {
    // Assembler comments start at ';', listing comments at '//' and link-file comments at '#'.
    // Mnemonics match only in lower case, and DOC_OTHER colours nothing.
    EXPECT_EQ(colours_of(DOC_ASM, "ldaa #10 ; load"), "bbbb11111777777");
    EXPECT_EQ(colours_of(DOC_LISTING, "  dc.b 1 // x"), "11cccc1117777");
    EXPECT_EQ(colours_of(DOC_ABSLISTING, "nop"), "bbb");
    EXPECT_EQ(colours_of(DOC_ASM, "LDAA ldaa"), "11111bbbb");
    EXPECT_EQ(colours_of(DOC_LINK, "+seg .text # note"), "11111111111777777");
    EXPECT_EQ(colours_of(DOC_OTHER, "int /* x"), "11111111");
}

TEST(Colouring, OffPaintsEverythingNormalButKeepsTheState) {
    std::int32_t state = 0;
    std::vector<std::uint8_t> colours = colour_line(DOC_C, "int /* printf(", false, state);
    // With colouring off every character is normal, but the state still follows the opened
    // comment.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), COLOUR_NORMAL), static_cast<long>(colours.size()));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(colours_of(DOC_ASM, "ldaa ; x", 0, false), "11111111");
}

TEST(Painting, TabsExpandAndRunsSplitAtColourChanges) {
    std::int32_t state = 0;
    std::string text = "\tint x";
    // With a tab width of 4 the leading tab becomes four blanks, and "int" starts at column 4.
    std::vector<PaintRun> runs = paint_runs(text, colour_line(DOC_C, text, true, state), 4, 0, 0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "    ");
    EXPECT_EQ(runs[1].column, 4);
    EXPECT_EQ(runs[1].text, "int");
    EXPECT_EQ(runs[1].colour, COLOUR_KEYWORD);
    EXPECT_EQ(runs[2].text, " x ") << "one blank after the text";
}

TEST(Painting, SelectionInvertsFromTheStartColumnToTheEndColumn) {
    // Colouring is off, so only the inverted flag differs between runs.
    DocModel doc = document({"line one", "line two", "line three", "line four"});
    doc.colouring = false;
    doc.selectionShown = true;
    doc.selStartLine = 1;
    doc.selStartCol = 3;
    doc.selEndLine = 3;
    doc.selEndCol = 5;
    auto inverted = [&](std::int32_t line) {
        std::int32_t state = 0;
        std::string marks;
        for (const PaintRun& run : PaintLine(doc, line, state)) marks += std::string(run.text.size(), run.inverted ? '#' : '.');
        return marks;
    };
    EXPECT_EQ(inverted(0), ".........");
    EXPECT_EQ(inverted(1), "...######");
    EXPECT_EQ(inverted(2), "###########");
    EXPECT_EQ(inverted(3), "#####.....");
}

}  // namespace
}  // namespace vesk
